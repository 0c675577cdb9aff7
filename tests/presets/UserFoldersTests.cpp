// Where the presets folder (with the default preset, a saved preset and the favourites) and the
// settings files of the editor and the Standalone app land, whatever HOME and the XDG variables
// hold: below the home, or the account's home from the user database where HOME is no absolute
// path, and nowhere at all where there is no absolute home.
//
// This program answers the user database's look-up of an account (getpwuid_r) itself, for its own
// process only, with a home inside a temporary folder: no test ever writes to a real user's home.

#include "PresetTestSupport.h"

#include "editor/EditorSettings.h"
#include "plugin/StandaloneSettings.h"
#include "presets/PresetActions.h"
#include "presets/PresetLocations.h"

#include <cerrno>
#include <cstring>
#include <iterator>
#include <optional>
#include <set>

#include <dlfcn.h>
#include <pwd.h>
#include <unistd.h>

using namespace PresetTestSupport;

namespace FakeUserDatabase
{
    bool armed = false;
    std::optional<std::string> home; // while armed: the account's home, or no account at all

    /** Answers for the account while armed, for the life of the object. */
    struct Armed
    {
        explicit Armed (std::optional<std::string> accountHome) { home = std::move (accountHome); armed = true; }
        ~Armed() { armed = false; }
    };
}

extern "C" int getpwuid_r (uid_t uid, passwd* entry, char* buffer, size_t size, passwd** result)
{
    using Function = int (*) (uid_t, passwd*, char*, size_t, passwd**);
    static const auto real = reinterpret_cast<Function> (::dlsym (RTLD_NEXT, "getpwuid_r"));

    if (! FakeUserDatabase::armed)
        return real (uid, entry, buffer, size, result);

    *result = nullptr;
    if (! FakeUserDatabase::home.has_value())
        return 0; // no such account

    const std::string name = "tester", shell = "/bin/sh";
    const auto& home = *FakeUserDatabase::home;
    if (size < name.size() + home.size() + shell.size() + 4)
        return ERANGE;

    auto* next = buffer;
    const auto place = [&next] (const std::string& text)
    {
        auto* start = next;
        std::memcpy (next, text.c_str(), text.size() + 1);
        next += text.size() + 1;
        return start;
    };

    *entry = {};
    entry->pw_name = place (name);
    entry->pw_passwd = place ("");
    entry->pw_dir = place (home);
    entry->pw_shell = place (shell);
    entry->pw_uid = uid;
    entry->pw_gid = ::getgid();
    *result = entry;
    return 0;
}

namespace
{
    void setVariable (const char* name, const char* value)
    {
        if (value != nullptr)
            setenv (name, value, 1);
        else
            unsetenv (name);
    }

    /** The working folder for the life of the object (a relative path is taken from there). */
    struct ScopedWorkingFolder
    {
        explicit ScopedWorkingFolder (const juce::File& folder) { folder.setAsCurrentWorkingDirectory(); }
        ~ScopedWorkingFolder() { saved.setAsCurrentWorkingDirectory(); }

        const juce::File saved = juce::File::getCurrentWorkingDirectory();
    };

    /** Every entry below a folder, files and folders, by its path from there. */
    std::set<std::string> pathsBelow (const juce::File& root)
    {
        std::set<std::string> paths;
        for (const auto& entry : juce::RangedDirectoryIterator (root, true, "*", juce::File::findFilesAndDirectories,
                                                                juce::File::FollowSymlinks::no))
            paths.insert (entry.getFile().getRelativePathFrom (root).toStdString());
        return paths;
    }

    /** The names of the entries directly in a folder. */
    std::set<std::string> namesIn (const juce::File& folder)
    {
        std::set<std::string> names;
        for (const auto& entry : juce::RangedDirectoryIterator (folder, false, "*", juce::File::findFilesAndDirectories,
                                                                juce::File::FollowSymlinks::no))
            names.insert (entry.getFile().getFileName().toStdString());
        return names;
    }

    /** The given files with every folder above them, up to root (excluded). */
    std::set<std::string> withTheirFolders (const juce::File& root, const juce::StringArray& files)
    {
        std::set<std::string> paths;
        for (const auto& path : files)
            for (auto f = root.getChildFile (path); f != root && f.isAChildOf (root); f = f.getParentDirectory())
                paths.insert (f.getRelativePathFrom (root).toStdString());
        return paths;
    }
}

#if JUCE_LINUX
TEST (UserFolders, FilesLandBelowTheHomeTheAccountsHomeOrNowhere)
{
    ScopedTestHome home;
    const auto& root = home.root;
    const auto in = [&root] (const char* path) { return root.getChildFile (path).getFullPathName().toStdString(); };
    const auto work = root.getChildFile ("work"); // the host's working folder
    ASSERT_TRUE (work.createDirectory().wasOk());

    const std::string own = in ("home"), account = in ("account"), xdgData = in ("xdg/data"), xdgConfig = in ("xdg/config");
    const std::optional<std::string> noAccount;

    // data and config: the base folders expected, from root; "" where there is none.
    const struct Row
    {
        const char* what;
        const char* home;                        // nullptr: unset
        const char* xdgDataHome;                 // nullptr: unset
        const char* xdgConfigHome;
        std::optional<std::string> accountHome;  // none: no such account
        const char* data;
        const char* config;
    } rows[] {
        { "HOME absolute",                   own.c_str(),       nullptr,           nullptr,             account,   "home/.local/share",    "home/.config" },
        { "HOME unset",                      nullptr,           nullptr,           nullptr,             account,   "account/.local/share", "account/.config" },
        { "HOME empty",                      "",                nullptr,           nullptr,             account,   "account/.local/share", "account/.config" },
        { "HOME relative",                   "relhome",         nullptr,           nullptr,             account,   "account/.local/share", "account/.config" },
        { "HOME \"~\"",                      "~",               nullptr,           nullptr,             account,   "account/.local/share", "account/.config" },
        { "XDG absolute",                    own.c_str(),       xdgData.c_str(),   xdgConfig.c_str(),   account,   "xdg/data",             "xdg/config" },
        { "XDG empty",                       own.c_str(),       "",                "",                  account,   "home/.local/share",    "home/.config" },
        { "XDG relative",                    own.c_str(),       "some/data",       "some/config",       account,   "home/.local/share",    "home/.config" },
        { "XDG \"~/...\"",                   own.c_str(),       "~/data",          "~/config",          account,   "home/.local/share",    "home/.config" },
        { "XDG and HOME relative",           "relhome",         "some/data",       "some/config",       account,   "account/.local/share", "account/.config" },
        { "XDG absolute, no home",           "",                xdgData.c_str(),   xdgConfig.c_str(),   noAccount, "xdg/data",             "xdg/config" },
        { "HOME empty, no account",          "",                nullptr,           nullptr,             noAccount, "",                     "" },
        { "HOME unset, account's home empty", nullptr,          nullptr,           nullptr,             "",        "",                     "" },
        { "HOME and account's home relative", "relhome",        "some/data",       "some/config",       "acct",    "",                     "" },
    };

    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.what);
        for (const auto& name : namesIn (root))
            if (name != "work")
                root.getChildFile (name).deleteRecursively();

        setVariable ("HOME", row.home);
        setVariable ("XDG_DATA_HOME", row.xdgDataHome);
        setVariable ("XDG_CONFIG_HOME", row.xdgConfigHome);
        FakeUserDatabase::Armed database (row.accountHome);
        ScopedWorkingFolder workingFolder (work);

        const auto below = [&root] (const char* base, const char* path)
        {
            return *base != 0 ? root.getChildFile (base).getChildFile (path) : juce::File();
        };
        const auto presets = below (row.data, "KV Presets/LumidorV3");
        const auto editorFile = below (row.config, "LumidorV3/LumidorV3.settings");
        const auto standaloneFile = below (row.config, "LumidorV3/Standalone.settings");

        // Where each file goes, checked before anything is made there.
        const juce::File placed[] { PresetLocations::getPresetsFolder(), EditorSettings().getFile(), StandaloneSettings::getDefaultFile() };
        const juce::File expected[] { presets, editorFile, standaloneFile };
        bool asExpected = true;
        for (size_t i = 0; i < std::size (placed); ++i)
        {
            EXPECT_EQ (placed[i].getFullPathName().toStdString(), expected[i].getFullPathName().toStdString());
            asExpected = asExpected && placed[i] == expected[i];
        }
        if (! asExpected)
            continue;

        const auto fileSystemRoot = namesIn (juce::File ("/"));

        {
            GuipluginAudioProcessor processor; // the presets folder, Default.rcp
            auto& store = *processor.presetManager;
            const auto saved = PresetActions::saveUserPreset (store, "Take", false);
            const auto favorite = store.favoritesManager->setFavorite (presets.getChildFile ("Default.rcp"), true);

            EditorSettings editorSettings;
            editorSettings.setTooltipsEnabled (false); // written at once
            StandaloneSettings standaloneSettings (StandaloneSettings::getDefaultFile());
            standaloneSettings.setValue ("windowX", 120); // written at once

            EXPECT_EQ (saved.succeeded(), presets != juce::File()) << saved.message;
            EXPECT_EQ (favorite.wasOk(), presets != juce::File()) << favorite.getErrorMessage();
            if (presets == juce::File())
            {
                EXPECT_TRUE (saved.message.contains ("the presets folder could not be created")) << saved.message;
            }
        }

        juce::StringArray files;
        if (presets != juce::File())
            for (const auto* name : { "Default.rcp", "User/Take.rcp", "Favorites.txt" })
                files.add (presets.getChildFile (name).getRelativePathFrom (root));
        if (editorFile != juce::File())
            files.add (editorFile.getRelativePathFrom (root));
        if (standaloneFile != juce::File())
            files.add (standaloneFile.getRelativePathFrom (root));
        files.add ("work");

        EXPECT_EQ (pathsBelow (root), withTheirFolders (root, files)) << "made there, and nothing else";
        EXPECT_EQ (namesIn (juce::File ("/")), fileSystemRoot) << "nothing made at the root of the file system";
    }
}
#endif

#if JUCE_MAC
TEST (UserFolders, MacUsesApplicationSupportUnderHome)
{
    ScopedTestHome home;
    EXPECT_EQ (PresetLocations::getPresetsFolder(),
               home.root.getChildFile ("Library/Application Support/KV Presets/LumidorV3"));
}
#endif
