// The favourites list and its file "Favorites.txt".

#include "PresetTestSupport.h"

#include "presets/FavoritesManager.h"

#include <optional>

#include <sys/stat.h>

using namespace PresetTestSupport;

namespace
{
    // Fixture that gives each test a fresh home folder with an empty "User" folder inside its
    // presets folder.
    class Favorites : public ::testing::Test
    {
    protected:
        // Runs after both members are built, so folder already names a path under the temporary
        // home.
        Favorites() { folder.getChildFile ("User").createDirectory(); }

        // The favourites list is always read from and written to this one file directly inside the
        // presets folder.
        juce::File favoritesFile() const { return folder.getChildFile ("Favorites.txt"); }

        // Declared before folder on purpose: members are built in declaration order, and folder is
        // derived from home.root.
        ScopedTestHome home;
        const juce::File folder { home.root.getChildFile ("presets") };
    };
}

TEST_F (Favorites, ToggleTwiceAddsThenRemovesTheEntry)
{
    FavoritesManager manager (folder);
    const auto preset = folder.getChildFile ("User/Warm Bus.rcp");

    manager.toggleFavorite (preset);
    EXPECT_EQ (manager.favorites, juce::StringArray ("User/Warm Bus.rcp"));
    // Entries are stored as paths relative to the presets folder with forward slashes, each ending
    // in CR LF.
    EXPECT_EQ (bytesOf (favoritesFile()), "User/Warm Bus.rcp\r\n");

    manager.toggleFavorite (preset);
    EXPECT_TRUE (manager.favorites.isEmpty());
    EXPECT_TRUE (favoritesFile().existsAsFile());
    // Removing the last entry rewrites the file as zero bytes rather than deleting it.
    EXPECT_EQ (bytesOf (favoritesFile()), "");
}

TEST_F (Favorites, DuplicatesInTheFileLoseBothCopiesOnTheFirstToggle)
{
    // The same entry appears twice in the file, and both copies are kept when the file is read.
    writeBytes (favoritesFile(), "A.rcp\r\nB.rcp\r\nA.rcp\r\n");
    FavoritesManager manager (folder);
    EXPECT_EQ (manager.favorites, juce::StringArray ({ "A.rcp", "B.rcp", "A.rcp" }));

    // A toggle of an entry already present removes every copy of it instead of adding one.
    manager.toggleFavorite (folder.getChildFile ("A.rcp"));

    EXPECT_EQ (manager.favorites, juce::StringArray ("B.rcp"));
    EXPECT_EQ (bytesOf (favoritesFile()), "B.rcp\r\n");
}

TEST_F (Favorites, UntidyFilesReadCleanlyAndAreRewrittenWithCrLf)
{
    // Builds little-endian UTF-16 for ASCII text by putting a zero byte after each character.
    const auto utf16le = [] (const std::string& ascii)
    {
        std::string bytes;
        for (const auto c : ascii)
            bytes += std::string ({ c, '\0' });
        return bytes;
    };

    const struct { const char* what; std::string content; } rows[] = {
        { "LF, blank lines, spaces",   "  A.rcp  \n\n\t\nUser/B.rcp\n" },
        { "CR only",                   "A.rcp\rUser/B.rcp\r" },
        { "CR LF, no final line end",  "\r\n A.rcp\r\n\r\nUser/B.rcp" },
        { "byte-order mark, mixed",    "\xef\xbb\xbf" "A.rcp\r\n\rUser/B.rcp  \n" },
        { "zero bytes between entries", std::string ("A.rcp\0User/B.rcp\0\0", 19) },
        { "UTF-16 with a zero unit",   "\xff\xfe" + utf16le ("A.rcp") + std::string (2, '\0') + utf16le ("User/B.rcp") },
    };

    // Each row must read as exactly the two entries A.rcp and User/B.rcp; the explicit length in
    // the zero-byte row keeps bytes that a plain char pointer would cut off at the first zero.
    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.what);
        writeBytes (favoritesFile(), row.content);

        FavoritesManager manager (folder);
        EXPECT_EQ (manager.favorites, juce::StringArray ({ "A.rcp", "User/B.rcp" }));

        // Adding an entry makes the manager rewrite the whole list, so the untidy file comes back
        // normalised with C.rcp appended last.
        manager.toggleFavorite (folder.getChildFile ("C.rcp"));
        EXPECT_EQ (bytesOf (favoritesFile()), "A.rcp\r\nUser/B.rcp\r\nC.rcp\r\n");
    }
}

TEST_F (Favorites, AnEntryWhoseFileIsGoneStays)
{
    writeBytes (favoritesFile(), "Deleted.rcp\r\n");
    FavoritesManager manager (folder);

    // Entries are not checked against the disk: the missing Deleted.rcp is written back ahead of
    // the new one.
    manager.toggleFavorite (folder.getChildFile ("User/New.rcp"));

    EXPECT_EQ (bytesOf (favoritesFile()), "Deleted.rcp\r\nUser/New.rcp\r\n");
}

TEST_F (Favorites, AFolderInPlaceOfTheFileGivesAnEmptyListThatCannotBeSaved)
{
    favoritesFile().createDirectory();
    FavoritesManager manager (folder);
    EXPECT_TRUE (manager.favorites.isEmpty());

    // The toggle reports failure through its result instead of throwing.
    const auto result = manager.toggleFavorite (folder.getChildFile ("A.rcp"));

    EXPECT_TRUE (result.failed());
    EXPECT_TRUE (manager.favorites.isEmpty()); // as the disk has it
    EXPECT_TRUE (favoritesFile().isDirectory());
}

TEST_F (Favorites, AListThatCouldNotBeReadIsReadAgainOnceItCan)
{
    // Permissions mended with chmod change neither the file's size, nor its times, nor its inode.
    writeBytes (favoritesFile(), "Default.rcp\r\n");
    ASSERT_EQ (::chmod (favoritesFile().getFullPathName().toRawUTF8(), 0), 0);
    // An optional lets the manager be built inside the permission scope below and still be used
    // after that scope ends.
    std::optional<FavoritesManager> manager;
    {
        ScopedPermissionChecks checks;
        // Without active checks the unreadable file could still be read and the test would prove
        // nothing.
        ASSERT_TRUE (checks.active);
        manager.emplace (folder);
        EXPECT_TRUE (manager->favorites.isEmpty());
    }

    ASSERT_EQ (::chmod (favoritesFile().getFullPathName().toRawUTF8(), 0644), 0);

    // The first call reads the now readable file and reports a change even though nothing the
    // existing comment lists has moved.
    EXPECT_TRUE (manager->reloadIfChanged());
    EXPECT_EQ (manager->favorites, juce::StringArray ("Default.rcp"));
    // A second call finds nothing new since the last read and returns false.
    EXPECT_FALSE (manager->reloadIfChanged());
}

TEST_F (Favorites, TheProcessorsStoreReadsTheListOfItsFolder)
{
    const auto presets = home.root.getChildFile (".local/share/KV Presets/LumidorV3");
    writeBytes (presets.getChildFile ("Favorites.txt"), "User/Mine.rcp\r\n");

    // Building the processor alone gives it a preset manager whose favourites are already read
    // from that folder.
    GuipluginAudioProcessor processor;

    EXPECT_EQ (processor.presetManager->favoritesManager->favorites, juce::StringArray ("User/Mine.rcp"));
    EXPECT_EQ (processor.presetManager->favoritesManager->presetsFolder, presets);
}
