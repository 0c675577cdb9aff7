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
        return juce::File::getSpecialLocation (juce::File::userHomeDirectory)
                   .getChildFile ("Library/Application Support").getChildFile (storeSubfolder);
       #elif JUCE_WINDOWS
        return juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory).getChildFile (storeSubfolder);
       #else
        return UserFolders::getXdgBaseFolder ("XDG_DATA_HOME", ".local/share").getChildFile (storeSubfolder);
       #endif
    }
}
