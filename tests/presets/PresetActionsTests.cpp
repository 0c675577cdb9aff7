// What the preset bar does to files: saving under a typed name, deleting, stepping to the previous
// or next preset; the disk is compared byte for byte before and after.

#include "PresetTestSupport.h"

#include "presets/PresetActions.h"
#include "presets/PresetLibrary.h"
#include "presets/SafeXml.h"

#include <unistd.h>

using namespace PresetTestSupport;
using Kind = PresetActions::Outcome::Kind;

namespace
{
    // Fixture for the preset bar's file actions; library is built over the same store the actions
    // change, so it sees their results after an update.
    class PresetActionsTest : public ProcessorTest
    {
    protected:
        // The name is used exactly as given, so surrounding spaces end up in the file name.
        juce::File user (const juce::String& name) { return folder().getChildFile ("User/" + name + ".rcp"); }

        // Paths relative to the test home are the keys of the map that snapshotOf returns.
        std::string relative (const juce::File& file) { return file.getRelativePathFrom (home.root).toStdString(); }

        // A preset text whose stored name is name, marked unmodified, with knob7 set to the given
        // value.
        static std::string named (const std::string& name, int knob7)
        {
            return presetWithKnob7 (" Current_Selected_Preset=\"" + name + "\" Preset_Has_Been_Modified=\"0\"", knob7);
        }

        PresetLibrary library { store() };
    };
}

// Each row either writes exactly one file, User/<name>.rcp (creating User if needed), or leaves
// both the disk and the current name as they were.
TEST_F (PresetActionsTest, SavedNamesAreCheckedAndOnlyEverWriteIntoTheUserFolder)
{
    const juce::String longName = juce::String::repeatedString ("a", 100);
    const juce::String accented = juce::String::repeatedString (juce::CharPointer_UTF8 ("\xc3\xa9"), 100);     // 200 bytes
    // 63 four-byte characters are 252 bytes; with the extra "x" and ".rcp" the file name reaches
    // 257 bytes, one row below the 255-byte limit.
    const juce::String wide = juce::String::repeatedString (juce::CharPointer_UTF8 ("\xf0\x9f\x98\x80"), 63); // 252 bytes

    const struct { const char* what; juce::String name; Kind kind; } rows[] = {
        { "plain",                  "Warm Bus",         Kind::done },
        { "surrounding spaces kept", "  Spaced  ",      Kind::done },
        { "star first",             "*Star",            Kind::done },
        { "100 characters",         longName,           Kind::done },
        { "100 two-byte characters", accented,          Kind::done },
        { "empty",                  "",                 Kind::nothing },
        { "spaces only",            "   ",              Kind::nothing },
        { "traversal",              "../Default",       Kind::refused },
        { "traversal, backslash",   "..\\Default",      Kind::refused },
        { "sub-folder",             "Bass/Deep",        Kind::refused },
        { "absolute",               "/tmp/x",           Kind::refused },
        { "home",                   "~/x",              Kind::refused },
        { "tilde first",            "~x",               Kind::refused },
        { "hidden",                 ".hidden",          Kind::refused },
        { "dots inside",            "a..b",             Kind::refused },
        { "tab",                    "tab\tname",        Kind::refused },
        { "line break",             "two\nlines",       Kind::refused },
        { "bell",                   "bell\a",           Kind::refused },
        { "delete character",       juce::String ("del") + juce::String::charToString (0x7f), Kind::refused },
        { "C1 control",             juce::String ("c1") + juce::String::charToString (0x85), Kind::refused },
        { "trailing star",          "Star*",            Kind::refused },
        { "101 characters",         longName + "a",     Kind::refused },
        { "file name over 255 bytes", wide + "x",       Kind::refused },
    };

    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.what);
        const auto nameBefore = currentName();
        // Taken before the save so the expected tree can be built from it and compared whole
        // afterwards.
        auto expected = snapshotOf (home.root);

        // False means an existing file is not replaced without asking first.
        const auto outcome = PresetActions::saveUserPreset (store(), row.name, false);
        EXPECT_EQ (outcome.kind, row.kind);
        // Only done and nothing come with an empty message; refused and failed always explain
        // themselves, and the message is printed when this check fails.
        EXPECT_EQ (outcome.message.isEmpty(), row.kind == Kind::done || row.kind == Kind::nothing) << outcome.message;

        if (row.kind == Kind::done)
        {
            const auto file = user (row.name);
            EXPECT_EQ (outcome.file, file);
            EXPECT_EQ (currentName(), row.name);

            // For plain names the exact expected bytes are built independently; other names take
            // the written bytes, and the stored name is checked by parsing instead.
            if (row.name.containsOnly ("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ *"))
                expected[relative (file)] = presetText (row.name.toStdString(), row.name.getNumBytesAsUTF8() > 33);
            else
                expected[relative (file)] = bytesOf (file); // its stored name is checked below

            // The stored name must match the typed name exactly, including spaces and multi-byte
            // characters.
            auto xml = SafeXml::parse (bytesOf (file).data(), bytesOf (file).size());
            ASSERT_NE (xml, nullptr);
            EXPECT_EQ (xml->getStringAttribute ("Current_Selected_Preset"), row.name);

            if (! folder().getChildFile ("User").isDirectory())
                ADD_FAILURE() << "no User folder";
            // The snapshot lists folders under the value "folder", so the User folder counts as
            // part of the expected tree.
            expected[relative (folder().getChildFile ("User"))] = "folder";
        }
        else
        {
            EXPECT_EQ (currentName(), nameBefore);
        }

        // Comparing the whole home tree catches any stray file written outside User.
        EXPECT_EQ (snapshotOf (home.root), expected);
    }
}

TEST_F (PresetActionsTest, ATooLongNameIsRefusedWithTheLimitItCrosses)
{
    // 84 euro signs are 84 characters, under the 100-character limit, but 252 bytes, and 256 once
    // ".rcp" is added, so only the byte limit should be named.
    const struct { const char* what; juce::String name; const char* says; const char* neverSays; } rows[] = {
        { "101 characters", juce::String::repeatedString ("a", 101), "at most 100 characters", "bytes" },
        { "84 euro signs: 252 bytes, 256 with the extension",
          juce::String::repeatedString (juce::CharPointer_UTF8 ("\xe2\x82\xac"), 84), "at most 255 bytes long, and this name makes one of 256",
          "characters long" },
    };

    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.what);
        // Only the name is checked here; nothing is written.
        const auto message = PresetActions::checkPresetName (row.name);
        EXPECT_TRUE (message.contains (row.says)) << message;
        EXPECT_FALSE (message.contains (row.neverSays)) << message;
    }
}

TEST_F (PresetActionsTest, AnExistingPresetIsReplacedOnlyAfterConfirmation)
{
    writeBytes (user ("Taken"), "old bytes");
    const auto before = snapshotOf (home.root);

    // Without replace, an existing file only produces a question carrying the file it would
    // overwrite.
    const auto asked = PresetActions::saveUserPreset (store(), "Taken", false);
    EXPECT_EQ (asked.kind, Kind::needsConfirmation);
    EXPECT_EQ (asked.file, user ("Taken"));
    EXPECT_EQ (asked.message, "The preset \"User/Taken\" already exists. Replace it?");
    // Asking writes nothing and keeps the current name.
    EXPECT_EQ (snapshotOf (home.root), before);
    EXPECT_EQ (currentName(), "Default");

    // The same save with replace set to true overwrites the old bytes with a full preset.
    EXPECT_EQ (PresetActions::saveUserPreset (store(), "Taken", true).kind, Kind::done);
    EXPECT_EQ (bytesOf (user ("Taken")), presetText ("Taken", false));
    EXPECT_EQ (currentName(), "Taken");

    // "Default" exists in the presets folder itself, not in User: a second one is saved beside it.
    const auto rootDefault = bytesOf (folder().getChildFile ("Default.rcp"));
    // The existence check looks only in User, so a preset of the same name in the presets folder
    // itself does not ask for confirmation.
    EXPECT_EQ (PresetActions::saveUserPreset (store(), "Default", false).kind, Kind::done);
    EXPECT_EQ (bytesOf (user ("Default")), presetText ("Default", false));
    EXPECT_EQ (bytesOf (folder().getChildFile ("Default.rcp")), rootDefault);
}

TEST_F (PresetActionsTest, AFailedSaveSaysSoAndChangesNeitherTheDiskNorTheCurrentName)
{
    // The preset that the disk-full row tries to replace.
    writeBytes (user ("Full"), "the old preset");

    // The rows run in order and each arrangement builds on the one before: the first moves User to
    // Moved and puts a file in its place, and the second removes that file and moves the folder
    // back.
    const struct { const char* what; std::function<void()> arrange; juce::String name; bool replace; bool limitFileSize; } rows[] = {
        { "a file in place of the User folder", [&]
          {
              folder().getChildFile ("User").moveFileTo (folder().getChildFile ("Moved"));
              writeBytes (folder().getChildFile ("User"), "not a folder");
          }, "Anything", false, false },
        { "a folder in place of the preset", [&]
          {
              folder().getChildFile ("User").deleteFile();
              folder().getChildFile ("Moved").moveFileTo (folder().getChildFile ("User"));
              // A folder at the preset's path; replace is true in this row so that the
              // confirmation step does not stop the save first.
              user ("Occupied").createDirectory();
          }, "Occupied", true, false },
        { "disk full while replacing", [] {}, "Full", true, true },
    };

    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.what);
        row.arrange();
        // Taken after arranging, so only the save's own effects are compared.
        const auto before = snapshotOf (home.root);

        PresetActions::Outcome outcome;
        {
            // The limit lives only inside this block, so it is lifted before the snapshot is
            // compared.
            std::unique_ptr<ScopedFileSizeLimit> limit;
            if (row.limitFileSize)
            {
                limit = std::make_unique<ScopedFileSizeLimit> (64);
                // A limit that could not be set would let the save succeed and hide the case being
                // tested.
                ASSERT_TRUE (limit->active);
            }

            outcome = PresetActions::saveUserPreset (store(), row.name, row.replace);
        }

        EXPECT_EQ (outcome.kind, Kind::failed);
        EXPECT_TRUE (outcome.message.isNotEmpty());
        // A failed save must leave even partial or temporary files behind nowhere.
        EXPECT_EQ (snapshotOf (home.root), before);
        EXPECT_EQ (currentName(), "Default");
    }

    // Replacing under the size limit kept the old contents of Full intact.
    EXPECT_EQ (bytesOf (user ("Full")), "the old preset");

    // Skipped when running as root, where a read-only folder does not stop writes.
    if (::getuid() != 0)
    {
        SCOPED_TRACE ("a read-only folder");
        const auto userFolder = folder().getChildFile ("User");
        ASSERT_TRUE (userFolder.setReadOnly (true));
        const auto before = snapshotOf (home.root);
        EXPECT_EQ (PresetActions::saveUserPreset (store(), "Fresh", false).kind, Kind::failed);
        EXPECT_EQ (snapshotOf (home.root), before);
        // Made writable again so the temporary home can be removed afterwards.
        userFolder.setReadOnly (false);
    }
}

TEST_F (PresetActionsTest, SavesGoToTheFolderTheBrowserShowsAsUser)
{
    // A lower-case "user" folder already exists, so saves must use it and not create a second
    // folder.
    folder().getChildFile ("user").createDirectory();
    EXPECT_EQ (PresetActions::getUserFolder (folder()), folder().getChildFile ("user"));
    EXPECT_EQ (PresetActions::saveUserPreset (store(), "Lower", false).kind, Kind::done);
    EXPECT_TRUE (folder().getChildFile ("user/Lower.rcp").existsAsFile());
    EXPECT_FALSE (folder().getChildFile ("User").exists());
}

namespace
{
    /** Two presets named "Dup", a file that is no preset, one too large to read, one without a
        stored name and one whose stored name differs from its file name. Numbering:
        0 Default, 1 Dup, 2 User/Broken, 3 User/Dup, 4 User/Huge, 5 User/NoName, 6 User/Renamed. */
    class PresetSteps : public PresetActionsTest
    {
    protected:
        // The order of the files in the listing gives the numbers in the comment above.
        PresetSteps()
        {
            writeBytes (folder().getChildFile ("Dup.rcp"), named ("Dup", 11));
            writeBytes (user ("Broken"), "not a preset at all");
            writeBytes (user ("Dup"), named ("Dup", 33));
            // Two MiB of spaces, which the load in the stepping test reports as failed.
            writeBytes (user ("Huge"), std::string (2 * 1024 * 1024, ' '));
            // No Current_Selected_Preset attribute, so the preset has no stored name.
            writeBytes (user ("NoName"), presetWithKnob7 (" Preset_Has_Been_Modified=\"0\"", 55));
            writeBytes (user ("Renamed"), named ("Original", 66));
        }

        // Updates the library first so the number always refers to the listing as it is on disk
        // now.
        juce::File preset (int number)
        {
            library.update();
            return library.getListing().getPresets()[(size_t) number];
        }
    };
}

TEST_F (PresetSteps, PreviousAndNextStepFromTheFileLastTriedWhileTheLoadedOneStaysCurrent)
{
    // Loads the first "Dup" (number 1) as the starting point for the steps.
    ASSERT_TRUE (PresetActions::loadPreset (store(), preset (1)).succeeded());

    // step, number stepped to, outcome, current number and knob7 afterwards (what was loaded last)
    const struct { int step; int number; Kind kind; int current; float knob7; } rows[] = {
        { +1, 2, Kind::refused, 1, 11.0f }, // not a preset: nothing changes, "Dup" stays current...
        { +1, 3, Kind::done,    3, 33.0f }, // ...yet the next step goes on from Broken, not back to the first "Dup"
        { +1, 4, Kind::failed,  3, 33.0f }, // too large to read
        { +1, 5, Kind::done,    5, 55.0f }, // no stored name
        { +1, 6, Kind::done,    6, 66.0f }, // stored name "Original", found by no name lookup
        { +1, 0, Kind::done,    0, 0.0f },  // wraps round to Default
        { -1, 6, Kind::done,    6, 66.0f },
        { -1, 5, Kind::done,    5, 55.0f },
        { -1, 4, Kind::failed,  5, 55.0f }, // the nameless preset stays current, not the file tried
        { -1, 3, Kind::done,    3, 33.0f },
        { -1, 2, Kind::refused, 3, 33.0f },
        { -1, 1, Kind::done,    1, 11.0f },
    };

    // Numbers the rows in the trace, since several rows share the same step and outcome.
    int rowNumber = 0;
    for (const auto& row : rows)
    {
        SCOPED_TRACE ("row " + std::to_string (rowNumber++));
        // Each step starts from the last file tried, even when that load failed or was refused.
        const auto outcome = PresetActions::loadNeighbour (library, row.step);

        EXPECT_EQ (outcome.kind, row.kind) << outcome.message;
        EXPECT_EQ (outcome.file, preset (row.number));
        EXPECT_EQ (library.getCurrentPresetIndex(), row.current);
        // The mark the menu draws must agree with the current index, also for duplicate and
        // unnamed presets.
        EXPECT_EQ (library.getMarkedPresetIndex (library.buildCategories(), library.getCurrentText()), row.current); // the menu's mark
        // The last tried file moves to the file stepped to whatever the outcome.
        EXPECT_EQ (store().getLastTriedPresetFile(), preset (row.number));
        EXPECT_FLOAT_EQ (parameterValue ("knob7"), row.knob7);
    }
}

TEST_F (PresetSteps, WithoutALoadedFileTheNameDecidesAndNoPresetMeansTheEnds)
{
    // A state restored by the host names "Dup": the first "Dup" in numbering order is current.
    state().setProperty (store().currentPresetId, "Dup", nullptr);
    // No file is loaded, so the current index comes from the name alone, and the first "Dup" in
    // numbering order wins.
    library.update();
    EXPECT_EQ (library.getCurrentPresetIndex(), 1);
    // Stepping from number 1 goes to number 2.
    EXPECT_EQ (PresetActions::loadNeighbour (library, +1).file, preset (2));

    // A name no file carries: next is the first, previous the last.
    state().setProperty (store().currentPresetId, "Nobody", nullptr);
    // -1 means no preset is current, so the next step starts from the first.
    EXPECT_EQ (library.getCurrentPresetIndex(), -1);
    EXPECT_EQ (PresetActions::loadNeighbour (library, +1).file, preset (0));
    // The step above loaded a preset and changed the name, so it is set back.
    state().setProperty (store().currentPresetId, "Nobody", nullptr);
    // With no current preset, stepping back starts from the last, number 6.
    EXPECT_EQ (PresetActions::loadNeighbour (library, -1).file, preset (6));
}

TEST_F (PresetSteps, DeleteRemovesExactlyTheFileTheDialogNamed)
{
    // the file loaded, what happens while the dialog is open, the current name after the delete
    const struct { const char* what; juce::File file; std::function<void()> whileTheDialogIsOpen; const char* nameAfter; } rows[] = {
        { "the second of two presets named Dup", user ("Dup"), [this] {
              // The host restores a state naming another preset: the dialog still means User/Dup,
              // and the name the host restored stays.
              state().setProperty (store().currentPresetId, "Default", nullptr);
          }, "Default" },
        { "a file whose stored name differs", user ("Renamed"), [] {}, "" },
        { "a file without a stored name", user ("NoName"), [] {}, "" },
    };

    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.what);
        // Loading from the file itself makes it current even where its stored name is missing,
        // differs or is shared.
        ASSERT_TRUE (PresetActions::loadPreset (store(), row.file).succeeded());
        library.update();

        // Taken before the host changes anything, just as a dialog would hold the file it showed.
        const auto named = library.getCurrentPresetFile(); // what the dialog shows and confirms
        ASSERT_EQ (named, row.file);
        row.whileTheDialogIsOpen();

        auto expected = snapshotOf (home.root);
        // Exactly one path may disappear from the tree.
        expected.erase (relative (named));

        const auto outcome = PresetActions::deletePreset (store(), named);
        EXPECT_EQ (outcome.kind, Kind::done) << outcome.message;
        EXPECT_EQ (snapshotOf (home.root), expected);
        // Deleting clears the current name, unless the host had already restored another name,
        // which is then kept.
        EXPECT_EQ (currentName(), row.nameAfter);
        EXPECT_EQ (store().getLoadedPresetFile(), juce::File());
        // Both the loaded and the last tried file are forgotten, so no step starts from a deleted
        // file.
        EXPECT_EQ (store().getLastTriedPresetFile(), juce::File());
    }
}

TEST_F (PresetSteps, ADeleteThatCannotBeDoneSaysSoAndDeletesNothing)
{
    // A preset file in the home folder but outside the presets folder.
    const auto outside = home.root.getChildFile ("Outside.rcp");
    writeBytes (outside, named ("Outside", 1));
    // Inside the presets folder, yet not a preset file.
    const auto notAPreset = folder().getChildFile ("Favorites.txt");
    writeBytes (notAPreset, "Dup.rcp\r\n");

    // Refused rows name files that are never presets; failed rows name paths that cannot be
    // deleted as presets.
    const struct { const char* what; juce::File file; Kind kind; } rows[] = {
        { "outside the presets folder", outside, Kind::refused },
        { "not a preset file", notAPreset, Kind::refused },
        { "gone already", folder().getChildFile ("Gone.rcp"), Kind::failed },
        { "a folder", folder().getChildFile ("User"), Kind::failed },
        { "no file at all", juce::File(), Kind::failed },
    };

    // Set once so every row can check that a refused or failed delete leaves the name alone.
    state().setProperty (store().currentPresetId, "Dup", nullptr);

    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.what);
        const auto before = snapshotOf (home.root);
        const auto outcome = PresetActions::deletePreset (store(), row.file);
        EXPECT_EQ (outcome.kind, row.kind);
        EXPECT_TRUE (outcome.message.isNotEmpty());
        // The empty File row has no name to quote, and its message must not show an empty pair of
        // quotes.
        EXPECT_FALSE (outcome.message.contains ("\"\"")) << outcome.message; // never an empty name in quotes
        EXPECT_EQ (snapshotOf (home.root), before);
        EXPECT_EQ (currentName(), "Dup");
    }

    // Skipped when running as root, where a read-only folder does not stop deletes.
    if (::getuid() != 0)
    {
        SCOPED_TRACE ("a read-only folder");
        const auto userFolder = folder().getChildFile ("User");
        ASSERT_TRUE (userFolder.setReadOnly (true));
        const auto before = snapshotOf (home.root);
        EXPECT_EQ (PresetActions::deletePreset (store(), user ("Dup")).kind, Kind::failed);
        EXPECT_EQ (snapshotOf (home.root), before);
        // Made writable again so the temporary home can be removed afterwards.
        userFolder.setReadOnly (false);
    }
}
