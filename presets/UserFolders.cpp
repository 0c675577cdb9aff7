#include "UserFolders.h"

#include <cstdlib>

namespace UserFolders
{
    juce::File getXdgBaseFolder (const char* variableName, const char* defaultBelowHome)
    {
        if (const char* value = std::getenv (variableName))
        {
            const auto path = juce::String::fromUTF8 (value);
            if (path.startsWithChar ('/'))
                return juce::File (path);
        }

        return juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile (defaultBelowHome);
    }
}
