#pragma once

#include <juce_core/juce_core.h>

/** The per-user base folders of the XDG rules (Linux): where the plug-in keeps its presets and
    its editor settings. */
namespace UserFolders
{
    /** The folder an XDG variable names (for example "XDG_CONFIG_HOME") when it holds an absolute
        path; otherwise the default below the user's home (for example ".config"). The rules ignore
        relative paths, and "~" is not expanded there either. */
    juce::File getXdgBaseFolder (const char* variableName, const char* defaultBelowHome);
}
