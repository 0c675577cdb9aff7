// The walk of the presets folder: numbering, categories and the scan's rules on a fixture tree
// with everything a real folder can hold (links, pipes, hidden files, huge files, "User" twice).

#include "PresetTestSupport.h"

#include "presets/PresetLibrary.h"
#include "presets/PresetListing.h"

#include <chrono>
#include <cstdlib>
#include <future>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace PresetTestSupport;

namespace
{
    /** Runs the walk on another thread and fails (ending the process) if it never comes back: a
        walk that blocks on a pipe or loops through links must show as a failure, not a hang. */
    PresetListing walkWithWatchdog (const juce::File& root, double& seconds)
    {
        const auto start = std::chrono::steady_clock::now();
        auto walk = std::async (std::launch::async, [root] { return PresetListing::walk (root, ".rcp"); });

        if (walk.wait_for (std::chrono::seconds (30)) != std::future_status::ready)
        {
            ADD_FAILURE() << "the walk did not end";
            std::_Exit (1);
        }

        seconds = std::chrono::duration<double> (std::chrono::steady_clock::now() - start).count();
        return walk.get();
    }

    juce::StringArray relativePaths (const PresetListing& listing)
    {
        juce::StringArray paths;
        for (const auto& file : listing.getPresets())
            paths.add (file.getRelativePathFrom (listing.getRoot()));
        return paths;
    }

    void link (const juce::File& at, const juce::String& target)
    {
        ASSERT_EQ (::symlink (target.toRawUTF8(), at.getFullPathName().toRawUTF8()), 0);
    }

    /** The fixture: nested folders, "User" and "user", an upper-case extension, link loops, a
        dangling link, a hidden temporary file, a pipe and a 50 MB file named like presets. */
    class PresetScan : public ::testing::Test
    {
    protected:
        PresetScan()
        {
            for (const char* path : { "a.rcp", "Default.rcp", "X.RCP", "notes.txt", ".saving-1a2b.tmp", ".hidden.rcp",
                                      "User/x.rcp", "user/y.rcp", "Bass/b2.rcp", "Bass/b1.rcp", "Bass/Deep/d.rcp",
                                      "Mix.Bus/m.rcp", "folder.rcp/p.rcp", ".Hidden Folder/h.rcp", "Empty/readme.txt" })
                writeBytes (root.getChildFile (path), "<Lumidor/>");

            root.getChildFile ("Empty Too").createDirectory();
            link (root.getChildFile ("Bass/Loop"), "..");               // back to the presets folder
            link (root.getChildFile ("Bass/Deep/Self"), ".");           // to itself
            link (root.getChildFile ("Bass/Deep/Again"), "../../Bass"); // to an ancestor
            link (root.getChildFile ("Linked.rcp"), "a.rcp");           // a link to a preset counts
            link (root.getChildFile ("Dangling.rcp"), "nowhere.rcp");
            EXPECT_EQ (::mkfifo (root.getChildFile ("Pipe.rcp").getFullPathName().toRawUTF8(), 0644), 0);

            const auto big = root.getChildFile ("Big.rcp").getFullPathName();
            const int fd = ::open (big.toRawUTF8(), O_CREAT | O_WRONLY, 0644);
            EXPECT_GE (fd, 0);
            EXPECT_EQ (::ftruncate (fd, 50 * 1024 * 1024), 0);
            ::close (fd);
        }

        ScopedTestHome home;
        const juce::File root { home.root.getChildFile ("presets") };
    };
}

TEST_F (PresetScan, NumbersEveryRegularPresetFileOnceInBrowsingOrder)
{
    double seconds = 0;
    const auto listing = walkWithWatchdog (root, seconds);
    std::cout << "[ figures  ] fixture walk: " << seconds * 1000.0 << " ms\n";

    // Root files sorted ignoring case, then both "User" folders, then the others; below each
    // folder its own files first. Hidden entries, pipes, dangling links, folders named like
    // presets, and every folder reached a second time through a link are left out.
    EXPECT_EQ (relativePaths (listing),
               juce::StringArray ({ "a.rcp", "Big.rcp", "Default.rcp", "Linked.rcp", "X.RCP",
                                    "User/x.rcp", "user/y.rcp",
                                    "Bass/b1.rcp", "Bass/b2.rcp", "Bass/Deep/d.rcp",
                                    "folder.rcp/p.rcp", "Mix.Bus/m.rcp" }));
    EXPECT_EQ (listing.getNumRootPresets(), 5);
    EXPECT_EQ (listing.indexOf (root.getChildFile ("Bass/Deep/d.rcp")), 9);
    EXPECT_FALSE (listing.isShallow (9));
    EXPECT_TRUE (listing.isShallow (8));
    EXPECT_EQ (listing.firstIndexNamed ("X"), 4);
    EXPECT_EQ (listing.firstIndexNamed ("x"), 5);
}

TEST_F (PresetScan, ADeepTreeIsWalkedToItsDepthLimitOnly)
{
    auto deep = root.getChildFile ("Deep Tree");
    for (int level = 1; level <= 40; ++level)
    {
        deep = deep.getChildFile ("level " + juce::String (level));
        writeBytes (deep.getChildFile ("p.rcp"), "<Lumidor/>");
    }

    double seconds = 0;
    const auto listing = walkWithWatchdog (root, seconds);

    // "Deep Tree" is level 1 below the presets folder; its own sub-folders count on from there.
    int deepPresets = 0;
    for (const auto& file : listing.getPresets())
        deepPresets += file.getFullPathName().contains ("Deep Tree") ? 1 : 0;

    EXPECT_EQ (deepPresets, PresetListing::maxDepth - 1);
}

TEST_F (PresetScan, CategoriesAsTheBrowserShowsThem)
{
    auto processor = std::make_unique<GuipluginAudioProcessor>();
    auto& store = *processor->presetManager;

    // The store keeps its own folder under the test home; fill it like the fixture above.
    for (const char* path : { "a.rcp", "X.RCP", "User/x.rcp", "user/y.rcp", "Bass/b1.rcp", "Bass/b2.rcp",
                              "Bass/Deep/d.rcp", "Mix.Bus/m.rcp", "Empty/readme.txt" })
        writeBytes (store.presetsFolder.getChildFile (path), "<Lumidor/>");

    PresetLibrary library (store);
    EXPECT_TRUE (library.update());

    struct Expected { const char* name; juce::StringArray presets; std::vector<int> numbers; };
    const std::vector<Expected> expected = {
        { "a", { "a" }, { 0 } },
        { "Default", { "Default" }, { 1 } },
        { "X", { "X" }, { 2 } },
        { "User", { "x" }, { 3 } },           // "user" is numbered (4) but has no category
        { "Bass", { "b1", "b2" }, { 5, 6 } }, // Deep/d is 7, in no category
        { "Mix", { "m" }, { 8 } },
    };

    const auto categories = library.buildCategories();
    ASSERT_EQ (categories.size(), expected.size());

    for (size_t i = 0; i < expected.size(); ++i)
    {
        SCOPED_TRACE (expected[i].name);
        EXPECT_EQ (categories[i].name, expected[i].name);
        EXPECT_EQ (categories[i].presetNames, expected[i].presets);
        EXPECT_EQ (categories[i].presetIndices, expected[i].numbers);
        ASSERT_EQ (categories[i].presetFiles.size(), categories[i].presetIndices.size());
        for (size_t k = 0; k < categories[i].presetFiles.size(); ++k)
            EXPECT_EQ (categories[i].presetFiles[k], library.getListing().getPresets()[(size_t) categories[i].presetIndices[k]]);
    }

    // Favourites: listed presets at most one folder deep, in stored order, duplicates kept; gone,
    // deeper and outside entries are skipped but stay in the file.
    store.favoritesManager->favorites = { "User/x.rcp", "Bass/Deep/d.rcp", "gone.rcp", "a.rcp", "../a.rcp", "a.rcp", "user/y.rcp" };
    const auto withFavorites = library.buildCategories();
    ASSERT_EQ (withFavorites.size(), expected.size() + 1);
    EXPECT_EQ (withFavorites[0].name, "Favorites");
    EXPECT_EQ (withFavorites[0].presetIndices, (std::vector<int> { 3, 0, 0, 4 }));
    EXPECT_EQ (store.favoritesManager->favorites.size(), 7);
}

TEST_F (PresetScan, AChangeInAnyWalkedFolderIsSeenAndNothingElseCausesAWalk)
{
    auto listing = PresetListing::walk (root, ".rcp");

    // Every folder was just made: each is listed again, and holds what it held.
    EXPECT_TRUE (listing.revalidate());

    std::this_thread::sleep_for (std::chrono::milliseconds ((int) (PresetListing::settleSecondsCoarse * 1000) + 100));
    listing = PresetListing::walk (root, ".rcp");
    EXPECT_TRUE (listing.revalidate());

    // A rewritten favourites file (saved through a temporary file) and a preset rewritten in
    // place leave the presets as they were.
    writeBytes (root.getChildFile ("Favorites.txt"), "a.rcp\r\n");
    {
        juce::FileOutputStream out (root.getChildFile ("Bass/b1.rcp"));
        ASSERT_TRUE (out.openedOk());
        out.setPosition (0);
        out.truncate();
        out << "<Lumidor changed=\"1\"/>";
    }
    EXPECT_TRUE (listing.revalidate());
    EXPECT_TRUE (listing.revalidate());

    // A new preset two levels down is a change.
    writeBytes (root.getChildFile ("Bass/Deep/new.rcp"), "<Lumidor/>");
    EXPECT_FALSE (listing.revalidate());

    // So is a link that comes to point to another folder, and a preset becoming a pipe.
    listing = PresetListing::walk (root, ".rcp");
    ASSERT_TRUE (listing.revalidate());
    root.getChildFile ("Bass/Loop").deleteFile();
    link (root.getChildFile ("Bass/Loop"), "../Mix.Bus");
    EXPECT_FALSE (listing.revalidate());

    listing = PresetListing::walk (root, ".rcp");
    ASSERT_TRUE (listing.revalidate());
    root.getChildFile ("Mix.Bus/m.rcp").deleteFile();
    EXPECT_EQ (::mkfifo (root.getChildFile ("Mix.Bus/m.rcp").getFullPathName().toRawUTF8(), 0644), 0);
    EXPECT_FALSE (listing.revalidate());
}

TEST_F (PresetScan, AMissingPresetsFolderIsEmptyUntilItAppears)
{
    const auto missing = home.root.getChildFile ("not yet");
    auto listing = PresetListing::walk (missing, ".rcp");

    EXPECT_EQ (listing.size(), 0);
    EXPECT_TRUE (listing.getTopFolders().empty());
    EXPECT_TRUE (listing.revalidate());

    writeBytes (missing.getChildFile ("p.rcp"), "<Lumidor/>");
    EXPECT_FALSE (listing.revalidate());
}
