#pragma once

#include <juce_core/juce_core.h>

#include <string>
#include <unordered_map>
#include <vector>

/** One walk of the presets folder: every preset file in browsing order (a preset's position is its
    global preset number), the top-level folders the browser shows as categories, and the times of
    the folders walked, so that whether the folder changed since can be told without walking again.

    The walk:
    - preset files are regular files (links followed) whose name ends in the extension, compared
      ignoring case; pipes, devices and sockets are skipped, and no file is opened;
    - hidden entries (a name starting with ".") are skipped: a save in progress writes a hidden
      temporary file, and editors and file managers keep their own hidden files;
    - each real folder is walked once (a link back to a folder already walked, or a second link to
      one, is skipped) and at most maxDepth levels below the presets folder, so link loops and
      runaway trees end;
    - the entries of a folder are sorted by name ignoring case (names equal ignoring case by their
      exact text); a folder's own preset files come first, then everything below its folders named
      "User" ignoring case, then everything below its other folders.

    Telling a change (revalidate): adding, removing or renaming an entry changes the modification
    time of the folder that holds it, so each folder walked keeps its identity (device, inode),
    its modification and change times and the names it held. A check stats every folder walked
    (100 folders: well under a millisecond) and lists again only those whose stamp changed: when
    such a folder still holds the same preset files and folders (the favourites file was
    rewritten, a preset saved over in place, a text file added), the listing stays as it is;
    otherwise the folder must be walked again.
    A time stamp can only tell changes apart that are further apart than the file system's clock
    step: a change made within that step after a folder was read would leave its time as it was.
    So a folder that changed shortly before it was read is listed again at every check until it
    has settled. "Shortly" is settleSecondsFine where the time stamps carry fractions of a second
    (Linux file systems step by one kernel tick, a few milliseconds), and settleSecondsCoarse
    where they do not (FAT steps by two seconds). */
class PresetListing
{
public:
    static constexpr int maxDepth = 16;
    static constexpr double settleSecondsFine = 0.1;
    static constexpr double settleSecondsCoarse = 2.0;

    /** A folder directly in the presets folder with the numbers of its own preset files. */
    struct Folder
    {
        juce::File folder;
        std::vector<int> presets;
        bool isUserFolder = false; // named "User", ignoring case
    };

    /** An empty listing that is never up to date. */
    PresetListing() = default;

    /** Walks presetsFolder; a missing or unreadable folder gives an empty listing. */
    static PresetListing walk (const juce::File& presetsFolder, const juce::String& extension);

    /** True when the listing is still what a walk would give now (see above): one stat per folder
        walked, and a listing of each folder that changed. False when a walk is needed. */
    bool revalidate();

    const juce::File& getRoot() const noexcept                      { return root; }
    const juce::String& getExtension() const noexcept               { return extension; }

    /** Every preset, in numbering order. */
    const std::vector<juce::File>& getPresets() const noexcept      { return presets; }
    int size() const noexcept                                       { return static_cast<int> (presets.size()); }

    /** The presets directly in the presets folder are numbered first: 0 to this minus one. */
    int getNumRootPresets() const noexcept                          { return numRootPresets; }

    /** The folders directly in the presets folder, in walking order ("User" folders first). */
    const std::vector<Folder>& getTopFolders() const noexcept       { return topFolders; }

    /** The display name of the preset with this number (its file name without the extension). */
    const juce::String& getName (int index) const                  { return names[(size_t) index]; }

    /** The number of the preset at exactly this path, or -1. */
    int indexOf (const juce::File& file) const;

    /** Whether the preset lies directly in the presets folder or directly in one of its folders. */
    bool isShallow (int index) const;

    /** The first preset in numbering order whose file name without extension is exactly name. */
    int firstIndexNamed (const juce::String& name) const;

    /** How many presets have exactly this name. */
    int countNamed (const juce::String& name) const;

    /** The display name of a preset: its file name without the extension. */
    static juce::String presetName (const juce::File& file);

    /** The order of names within a folder: ignoring case, and by their exact text when equal so. */
    static bool namesInOrder (const juce::String& a, const juce::String& b);

    /** Walks made by this process so far (for the benchmark). */
    static int getNumWalks() noexcept;

private:
    struct Stamp
    {
        std::string path;
        bool exists = false, readable = false, unsettled = false;
        bool walked = false; // false: a second way (a link) to a folder walked under another name
        juce::uint64 device = 0, inode = 0;
        juce::int64 modifiedNs = 0, changedNs = 0;
        std::string entries; // the preset files and folders it held, sorted
    };

    friend class PresetWalker;

    juce::File root;
    juce::String extension;
    std::vector<juce::File> presets;
    std::vector<juce::String> names;
    std::vector<int> depths;
    int numRootPresets = 0;
    std::vector<Folder> topFolders;
    std::unordered_map<juce::String, int> indexByPath;

    std::vector<Stamp> stamps;
};
