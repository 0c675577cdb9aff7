#pragma once

#include <juce_core/juce_core.h>

/** The list of favourite presets, kept in "Favorites.txt" in the presets folder: one preset path
    relative to that folder per line. Several plug-in instances share the file: it is read when
    the list is built, again before every change (so one instance never drops another's
    favourites), and whenever reloadIfChanged() finds it changed. */
class FavoritesManager
{
public:
    explicit FavoritesManager (const juce::File& presetsFolderToUse);

    /** Re-reads the file, then adds the preset to the favourites, or removes every entry of it
        when it is one, then saves. */
    void toggleFavorite (const juce::File& presetFile);

    /** A preset's entry in the list: its path relative to presetsFolder ("User/Name.rcp"), as the
        framework's File::getRelativePathFrom gives it (without its check of the disk for a preset
        inside the folder, so that it can run for every row of a list). */
    juce::String entryFor (const juce::File& presetFile) const;

    /** Whether the preset is in the list (exact comparison of its entry). */
    bool isFavorite (const juce::File& presetFile) const { return favorites.contains (entryFor (presetFile)); }

    /** Writes the list to favoritesFile; a failed write leaves the file as it was. */
    void saveFavorites();

    /** Reads the file again when its size or times differ from when it was last read or written.
        Returns true when the list was read again. */
    bool reloadIfChanged();

    const juce::File presetsFolder;
    const juce::File favoritesFile;

    /** Preset paths relative to presetsFolder ("Name.rcp", "User/Name.rcp"), in stored order. */
    juce::StringArray favorites;

private:
    /** Reads the file into favorites: a missing file gives an empty list; a file that exists but
        cannot be read leaves the list as it is. */
    void reload();
    juce::String getFileStamp() const;

    juce::String lastStamp;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FavoritesManager)
};
