// The heart in the preset bar against a hostile favourites file: one it cannot read whole is never
// written over, a write that fails is never shown as done, and it acts on what it shows when
// another instance shares the file. The disk is compared byte for byte.

#include "PluginInstance.h"

#include "PresetTestSupport.h"
#include "presets/FavoritesManager.h"
#include "presets/PresetLocations.h"

#include <functional>
#include <optional>

#include <sys/stat.h>

using namespace PresetTestSupport;

namespace
{
    /** The permissions of a file the store writes (the framework creates files as 0644). */
    int newFileMode()
    {
        const auto mask = ::umask (0);
        ::umask (mask);
        return 0644 & ~(int) mask;
    }

    /** Entries, one a line, until the text is longer than size. */
    std::string entriesLongerThan (juce::int64 size, const std::string& first = {})
    {
        std::string text = first;
        for (int i = 0; (juce::int64) text.size() <= size; ++i)
            text += "Bank " + std::to_string (i / 100) + "/Preset " + std::to_string (i) + ".rcp\r\n";
        return text;
    }

    /** What stands in the way of the heart's change: nothing, permissions (which root's power to
        pass them must not hide), or a full disk. */
    enum class Obstacle { none, permissions, diskFull };

    /** A state of the favourites file, then a click on the heart of the current preset, Default. */
    struct FileStateRow
    {
        const char* what;
        std::function<void (const juce::File& favorites)> arrange; // before the plug-in starts
        Obstacle obstacle;
        bool readOnlyFolder;     // the presets folder made read-only once the plug-in has started
        bool shownBefore;        // the heart is filled before the click
        std::optional<std::string> written; // the file after a change that succeeds
        const char* message;     // part of what the dialog says after a change that fails
    };

    void PrintTo (const FileStateRow& row, std::ostream* os) { *os << row.what; }

    std::vector<FileStateRow> fileStateRows()
    {
        const auto longList = entriesLongerThan (1536 * 1024);

        std::vector<FileStateRow> rows {
            { "over the read limit", [] (const juce::File& f) { writeBytes (f, entriesLongerThan (FavoritesManager::maxFileBytes, "Default.rcp\r\n")); },
              Obstacle::none, false, false, std::nullopt, "could not be read" },
            { "a long list within the limit", [longList] (const juce::File& f) { writeBytes (f, longList); },
              Obstacle::none, false, false, longList + "Default.rcp\r\n", "" },
            { "a zero byte amid the entries", [] (const juce::File& f) { writeBytes (f, std::string ("User/b.rcp\r\n\0Bass/b1.rcp\r\n", 26)); },
              Obstacle::none, false, false, "User/b.rcp\r\nBass/b1.rcp\r\nDefault.rcp\r\n", "" },
            { "a pipe in its place", [] (const juce::File& f) { ASSERT_EQ (::mkfifo (f.getFullPathName().toRawUTF8(), 0644), 0); },
              Obstacle::none, false, false, std::nullopt, "could not be read" },
            { "a folder in its place", [] (const juce::File& f) { ASSERT_TRUE (f.createDirectory().wasOk()); },
              Obstacle::none, false, false, std::nullopt, "could not be saved" },
            { "the disk full, Default listed", [] (const juce::File& f) { writeBytes (f, "Default.rcp\r\nUser/b.rcp\r\n"); },
              Obstacle::diskFull, false, true, std::nullopt, "could not be saved" },
        };

        // Where the tests run as root and cannot give up passing permissions, these two are left out.
        if (ScopedPermissionChecks::possible())
        {
            rows.push_back ({ "no permission to read it", [] (const juce::File& f)
                              {
                                  writeBytes (f, "User/b.rcp\r\n");
                                  ASSERT_EQ (::chmod (f.getFullPathName().toRawUTF8(), 0), 0);
                              }, Obstacle::permissions, false, false, std::nullopt, "could not be read" });
            rows.push_back ({ "a read-only presets folder, Default listed", [] (const juce::File& f) { writeBytes (f, "Default.rcp\r\n"); },
                              Obstacle::permissions, true, true, std::nullopt, "could not be saved" });
        }

        return rows;
    }

    class FavoritesFileState : public ::testing::TestWithParam<FileStateRow>
    {
    protected:
        void SetUp() override
        {
            if (! DesktopTest::hasDisplay())
                GTEST_SKIP() << "needs a display (the tests run under xvfb-run)";
        }

        void TearDown() override
        {
            // What the row locked goes back, so the home can be removed by any user.
            instance.reset();
            ::chmod (folder.getFullPathName().toRawUTF8(), 0755);
            if (favorites.existsAsFile())
                ::chmod (favorites.getFullPathName().toRawUTF8(), 0644);
        }

        ScopedTestHome home;
        const juce::File folder { PresetLocations::getPresetsFolder() };
        const juce::File favorites { folder.getChildFile ("Favorites.txt") };
        std::unique_ptr<PluginInstance> instance;
    };
}

TEST_P (FavoritesFileState, TheHeartWritesOnlyOverAListItReadAndShowsWhatTheFileHolds)
{
    const auto& row = GetParam();
    ASSERT_TRUE (folder.createDirectory().wasOk());
    row.arrange (favorites);

    instance = std::make_unique<PluginInstance>();
    ASSERT_EQ (instance->heart().filled, row.shownBefore);

    if (row.readOnlyFolder)
    {
        ASSERT_TRUE (folder.setReadOnly (true));
    }

    auto expected = entriesOf (folder);

    {
        std::optional<ScopedPermissionChecks> permissions;
        std::optional<ScopedFileSizeLimit> diskFull;

        if (row.obstacle == Obstacle::permissions)
        {
            ASSERT_TRUE (permissions.emplace().active);
        }

        if (row.obstacle == Obstacle::diskFull)
        {
            ASSERT_TRUE (diskFull.emplace (8).active);
        }

        instance->click ("heartButton");
    }

    if (row.written)
        expected["Favorites.txt"] = "mode " + std::to_string (newFileMode()) + ": " + describeBytes (*row.written);

    EXPECT_EQ (entriesOf (folder), expected);

    const auto failed = *row.message != 0;
    EXPECT_EQ (instance->heart().filled, failed ? row.shownBefore : ! row.shownBefore);

    if (failed)
    {
        ASSERT_NE (instance->dialog(), nullptr);
        EXPECT_EQ (instance->dialog()->getName(), "Favorites");
        EXPECT_TRUE (instance->message().contains (row.message)) << instance->message();

        if (juce::String (row.message).contains ("read"))
        {
            EXPECT_TRUE (instance->message().contains (favorites.getFullPathName())) << instance->message();
        }
    }
    else
    {
        EXPECT_EQ (instance->dialog(), nullptr) << instance->message();
    }
}

INSTANTIATE_TEST_SUITE_P (Rows, FavoritesFileState, ::testing::ValuesIn (fileStateRows()),
                          [] (const ::testing::TestParamInfo<FileStateRow>& row) { return "row" + std::to_string (row.index); });

TEST (FavoritesOfTwoInstances, EachHeartActsOnWhatItShowsAndShowsTheListAsRead)
{
    if (! DesktopTest::hasDisplay())
        GTEST_SKIP() << "needs a display (the tests run under xvfb-run)";

    ScopedTestHome home;
    writeBytes (PresetLocations::getPresetsFolder().getChildFile ("User/b.rcp"), presetText ("b", false));
    PluginInstance a ({ 40, 40 }), b ({ 500, 40 });
    const auto favorites = a.processor->presetManager->favoritesManager->favoritesFile;
    ASSERT_EQ (favorites, b.processor->presetManager->favoritesManager->favoritesFile);

    // A marks Default; B has not read the list since: its heart still shows empty.
    a.click ("heartButton");
    EXPECT_EQ (bytesOf (favorites), "Default.rcp\r\n");
    EXPECT_TRUE (a.heart().filled);
    EXPECT_FALSE (b.heart().filled);

    // B's click, meant to add, finds Default listed: the file stays, and B's heart shows it.
    b.click ("heartButton");
    EXPECT_EQ (bytesOf (favorites), "Default.rcp\r\n");
    EXPECT_TRUE (b.heart().filled);
    EXPECT_TRUE (a.heart().filled);

    // B removes it; A learns of that when its menu opens (the list is read again).
    b.click ("heartButton");
    EXPECT_EQ (bytesOf (favorites), "");
    EXPECT_FALSE (b.heart().filled);
    EXPECT_TRUE (a.heart().filled);

    a.openMenu();
    ASSERT_TRUE (a.selector().isMenuOpen());
    EXPECT_FALSE (a.heart().filled);
    a.selector().hideMenu();

    // A marks Default again, B marks another preset: the file keeps both.
    a.click ("heartButton");
    b.click ("nextPresetButton");
    ASSERT_EQ (b.processor->presetManager->getCurrentName(), "b");
    EXPECT_FALSE (b.heart().filled);
    b.click ("heartButton");
    EXPECT_EQ (bytesOf (favorites), "Default.rcp\r\nUser/b.rcp\r\n");
    EXPECT_TRUE (b.heart().filled);
    EXPECT_TRUE (a.heart().filled);
}
