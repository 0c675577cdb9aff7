#pragma once

#include <juce_core/juce_core.h>

#include <optional>

/** The list of favourite presets, kept in "Favorites.txt" in the presets folder: one preset path
    relative to that folder per line. Several plug-in instances share the file: it is read when
    the list is built, again before every change (so one instance never drops another's
    favourites), and whenever reloadIfChanged() finds it changed.

    A file that exists but cannot be read whole is never written over: a change is refused then,
    and the list keeps what was last read. */
class FavoritesManager
{
public:
    /** The list of the presets folder; without one (an empty File) the list stays empty and
        nothing is read or written. */
    explicit FavoritesManager (const juce::File& presetsFolderToUse);

    /** Makes the preset a favourite, or no longer one (every entry of it goes). The file is read
        again first and the change made to what it holds, so entries another instance wrote
        meanwhile stay; it is written only when the change alters it. Afterwards the list is what
        the file holds. Fails, with a message for the user and nothing changed on disk, when the
        file exists but cannot be read whole, or when the changed list cannot be written (the list
        is then the file's, as read). */
    juce::Result setFavorite (const juce::File& presetFile, bool shouldBeFavorite);

    /** setFavorite with the opposite of what the list says now: acts on what this instance shows. */
    juce::Result toggleFavorite (const juce::File& presetFile);

    /** A preset's entry in the list: its path relative to presetsFolder ("User/Name.rcp"), as the
        framework's File::getRelativePathFrom gives it (without its check of the disk for a preset
        inside the folder, so that it can run for every row of a list). */
    juce::String entryFor (const juce::File& presetFile) const;

    /** Whether the preset is in the list (exact comparison of its entry). */
    bool isFavorite (const juce::File& presetFile) const { return favorites.contains (entryFor (presetFile)); }

    /** Writes the list to favoritesFile; a failed write leaves the file as it was and returns false. */
    bool saveFavorites();

    /** Reads the file again when its size or times differ from when it was last read or written,
        or when it could not be read last time. Returns true when the list was read again. */
    bool reloadIfChanged();

    /** The largest favourites file read: far more than a list of every preset of a very large
        folder (100,000 entries of 160 bytes). A larger file is left unread, and never written. */
    static constexpr juce::int64 maxFileBytes = 16 * 1024 * 1024;

    const juce::File presetsFolder;
    const juce::File favoritesFile;

    /** Preset paths relative to presetsFolder ("Name.rcp", "User/Name.rcp"), in stored order. */
    juce::StringArray favorites;

private:
    /** Reads the file into favorites: a missing file (or a folder in its place) gives an empty
        list. Returns false when the file exists but could not be read whole: the list is then
        left as it was. */
    bool reload();
    juce::String getFileStamp() const;

    std::optional<juce::String> lastStamp; // none while the file could not be read

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FavoritesManager)
};
