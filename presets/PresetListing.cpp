#include "PresetListing.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <set>
#include <utility>

#if ! JUCE_WINDOWS
 #include <dirent.h>
 #include <fcntl.h>
 #include <sys/stat.h>
 #include <time.h>
 #include <unistd.h>
#endif

namespace
{
    std::atomic<int> walksMade { 0 };

    bool isUserFolderName (const juce::String& name)
    {
        return name.equalsIgnoreCase ("User");
    }

   #if ! JUCE_WINDOWS
    juce::int64 nanoseconds (const timespec& t)
    {
        return static_cast<juce::int64> (t.tv_sec) * 1000000000 + static_cast<juce::int64> (t.tv_nsec);
    }

    juce::int64 nowNs()
    {
        timespec t {};
        clock_gettime (CLOCK_REALTIME, &t);
        return nanoseconds (t);
    }
   #endif
}

/** Walks one presets folder into a listing. */
class PresetWalker
{
public:
    PresetWalker (PresetListing& listingToFill) : listing (listingToFill) {}

    void walkRoot()
    {
       #if ! JUCE_WINDOWS
        walkStartNs = nowNs();
       #endif
        walkFolder (listing.root.getFullPathName(), 0);

        listing.numRootPresets = static_cast<int> (std::count (listing.depths.begin(), listing.depths.end(), 0));

        for (int i = 0; i < listing.size(); ++i)
            listing.indexByPath.emplace (listing.presets[(size_t) i].getFullPathName(), i);
    }

private:
    struct Entries
    {
        juce::StringArray files, folders;
    };

   #if ! JUCE_WINDOWS
    /** Lists a folder: its preset files and sub-folders, unsorted. False when it cannot be read or
        was walked before. */
    bool list (const juce::String& path, Entries& entries)
    {
        const auto rawPath = path.toStdString();
        PresetListing::Stamp stamp;
        stamp.path = rawPath;

        // O_DIRECTORY refuses anything else before it could block (a pipe); nothing else is opened.
        const int fd = ::open (rawPath.c_str(), O_RDONLY | O_DIRECTORY | O_NONBLOCK | O_CLOEXEC);
        struct stat info {};

        if (fd < 0 || ::fstat (fd, &info) != 0)
        {
            if (fd >= 0)
                ::close (fd);

            // Record it all the same: a folder that appears or becomes readable is a change.
            struct stat pathInfo {};
            if (::stat (rawPath.c_str(), &pathInfo) == 0)
                setStamp (stamp, pathInfo);

            listing.stamps.push_back (stamp);
            return false;
        }

        if (! visited.insert ({ (juce::uint64) info.st_dev, (juce::uint64) info.st_ino }).second)
        {
            ::close (fd);
            return false;
        }

        setStamp (stamp, info);
        listing.stamps.push_back (stamp);

        DIR* dir = ::fdopendir (fd);
        if (dir == nullptr)
        {
            ::close (fd);
            return false;
        }

        while (const auto* entry = ::readdir (dir))
        {
            const auto* name = entry->d_name;
            if (name[0] == '.')
                continue; // ".", "..", and hidden entries

            const auto length = std::strlen (name);
            if (! juce::CharPointer_UTF8::isValidString (name, (int) length))
                continue; // no path the framework can name: it could be neither listed nor loaded

            auto type = entry->d_type;

            if (type == DT_LNK || type == DT_UNKNOWN)
            {
                struct stat target {};
                if (::fstatat (::dirfd (dir), name, &target, 0) != 0)
                    continue; // a dangling link

                type = S_ISREG (target.st_mode) ? DT_REG : (S_ISDIR (target.st_mode) ? DT_DIR : DT_UNKNOWN);
            }

            if (type == DT_REG)
            {
                const auto fileName = juce::String::fromUTF8 (name, (int) length);
                if (fileName.endsWithIgnoreCase (listing.extension))
                    entries.files.add (fileName);
            }
            else if (type == DT_DIR)
            {
                entries.folders.add (juce::String::fromUTF8 (name, (int) length));
            }
        }

        ::closedir (dir);
        return true;
    }

    void setStamp (PresetListing::Stamp& stamp, const struct stat& info)
    {
        stamp.exists = true;
        stamp.device = (juce::uint64) info.st_dev;
        stamp.inode = (juce::uint64) info.st_ino;
        stamp.modifiedNs = nanoseconds (info.st_mtim);
        stamp.changedNs = nanoseconds (info.st_ctim);

        const auto settledBefore = walkStartNs - (juce::int64) (PresetListing::settleSeconds * 1.0e9);
        if (stamp.modifiedNs >= settledBefore || stamp.changedNs >= settledBefore)
            anyUnsettled = true;
    }
   #else
    bool list (const juce::String& path, Entries& entries)
    {
        const juce::File folder (path);
        if (! folder.isDirectory())
            return false;

        for (const auto& entry : juce::RangedDirectoryIterator (folder, false, "*", juce::File::findFilesAndDirectories | juce::File::ignoreHiddenFiles))
        {
            const auto name = entry.getFile().getFileName();
            if (name.startsWithChar ('.'))
                continue;

            if (entry.isDirectory())
                entries.folders.add (name);
            else if (name.endsWithIgnoreCase (listing.extension))
                entries.files.add (name);
        }

        anyUnsettled = true; // no cheap change test here: every check walks again
        return true;
    }
   #endif

    static void sortNames (juce::StringArray& names)
    {
        std::sort (names.begin(), names.end(), PresetListing::namesInOrder);
    }

    void walkFolder (const juce::String& path, int depth)
    {
        Entries entries;
        if (! list (path, entries))
            return;

        sortNames (entries.files);
        sortNames (entries.folders);

        const auto prefix = path.endsWithChar ('/') ? path : path + "/";

        for (const auto& name : entries.files)
        {
            listing.presets.push_back (juce::File::createFileWithoutCheckingPath (prefix + name));
            listing.depths.push_back (depth);
        }

        if (depth >= PresetListing::maxDepth)
            return;

        // "User" folders first, then the others, each group in sorted order.
        for (const bool userFolders : { true, false })
        {
            for (const auto& name : entries.folders)
            {
                if (isUserFolderName (name) != userFolders)
                    continue;

                const auto first = listing.presets.size();
                walkFolder (prefix + name, depth + 1);

                if (depth == 0)
                {
                    PresetListing::Folder folder;
                    folder.folder = juce::File::createFileWithoutCheckingPath (prefix + name);
                    folder.isUserFolder = userFolders;

                    for (auto i = first; i < listing.presets.size(); ++i)
                        if (listing.depths[i] == 1)
                            folder.presets.push_back (static_cast<int> (i));

                    listing.topFolders.push_back (std::move (folder));
                }
            }
        }
    }

public:
    bool anyUnsettled = false;

private:
    PresetListing& listing;
    std::set<std::pair<juce::uint64, juce::uint64>> visited;
    juce::int64 walkStartNs = 0;
};

PresetListing PresetListing::walk (const juce::File& presetsFolder, const juce::String& extension)
{
    ++walksMade;

    PresetListing listing;
    listing.root = presetsFolder;
    listing.extension = extension;

    if (presetsFolder.getFullPathName().isEmpty())
        return listing;

    PresetWalker walker (listing);
    walker.walkRoot();
    listing.settled = ! walker.anyUnsettled;
    return listing;
}

bool PresetListing::isUpToDate() const
{
    if (! settled || stamps.empty())
        return false;

   #if JUCE_WINDOWS
    return false;
   #else
    for (const auto& stamp : stamps)
    {
        struct stat info {};
        const bool exists = ::stat (stamp.path.c_str(), &info) == 0;

        if (exists != stamp.exists)
            return false;

        if (exists && ((juce::uint64) info.st_dev != stamp.device
                        || (juce::uint64) info.st_ino != stamp.inode
                        || nanoseconds (info.st_mtim) != stamp.modifiedNs
                        || nanoseconds (info.st_ctim) != stamp.changedNs))
            return false;
    }

    return true;
   #endif
}

int PresetListing::indexOf (const juce::File& file) const
{
    const auto found = indexByPath.find (file.getFullPathName());
    return found != indexByPath.end() ? found->second : -1;
}

bool PresetListing::isShallow (int index) const
{
    return index >= 0 && index < size() && depths[(size_t) index] <= 1;
}

int PresetListing::firstIndexNamed (const juce::String& name) const
{
    for (int i = 0; i < size(); ++i)
        if (presetName (presets[(size_t) i]) == name)
            return i;

    return -1;
}

bool PresetListing::namesInOrder (const juce::String& a, const juce::String& b)
{
    const auto ignoringCase = a.compareIgnoreCase (b);
    return ignoringCase != 0 ? ignoringCase < 0 : a.compare (b) < 0;
}

juce::String PresetListing::presetName (const juce::File& file)
{
    return file.getFileNameWithoutExtension();
}

int PresetListing::getNumWalks() noexcept
{
    return walksMade.load();
}
