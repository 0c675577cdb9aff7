#include "PresetLocations.h"

#include <cstdlib>

namespace PresetLocations
{
    namespace
    {
        constexpr const char* storeSubfolder = "KV Presets/LumidorV3";

        juce::File getUserHome() { return juce::File::getSpecialLocation (juce::File::userHomeDirectory); }
    }

    juce::File getPresetsFolder()
    {
       #if JUCE_MAC
        return getUserHome().getChildFile ("Library/Application Support").getChildFile (storeSubfolder);
       #elif JUCE_WINDOWS
        return juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory).getChildFile (storeSubfolder);
       #else
        juce::File dataHome;

        if (const char* xdg = std::getenv ("XDG_DATA_HOME"))
        {
            // The base-directory rules ignore relative paths; "~" is not expanded there either.
            const auto path = juce::String::fromUTF8 (xdg);
            if (path.startsWithChar ('/'))
                dataHome = juce::File (path);
        }

        if (dataHome == juce::File())
            dataHome = getUserHome().getChildFile (".local/share");

        return dataHome.getChildFile (storeSubfolder);
       #endif
    }
}
