/*
 * Walks a presets folder into a numbered PresetListing, and later tells, as cheaply as it can,
 * whether that listing still matches the disk. PresetWalker reads each folder once, preset files
 * before subfolders and "User" folders before the others. It leaves a stamp for every folder it
 * reaches: the folder's identity, its times and a fingerprint of its entry names. revalidate()
 * compares those stamps with the folders as they are now, and re-reads a folder's names only when
 * its times moved or were too recent to trust. Any difference tells the caller to walk again.
 */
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
    // Counts the walks of every listing in the process, read through getNumWalks(). It is atomic,
    // so walks on different threads each count.
    std::atomic<int> walksMade { 0 };

    bool isUserFolderName (const juce::String& name)
    {
        // Matched ignoring case, so "user" and "USER" are grouped as user folders too.
        return name.equalsIgnoreCase ("User");
    }

   #if ! JUCE_WINDOWS
    juce::int64 nanoseconds (const timespec& t)
    {
        // Whole nanoseconds since the epoch: 2 s and 500 ns gives 2000000500.
        return static_cast<juce::int64> (t.tv_sec) * 1000000000 + static_cast<juce::int64> (t.tv_nsec);
    }

    juce::int64 nowNs()
    {
        timespec t {};
        // The real-time clock is the one file times are stamped against, so setIdentity can
        // compare the two directly.
        clock_gettime (CLOCK_REALTIME, &t);
        return nanoseconds (t);
    }
   #endif
}

/** Reads folders into stamps, and walks a whole presets folder into a listing. */
class PresetWalker
{
public:
    using Stamp = PresetListing::Stamp;

    struct Content
    {
        juce::StringArray files, folders; // sorted
    };

    /** Reads one folder: its preset files (regular files, links followed, named with the
        extension ignoring case) and its folders, hidden entries skipped, both sorted; and its
        stamp. False when it is missing or cannot be read (the stamp says which). */
    static bool readFolder (const std::string& path, const juce::String& extension, Content& content, Stamp& stamp)
    {
        // The stamp is reset first, so a failed read leaves exists false rather than an old
        // identity.
        stamp = {};
        stamp.path = path;

       #if JUCE_WINDOWS
        const juce::File folder (juce::String::fromUTF8 (path.c_str()));
        stamp.exists = folder.isDirectory();
        if (! stamp.exists)
            return false;

        for (const auto& entry : juce::RangedDirectoryIterator (folder, false, "*", juce::File::findFilesAndDirectories | juce::File::ignoreHiddenFiles))
        {
            const auto name = entry.getFile().getFileName();
            if (name.startsWithChar ('.'))
                continue;

            if (entry.isDirectory())
                content.folders.add (name);
            else if (name.endsWithIgnoreCase (extension))
                content.files.add (name);
        }

        stamp.unsettled = true; // no cheap change test here: every check reads again
       #else
        // The time is taken before the folder is opened, so a change made while the folder is
        // being read carries a time inside the settle window and counts as unsettled.
        const auto readAt = nowNs();

        // O_DIRECTORY refuses anything else before it could block (a pipe); nothing else is opened.
        const int fd = ::open (path.c_str(), O_RDONLY | O_DIRECTORY | O_NONBLOCK | O_CLOEXEC);
        struct stat info {};

        if (fd < 0 || ::fstat (fd, &info) != 0)
        {
            if (fd >= 0)
                ::close (fd);

            // Kept all the same: a folder that appears or becomes readable is a change.
            if (::stat (path.c_str(), &info) == 0)
                setIdentity (stamp, info, readAt);

            return false;
        }

        setIdentity (stamp, info, readAt);

        // On success the DIR takes over the descriptor and closedir closes it. On failure the
        // descriptor is still ours to close.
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

            const auto length = (int) std::strlen (name);
            if (! juce::CharPointer_UTF8::isValidString (name, length))
                continue; // no path the framework can name: it could be neither listed nor loaded

            auto type = entry->d_type;

            // Links, and file systems that report no type, are asked through fstatat, which
            // follows links. Anything that is neither a regular file nor a folder, such as a
            // socket or a device, ends as DT_UNKNOWN and is skipped.
            if (type == DT_LNK || type == DT_UNKNOWN)
            {
                struct stat target {};
                if (::fstatat (::dirfd (dir), name, &target, 0) != 0)
                    continue; // a dangling link

                type = S_ISREG (target.st_mode) ? DT_REG : (S_ISDIR (target.st_mode) ? DT_DIR : DT_UNKNOWN);
            }

            if (type == DT_REG)
            {
                const auto fileName = juce::String::fromUTF8 (name, length);
                if (fileName.endsWithIgnoreCase (extension))
                    content.files.add (fileName);
            }
            else if (type == DT_DIR)
            {
                content.folders.add (juce::String::fromUTF8 (name, length));
            }
        }

        ::closedir (dir);
       #endif

        // namesInOrder sorts ignoring case, then by exact case. "Take" comes before "take" ('T'
        // sorts below 't'), and both come before "Tree".
        std::sort (content.files.begin(), content.files.end(), PresetListing::namesInOrder);
        std::sort (content.folders.begin(), content.folders.end(), PresetListing::namesInOrder);

        // The entries string fingerprints the folder: one line per name, "f" for a preset file and
        // "d" for a folder, in sorted order. revalidate can then compare a re-read folder with a
        // single string comparison.
        stamp.readable = true;
        for (const auto& name : content.files)
            stamp.entries.append ("f").append (name.toStdString()).append ("\n");
        for (const auto& name : content.folders)
            stamp.entries.append ("d").append (name.toStdString()).append ("\n");

        return true;
    }

    PresetWalker (PresetListing& listingToFill) : listing (listingToFill) {}

    void walkRoot()
    {
        walkFolder (listing.root.getFullPathName(), 0);

        // Files are numbered before subfolders are walked, so the depth-0 presets are exactly
        // numbers 0 to numRootPresets - 1.
        listing.numRootPresets = static_cast<int> (std::count (listing.depths.begin(), listing.depths.end(), 0));

        for (int i = 0; i < listing.size(); ++i)
            listing.indexByPath.emplace (listing.presets[(size_t) i].getFullPathName(), i);
    }

private:
   #if ! JUCE_WINDOWS
    static void setIdentity (Stamp& stamp, const struct stat& info, juce::int64 readAt)
    {
        stamp.exists = true;
        stamp.device = (juce::uint64) info.st_dev;
        stamp.inode = (juce::uint64) info.st_ino;
        stamp.modifiedNs = nanoseconds (info.st_mtim);
        stamp.changedNs = nanoseconds (info.st_ctim);

        // A non-zero nanosecond part in either time marks a file system with fine times.
        // Whole-second times get the coarse settle period, because a change within the same second
        // can leave them unchanged.
        const auto fineStamps = info.st_mtim.tv_nsec != 0 || info.st_ctim.tv_nsec != 0;
        const auto settle = fineStamps ? PresetListing::settleSecondsFine : PresetListing::settleSecondsCoarse;
        const auto settledBefore = readAt - (juce::int64) (settle * 1.0e9);
        // A folder is unsettled when either time falls within the settle period before the read,
        // or after it. Such a folder could change again without its times moving, so revalidate
        // re-reads its names instead of trusting the times.
        stamp.unsettled = stamp.modifiedNs >= settledBefore || stamp.changedNs >= settledBefore;
    }
   #endif

    void walkFolder (const juce::String& path, int depth)
    {
        Content content;
        Stamp stamp;
        const auto readable = readFolder (path.toStdString(), listing.extension, content, stamp);

        // A real folder reached a second time (through a link) is not walked again; its stamp
        // still tells whether the link comes to point elsewhere.
        const auto firstVisit = visited.insert ({ stamp.device, stamp.inode }).second || ! stamp.exists;
        stamp.walked = firstVisit;
        // Every folder reached gets a stamp, even an unreadable or repeated one, so revalidate
        // notices when it appears, changes or points elsewhere.
        listing.stamps.push_back (stamp);

        if (! readable || ! firstVisit)
            return;

        // A root such as "/" already ends in a slash and does not get a second one.
        const auto prefix = path.endsWithChar ('/') ? path : path + "/";

        for (const auto& name : content.files)
        {
            listing.presets.push_back (juce::File::createFileWithoutCheckingPath (prefix + name));
            listing.names.push_back (PresetListing::presetName (listing.presets.back()));
            listing.depths.push_back (depth);
        }

        // A folder at maxDepth has its files listed, but its subfolders are neither walked nor
        // stamped.
        if (depth >= PresetListing::maxDepth)
            return;

        // "User" folders first, then the others, each group in sorted order.
        for (const bool userFolders : { true, false })
        {
            for (const auto& name : content.folders)
            {
                if (isUserFolderName (name) != userFolders)
                    continue;

                const auto first = listing.presets.size();
                walkFolder (prefix + name, depth + 1);

                // Only folders directly in the presets folder become top folders. Their presets
                // are the ones numbered from first onward at depth 1, so a folder reached again
                // through a link lists none.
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

    PresetListing& listing;
    std::set<std::pair<juce::uint64, juce::uint64>> visited;
};

PresetListing PresetListing::walk (const juce::File& presetsFolder, const juce::String& extension)
{
    ++walksMade;

    PresetListing listing;
    listing.root = presetsFolder;
    listing.extension = extension;

    // An empty path gives a listing without stamps. revalidate never accepts that, so the next
    // update walks again.
    if (presetsFolder.getFullPathName().isNotEmpty())
        PresetWalker (listing).walkRoot();

    return listing;
}

bool PresetListing::revalidate()
{
    // No stamps means the listing was never walked or holds nothing to watch, so it counts as
    // changed.
    if (stamps.empty())
        return false;

   #if JUCE_WINDOWS
    // Windows stamps carry no identity or times to check, so every revalidation fails and update
    // walks each time.
    return false;
   #else
    for (auto& stamp : stamps)
    {
        struct stat info {};
        // stat follows links, as the walk's open does, so a link repointed to another folder shows
        // up as a new device or inode.
        const bool exists = ::stat (stamp.path.c_str(), &info) == 0;

        if (exists != stamp.exists)
            return false;

        if (! exists)
            continue;

        // Another folder in its place (or a link pointing elsewhere): walk again.
        if ((juce::uint64) info.st_dev != stamp.device || (juce::uint64) info.st_ino != stamp.inode)
            return false;

        // A repeat visit through a link was never read for content, so only its identity matters.
        if (! stamp.walked)
            continue;

        // The folder is settled and both times are as recorded: its names cannot have changed, and
        // nothing is read.
        if (! stamp.unsettled && nanoseconds (info.st_mtim) == stamp.modifiedNs && nanoseconds (info.st_ctim) == stamp.changedNs)
            continue;

        // Changed, or too recently to tell: the listing stands if it holds the same names.
        PresetWalker::Content content;
        Stamp fresh;
        PresetWalker::readFolder (stamp.path, extension, content, fresh);

        if (! fresh.exists || fresh.readable != stamp.readable || fresh.entries != stamp.entries
            || fresh.device != stamp.device || fresh.inode != stamp.inode)
            return false;

        // The fresh stamp replaces the old one with the new times and settle state, so once the
        // folder settles, later checks need no read. It is marked walked because this folder was
        // walked.
        fresh.walked = true;
        stamp = std::move (fresh);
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
    // Bounds-checked, so the -1 that indexOf gives for an unlisted file is simply false. Depth 0
    // is the presets folder itself, and depth 1 is one folder down.
    return index >= 0 && index < size() && depths[(size_t) index] <= 1;
}

int PresetListing::firstIndexNamed (const juce::String& name) const
{
    // A linear search in numbering order with an exact, case-sensitive match.
    for (int i = 0; i < size(); ++i)
        if (names[(size_t) i] == name)
            return i;

    return -1;
}

int PresetListing::countNamed (const juce::String& name) const
{
    // Counts exact, case-sensitive matches. Several come from presets of one name in different
    // folders.
    return (int) std::count (names.begin(), names.end(), name);
}

bool PresetListing::namesInOrder (const juce::String& a, const juce::String& b)
{
    const auto ignoringCase = a.compareIgnoreCase (b);
    // A total order: names that differ only in case get a fixed order instead of comparing equal,
    // so sorting is the same on every walk.
    return ignoringCase != 0 ? ignoringCase < 0 : a.compare (b) < 0;
}

juce::String PresetListing::presetName (const juce::File& file)
{
    return file.getFileNameWithoutExtension();
}

int PresetListing::getNumWalks() noexcept
{
    // Counts walks of every listing in the process, including walks of an empty path.
    return walksMade.load();
}
