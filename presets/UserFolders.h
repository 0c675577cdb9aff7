#pragma once

#include <juce_core/juce_core.h>

/** Where the plug-in keeps its per-user files: the presets folder (with the favourites) and the
    settings files of the editor and the Standalone app. Every one of them is found here, so they
    all agree on the user's home, and none of them lands anywhere else when there is none. */
namespace UserFolders
{
    /** The user's home folder: $HOME when it is an absolute path, otherwise (unset, empty or
        relative, "~" included) the account's home from the user database, as the framework does
        only for an unset HOME. An empty File when neither gives an absolute path: then there is
        no per-user folder, and nothing may be made anywhere in its place. */
    juce::File getHomeFolder();

    /** The folder at pathBelowBase inside an XDG base folder (Linux): the folder the variable
        (for example "XDG_CONFIG_HOME") names when it holds an absolute path, otherwise
        defaultBelowHome (for example ".config") below the user's home. The rules ignore relative
        paths, and "~" is not expanded there either. An empty File when the variable names no
        absolute path and there is no home. */
    juce::File getXdgFolder (const char* variableName, const char* defaultBelowHome, juce::StringRef pathBelowBase);

    /** The folder or file at path below the user's home; an empty File when there is no home. */
    juce::File getBelowHome (juce::StringRef path);
}
