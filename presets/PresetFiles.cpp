#include "PresetFiles.h"

#include <cstdio>
#include <cstring>

#if ! JUCE_WINDOWS
 #include <cerrno>
 #include <fcntl.h>
 #include <sys/stat.h>
 #include <unistd.h>
#endif

namespace PresetFiles
{
    namespace
    {
       #if ! JUCE_WINDOWS
        /** An open file descriptor of a regular file as a stream of known length; closes it. */
        class DescriptorInputStream : public juce::InputStream
        {
        public:
            DescriptorInputStream (int descriptor, juce::int64 lengthWhenOpened)
                : fd (descriptor), length (lengthWhenOpened) {}

            ~DescriptorInputStream() override { ::close (fd); }

            juce::int64 getTotalLength() override { return length; }
            bool isExhausted() override { return position >= length; }
            juce::int64 getPosition() override { return position; }
            bool setPosition (juce::int64) override { return false; }

            int read (void* dest, int maxBytes) override
            {
                for (;;)
                {
                    const auto n = ::read (fd, dest, static_cast<size_t> (juce::jmax (0, maxBytes)));

                    if (n >= 0)
                    {
                        position += n;
                        return static_cast<int> (n);
                    }

                    if (errno != EINTR)
                        return 0; // a read error ends the stream early: the reader refuses the file
                }
            }

        private:
            const int fd;
            const juce::int64 length;
            juce::int64 position = 0;

            JUCE_DECLARE_NON_COPYABLE (DescriptorInputStream)
        };
       #endif

        bool moveOver (const juce::File& source, const juce::File& target)
        {
           #if JUCE_WINDOWS
            return source.replaceFileIn (target);
           #else
            // rename replaces the target in one step, and refuses to put a file over a folder.
            return std::rename (source.getFullPathName().toRawUTF8(), target.getFullPathName().toRawUTF8()) == 0;
           #endif
        }

        juce::File temporaryFileBeside (const juce::File& target)
        {
            // Hidden, with an extension no listing of presets picks up, and short whatever the
            // target's name, so the file system's name limit cannot refuse it.
            return target.getParentDirectory()
                         .getNonexistentChildFile (".saving-" + juce::String::toHexString (juce::Random::getSystemRandom().nextInt()),
                                                   ".tmp", false);
        }
    }

    bool readWholeStream (juce::InputStream& stream, juce::int64 maxBytes, juce::MemoryBlock& dest)
    {
        dest.reset();

        const auto total = stream.getTotalLength();
        const auto start = stream.getPosition();
        if (total < 0 || start < 0 || start > total || total - start > maxBytes)
            return false;

        const auto expected = static_cast<size_t> (total - start);
        juce::MemoryBlock data (expected);
        size_t got = 0;

        while (got < expected)
        {
            const auto chunk = juce::jmin (expected - got, static_cast<size_t> (1 << 30));
            const auto n = stream.read (static_cast<char*> (data.getData()) + got, static_cast<int> (chunk));
            if (n <= 0)
                return false; // ended early: hand over nothing rather than part of the file

            got += static_cast<size_t> (n);
        }

        char extra;
        if (stream.read (&extra, 1) > 0)
            return false; // longer than it said: it changed while being read

        dest.swapWith (data);
        return true;
    }

    ReadResult readFile (const juce::File& file, juce::int64 maxBytes, juce::MemoryBlock& dest)
    {
        dest.reset();

        if (file.getFullPathName().isEmpty())
            return ReadResult::missing;

       #if JUCE_WINDOWS
        if (! file.exists())
            return ReadResult::missing;

        if (file.isDirectory())
            return ReadResult::folder;

        if (file.getSize() > maxBytes)
            return ReadResult::unreadable;

        juce::FileInputStream stream (file);
        if (! stream.openedOk() || ! readWholeStream (stream, maxBytes, dest) || stream.getStatus().failed())
        {
            dest.reset();
            return ReadResult::unreadable;
        }

        return ReadResult::read;
       #else
        // Opened first, without waiting (a pipe waits for a writer, for good when there is none) and
        // never as a controlling terminal, then checked: what is read is what was checked, whatever
        // the path names meanwhile.
        const int fd = ::open (file.getFullPathName().toRawUTF8(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);

        if (fd < 0)
            return errno == ENOENT || errno == ENOTDIR ? ReadResult::missing : ReadResult::unreadable;

        struct stat info;
        const auto statted = ::fstat (fd, &info) == 0;

        if (! statted || ! S_ISREG (info.st_mode) || info.st_size > maxBytes)
        {
            ::close (fd);
            return statted && S_ISDIR (info.st_mode) ? ReadResult::folder : ReadResult::unreadable;
        }

        // A regular file never waits; reads go on as usual all the same.
        if (const auto flags = ::fcntl (fd, F_GETFL); flags != -1)
            ::fcntl (fd, F_SETFL, flags & ~O_NONBLOCK);

        DescriptorInputStream stream (fd, static_cast<juce::int64> (info.st_size));
        return readWholeStream (stream, maxBytes, dest) ? ReadResult::read : ReadResult::unreadable;
       #endif
    }

    bool readWholeFile (const juce::File& file, juce::int64 maxBytes, juce::MemoryBlock& dest)
    {
        return readFile (file, maxBytes, dest) == ReadResult::read;
    }

    bool replaceFileContent (const juce::File& target, const juce::MemoryBlock& data)
    {
        if (target.getFullPathName().isEmpty() || target.isDirectory() || ! target.getParentDirectory().isDirectory())
            return false;

        const auto temp = temporaryFileBeside (target);
        bool complete = false;

        {
            // Unbuffered, so a short write is seen by write() itself.
            juce::FileOutputStream out (temp, 0);

            if (out.openedOk())
            {
                complete = data.getSize() == 0 || out.write (data.getData(), data.getSize());
                out.flush();
                complete = complete && out.getStatus().wasOk();
            }
        }

        complete = complete && temp.getSize() == static_cast<juce::int64> (data.getSize());

        if (complete && moveOver (temp, target))
            return true;

        temp.deleteFile();
        return false;
    }

    juce::MemoryBlock encodeText (const juce::String& text)
    {
        juce::MemoryOutputStream out;
        out.writeText (text, false, false, "\r\n");
        return out.getMemoryBlock();
    }

    juce::String decodeText (const void* data, size_t numBytes)
    {
        const auto* bytes = static_cast<const char*> (data);
        if (bytes == nullptr || numBytes == 0)
            return {};

        const auto size = static_cast<int> (juce::jmin (numBytes, static_cast<size_t> (std::numeric_limits<int>::max())));

        if (size >= 2 && (juce::CharPointer_UTF16::isByteOrderMarkBigEndian (bytes)
                           || juce::CharPointer_UTF16::isByteOrderMarkLittleEndian (bytes)))
            return juce::String::createStringFromData (bytes, size);

        // Cut at the first zero byte: the text ends there anyway, and the framework's UTF-8 check
        // stops at it too, so nothing after it may reach the decoder.
        const auto* zero = static_cast<const char*> (std::memchr (bytes, 0, static_cast<size_t> (size)));
        const auto length = zero != nullptr ? static_cast<int> (zero - bytes) : size;
        return juce::String::createStringFromData (bytes, length);
    }
}
