#pragma once

#include <juce_core/juce_core.h>

/** The list of favourite presets, kept in "Favorites.txt" in the presets folder: one preset path
    relative to that folder per line. Read once when built; afterwards the list in memory is the
    reference and is written out whole after each change. */
class FavoritesManager
{
public:
    explicit FavoritesManager (const juce::File& presetsFolderToUse);

    /** Adds the preset to the favourites, or removes every entry of it when it is one, then saves. */
    void toggleFavorite (const juce::File& presetFile);

    /** Writes the list to favoritesFile; a failed write leaves the file as it was. */
    void saveFavorites();

    const juce::File presetsFolder;
    const juce::File favoritesFile;

    /** Preset paths relative to presetsFolder ("Name.rcp", "User/Name.rcp"), in stored order. */
    juce::StringArray favorites;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FavoritesManager)
};
