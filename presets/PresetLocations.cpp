/*
 * Builds the current user's presets folder for each platform, always ending in the same store
 * subfolder: below the home on macOS, the application-data folder on Windows, the XDG data folder
 * elsewhere.
 */
#include "PresetLocations.h"
#include "UserFolders.h"

namespace PresetLocations
{
    namespace
    {
        constexpr const char* storeSubfolder = "KV Presets/LumidorV3";
    }

    juce::File getPresetsFolder()
    {
       #if JUCE_MAC
        return UserFolders::getBelowHome (juce::String ("Library/Application Support/") + storeSubfolder);
       #elif JUCE_WINDOWS
        return juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory).getChildFile (storeSubfolder);
       #else
        return UserFolders::getXdgFolder ("XDG_DATA_HOME", ".local/share", storeSubfolder);
       #endif
    }
}
