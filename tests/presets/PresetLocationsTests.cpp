// Where the presets folder is.

#include "PresetTestSupport.h"

#include "presets/PresetLocations.h"

#include <cstdlib>

#if JUCE_LINUX
// Runs on Linux only and is driven by a table: a value of XDG_DATA_HOME is used only when it is an
// absolute path. Unset, empty, relative and "~"-prefixed values all fall back to ".local/share"
// under the test home.
TEST (PresetLocations, LinuxUsesTheDataHomeOrItsDefault)
{
    ScopedTestHome home;
    const auto defaultDataHome = home.root.getChildFile (".local/share");
    const auto ownDataHome = home.root.getChildFile ("elsewhere/data");
    // The table keeps a raw pointer into this string, so ownPath must stay alive for the whole
    // loop.
    const auto ownPath = ownDataHome.getFullPathName();

    const struct { const char* what; const char* xdgDataHome; juce::File base; } rows[] = {
        { "absolute",   ownPath.toRawUTF8(), ownDataHome },
        { "unset",      nullptr,        defaultDataHome },
        { "empty",      "",             defaultDataHome },
        { "relative",   "some/data",    defaultDataHome },
        { "tilde",      "~/data",       defaultDataHome },
    };

    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.what);
        // Each row sets or removes the variable, so the value from the row before never carries
        // over.
        if (row.xdgDataHome != nullptr)
            setenv ("XDG_DATA_HOME", row.xdgDataHome, 1);
        else
            unsetenv ("XDG_DATA_HOME");

        EXPECT_EQ (PresetLocations::getPresetsFolder(), row.base.getChildFile ("KV Presets").getChildFile ("LumidorV3"));
    }
}
#endif

#if JUCE_MAC
// Runs on macOS only: the folder sits under Library/Application Support in the home.
TEST (PresetLocations, MacUsesApplicationSupportUnderHome)
{
    ScopedTestHome home;
    EXPECT_EQ (PresetLocations::getPresetsFolder(),
               home.root.getChildFile ("Library/Application Support/KV Presets/LumidorV3"));
}
#endif
