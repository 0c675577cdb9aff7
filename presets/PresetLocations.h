#pragma once

#include <juce_core/juce_core.h>

/** Where the preset store keeps its files, in one place for the store and the browser. */
namespace PresetLocations
{
    inline constexpr const char* presetExtension = ".rcp";
    inline constexpr const char* defaultPresetName = "Default";
    inline constexpr const char* userFolderName = "User";
    inline constexpr const char* favoritesFileName = "Favorites.txt";

    /** What a save that finds no presets folder (no home) tells the user, after its first words. */
    inline constexpr const char* noFolderMessage = "the presets folder could not be created, as no home folder was found."
                                                   " Nothing was changed.";

    /** The presets folder of the current user.

        macOS: ~/Library/Application Support/KV Presets/LumidorV3
        Linux: the per-user data folder ($XDG_DATA_HOME, or ~/.local/share when that is unset, empty or
               not an absolute path) joined with KV Presets/LumidorV3
        Windows: the roaming application-data folder joined with KV Presets/LumidorV3

        The home (~) is UserFolders::getHomeFolder(). An empty File when the folder would lie
        below a home and there is none: then the store has no folder and writes nothing. */
    juce::File getPresetsFolder();
}
