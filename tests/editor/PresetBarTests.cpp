// The preset bar in the real editor, driven by pointer events on the virtual display: the heart,
// previous and next (with their undo steps), the save and delete dialogs, what the user is told
// when something cannot be done, and closing the editor while a dialog or the menu is open.

#include "EditorTestSupport.h"

#include "PresetTestSupport.h"
#include "presets/PresetListing.h"
#include "presets/PresetXml.h"

using namespace PresetTestSupport;

namespace
{
    /** A file with the preset extension holding a tree of another kind: the store refuses it. */
    const std::string otherKindOfTree = "<?xml version=\"1.0\"?>\r\n<Settings><PARAM id=\"knob7\" value=\"99\"/></Settings>\r\n";

    /** The editor in a window over a presets folder of the fixture's making. */
    class PresetBarTest : public EditorWindowTest
    {
    protected:
        /** Writes the presets the test starts with (the store has written Default.rcp). */
        virtual void writePresets() = 0;

        void SetUp() override
        {
            EditorWindowTest::SetUp();
            if (IsSkipped())
                return;

            writePresets();
            editorInWindow = &openInWindow();
        }

        GuipluginAudioProcessorEditor& e() { return *editorInWindow; }
        juce::File folder() const { return processor.presetManager->presetsFolder; }
        juce::String currentName() const { return processor.apvts->state["Current_Selected_Preset"].toString(); }

        void clickControl (const char* name)
        {
            DesktopTest::click (e(), centreOf (Access::control (e(), name)));
            DesktopTest::pumpMessages (30);
        }

        juce::AlertWindow& dialog()
        {
            pumpUntil ([this] { return Access::presetDialog (e()) != nullptr; });
            auto* open = Access::presetDialog (e());
            if (open == nullptr)
                throw std::runtime_error ("no dialog open");
            return *open;
        }

        /** The open dialog's message (the window describes itself as "title. message"). */
        juce::String message()
        {
            auto& open = dialog();
            return open.getDescription().fromFirstOccurrenceOf (open.getName() + ". ", false, false);
        }

        juce::TextButton& dialogButton (const juce::String& text)
        {
            for (auto* child : dialog().getChildren())
                if (auto* button = dynamic_cast<juce::TextButton*> (child); button != nullptr && button->getButtonText() == text)
                    return *button;
            throw std::runtime_error ("no button " + text.toStdString());
        }

        /** Clicks a button of the open dialog and waits until it has closed (or another opened). */
        void answer (const juce::String& buttonText)
        {
            auto* before = &dialog();
            auto& button = dialogButton (buttonText);
            DesktopTest::click (button, button.getLocalBounds().toFloat().getCentre());
            pumpUntil ([this, before] { return Access::presetDialog (e()) != before; });
        }

        void type (const juce::String& text)
        {
            auto* field = dialog().getTextEditor ("name");
            ASSERT_NE (field, nullptr);
            field->setText (text);
        }

        GuipluginAudioProcessorEditor* editorInWindow = nullptr;
    };

    class PresetBar : public PresetBarTest
    {
    protected:
        void writePresets() override
        {
            writeBytes (folder().getChildFile ("a.rcp"), presetText ("a", false, "10.0"));
            writeBytes (folder().getChildFile ("User/b.rcp"), presetText ("b", false, "20.0"));
        }
    };
}

TEST_F (PresetBar, TheHeartMarksTheCurrentPresetAndFollowsIt)
{
    auto& heart = Access::heart (e());
    EXPECT_FALSE (heart.filled);

    clickControl ("heartButton");
    EXPECT_EQ (bytesOf (folder().getChildFile ("Favorites.txt")), "Default.rcp\r\n");
    EXPECT_TRUE (heart.filled);

    // Another preset: the heart empties; back on Default it fills again.
    clickControl ("nextPresetButton");
    EXPECT_EQ (currentName(), "b");
    EXPECT_FALSE (heart.filled);
    clickControl ("previousPresetButton");
    EXPECT_TRUE (heart.filled);

    clickControl ("heartButton");
    EXPECT_EQ (bytesOf (folder().getChildFile ("Favorites.txt")), "");
    EXPECT_FALSE (heart.filled);

    // No current preset: nothing is written.
    processor.apvts->state.setProperty ("Current_Selected_Preset", "", nullptr);
    DesktopTest::pumpMessages (600);
    clickControl ("heartButton");
    EXPECT_EQ (bytesOf (folder().getChildFile ("Favorites.txt")), "");
    EXPECT_FALSE (heart.filled);
}

TEST_F (PresetBar, PreviousAndNextWrapRoundAndEachIsOneUndoStep)
{
    // Numbering: 0 a, 1 Default, 2 User/b; Default is current.
    clickControl ("nextPresetButton");
    EXPECT_EQ (currentName(), "b");
    EXPECT_FLOAT_EQ (value ("knob7"), 20.0f);
    EXPECT_EQ (Access::undoSteps (e()), 1u);

    clickControl ("nextPresetButton"); // wraps round to the first
    EXPECT_EQ (currentName(), "a");
    clickControl ("previousPresetButton"); // and back
    EXPECT_EQ (currentName(), "b");
    EXPECT_EQ (Access::undoSteps (e()), 3u);

    clickControl ("undoButton");
    EXPECT_EQ (currentName(), "a");
    EXPECT_FLOAT_EQ (value ("knob7"), 10.0f);
    pumpUntil ([this] { return Access::presetBrowser (e()).getSelector().displayName == "a"; });
    EXPECT_EQ (Access::presetBrowser (e()).getSelector().displayName, "a");
}

TEST_F (PresetBar, SavingAsksForANameAndSaysWhyOneCannotBeUsed)
{
    setValue ("knob7", 75.0f);

    clickControl ("savePresetButton");
    EXPECT_EQ (dialog().getName(), "Save Preset");
    EXPECT_EQ (dialog().getTextEditorContents ("name"), "Default");

    // A name that would leave the User folder: refused, nothing written, and the dialog comes
    // back with what was typed.
    const auto before = snapshotOf (folder());
    type ("../Escaped");
    answer ("Save");
    EXPECT_EQ (dialog().getName(), "Save Preset");
    EXPECT_TRUE (message().contains ("cannot contain \"/\"")) << message();
    answer ("OK");
    EXPECT_EQ (dialog().getTextEditorContents ("name"), "../Escaped");
    EXPECT_EQ (snapshotOf (folder()), before);

    type ("Warm Bus");
    answer ("Save");
    EXPECT_EQ (Access::presetDialog (e()), nullptr);
    EXPECT_EQ (bytesOf (folder().getChildFile ("User/Warm Bus.rcp")), presetText ("Warm Bus", false, "75.0"));
    EXPECT_EQ (currentName(), "Warm Bus");

    // The same name again: nothing is replaced until the user says so.
    setValue ("knob7", 50.0f);
    clickControl ("savePresetButton");
    answer ("Save");
    EXPECT_EQ (dialog().getName(), "Replace Preset");
    EXPECT_EQ (bytesOf (folder().getChildFile ("User/Warm Bus.rcp")), presetText ("Warm Bus", false, "75.0"));
    answer ("Replace");
    EXPECT_EQ (bytesOf (folder().getChildFile ("User/Warm Bus.rcp")), presetText ("Warm Bus", false, "50.0"));

    // Cancel writes nothing.
    const auto after = snapshotOf (folder());
    clickControl ("savePresetButton");
    type ("Never");
    answer ("Cancel");
    EXPECT_EQ (snapshotOf (folder()), after);
}

TEST_F (PresetBar, DeleteRemovesTheFileTheDialogNamed)
{
    // Two presets named "b": the one loaded is the one the dialog names and deletes.
    writeBytes (folder().getChildFile ("b.rcp"), presetText ("b", false, "30.0"));
    clickControl ("nextPresetButton"); // 0 a, 1 b, 2 Default, 3 User/b: from Default to User/b
    ASSERT_EQ (currentName(), "b");
    ASSERT_FLOAT_EQ (value ("knob7"), 20.0f);

    clickControl ("deletePresetButton");
    EXPECT_EQ (dialog().getName(), "Delete Preset");
    EXPECT_EQ (message(), "Delete \"User/b\"?");

    // The host restores another state while the dialog is open: the dialog still means User/b,
    // and the name the host restored stays.
    processor.apvts->state.setProperty ("Current_Selected_Preset", "a", nullptr);
    answer ("Delete");

    EXPECT_FALSE (folder().getChildFile ("User/b.rcp").exists());
    EXPECT_TRUE (folder().getChildFile ("b.rcp").existsAsFile());
    EXPECT_EQ (currentName(), "a");
    pumpUntil ([this] { return Access::presetBrowser (e()).getSelector().displayName == "a"; });
    EXPECT_EQ (Access::presetBrowser (e()).getSelector().displayName, "a");

    // With nothing restored meanwhile the name goes with the file.
    clickControl ("deletePresetButton");
    EXPECT_EQ (message(), "Delete \"a\"?");
    answer ("Delete");
    EXPECT_FALSE (folder().getChildFile ("a.rcp").exists());
    EXPECT_EQ (currentName(), "");
    pumpUntil ([this] { return Access::presetBrowser (e()).getSelector().displayName == "Init"; });
    EXPECT_EQ (Access::presetBrowser (e()).getSelector().displayName, "Init");

    // No current preset: no dialog.
    clickControl ("deletePresetButton");
    DesktopTest::pumpMessages (50);
    EXPECT_EQ (Access::presetDialog (e()), nullptr);

    // A preset that went meanwhile: the delete says so.
    clickControl ("nextPresetButton"); // 0 b, 1 Default
    ASSERT_EQ (currentName(), "b");
    clickControl ("deletePresetButton");
    EXPECT_EQ (message(), "Delete \"b\"?");
    folder().getChildFile ("b.rcp").deleteFile();
    answer ("Delete");
    EXPECT_TRUE (message().contains ("no longer exists")) << message();
    answer ("OK");
}

TEST_F (PresetBar, AFileOfAnotherKindIsRefusedWithAMessageAndChangesNothing)
{
    writeBytes (folder().getChildFile ("User/Another.rcp"), otherKindOfTree);
    setValue ("knob7", 42.0f);

    clickControl ("nextPresetButton"); // 0 a, 1 Default, 2 User/Another, 3 User/b
    EXPECT_EQ (dialog().getName(), "Load Preset");
    EXPECT_TRUE (message().contains ("no LumidorV3 preset")) << message();
    EXPECT_FLOAT_EQ (value ("knob7"), 42.0f);
    EXPECT_EQ (currentName(), "Default");
    answer ("OK");

    // The step goes on from the refused file.
    clickControl ("nextPresetButton");
    EXPECT_EQ (currentName(), "b");
}

TEST_F (PresetBar, ClosingTheEditorWithADialogOrTheMenuOpenIsSafe)
{
    const struct { const char* what; std::function<void()> open; } rows[] {
        { "save dialog", [this] { clickControl ("savePresetButton"); } },
        { "replace dialog", [this]
          {
              clickControl ("savePresetButton");
              type ("b");
              answer ("Save");
          } },
        { "delete dialog", [this] { clickControl ("deletePresetButton"); } },
        { "preset menu", [this]
          {
              auto& selector = Access::presetBrowser (e()).getSelector();
              DesktopTest::click (selector, { 20.0f, 10.0f });
          } },
    };

    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.what);
        editorInWindow = &openInWindow();
        row.open();
        closeWindow();
        DesktopTest::pumpMessages (100);
        EXPECT_TRUE (folder().getChildFile ("User/b.rcp").existsAsFile());
    }
}

namespace
{
    /** A sequence of preset-bar actions, then what the label shows, what one click on the heart
        adds to the favourites and what a confirmed delete removes; for a save over an existing
        preset, also what the replace question says and which file the replace changed. */
    struct SequenceRow
    {
        const char* what;
        // "<", ">", "undo", "redo", "A", "B", "heart" (the heart button), "pick FILE" (the preset
        // menu), "save" (the name proposed, a replace question answered Replace), "restore NAME"
        // (a host restores a state naming NAME), "remove FILE"
        std::vector<std::string> steps;
        const char* label;
        const char* heartWrites; // the favourites entry the click adds; "-" and the entry: the heart shows it
                                 // filled and the click takes it out; "" when nothing may be written
        const char* deleteSays;  // the delete button's message, or "" when it opens no dialog
        const char* deletes;     // the file a confirmed delete removes, or ""
        const char* replaceSays = ""; // the replace question of the save, or "" when none was asked
        const char* replaces = "";    // the one file the confirmed replace changed
    };

    void PrintTo (const SequenceRow& row, std::ostream* os) { *os << row.what; }

    /** Presets in numbering order: 0 Default (written by the store), 1 Foreign (a tree of another
        kind: refused), 2 Take (knob7 11), 3 User/Huge (too large to read), 4 User/NoName (no
        stored name), 5 User/Take (knob7 33). */
    class PresetBarSequence : public PresetBarTest,
                              public ::testing::WithParamInterface<SequenceRow>
    {
    protected:
        void writePresets() override
        {
            writeBytes (folder().getChildFile ("Foreign.rcp"), otherKindOfTree);
            writeBytes (folder().getChildFile ("Take.rcp"), presetWithKnob7 (" Current_Selected_Preset=\"Take\"", 11));
            writeBytes (folder().getChildFile ("User/Huge.rcp"), std::string (2 * 1024 * 1024 + 1, ' '));
            writeBytes (folder().getChildFile ("User/NoName.rcp"), presetWithKnob7 ("", 55));
            writeBytes (folder().getChildFile ("User/Take.rcp"), presetWithKnob7 (" Current_Selected_Preset=\"Take\"", 33));
        }

        void run (const std::string& step)
        {
            const std::map<std::string, const char*> buttons {
                { "<", "previousPresetButton" }, { ">", "nextPresetButton" }, { "undo", "undoButton" },
                { "redo", "redoButton" },        { "A", "stateAButton" },     { "B", "stateBButton" },
                { "heart", "heartButton" },
            };

            if (const auto button = buttons.find (step); button != buttons.end())
            {
                clickControl (button->second);

                // A file that cannot be loaded is reported; the user reads it and goes on.
                if (auto* open = Access::presetDialog (e()); open != nullptr && open->getName() == "Load Preset")
                    answer ("OK");
            }
            else if (step.rfind ("pick ", 0) == 0)
            {
                pickInMenu (folder().getChildFile (step.substr (5)));
            }
            else if (step == "save")
            {
                clickControl ("savePresetButton");
                answer ("Save");

                if (auto* open = Access::presetDialog (e()); open != nullptr && open->getName() == "Replace Preset")
                {
                    replaceQuestion = message();
                    const auto before = snapshotOf (folder());
                    answer ("Replace");

                    for (const auto& [path, bytes] : snapshotOf (folder()))
                        if (before.count (path) == 0 || before.at (path) != bytes)
                            replaced.push_back (path);
                }
            }
            else if (step.rfind ("restore ", 0) == 0)
            {
                auto tree = processor.apvts->copyState();
                tree.setProperty ("Current_Selected_Preset", juce::String (step.substr (8)), nullptr);
                juce::MemoryOutputStream block;
                tree.writeToStream (block);
                processor.setStateInformation (block.getData(), (int) block.getDataSize());
            }
            else if (step.rfind ("remove ", 0) == 0)
            {
                ASSERT_TRUE (folder().getChildFile (step.substr (7)).deleteFile());
            }
            else
            {
                FAIL() << "unknown step " << step;
            }
        }

        /** Opens the preset menu, the category that lists the file, and clicks the file's row. */
        void pickInMenu (const juce::File& file)
        {
            auto& selector = Access::presetBrowser (e()).getSelector();
            DesktopTest::click (selector, { 20.0f, 10.0f });
            DesktopTest::pumpMessages (60);
            ASSERT_TRUE (selector.isMenuOpen());
            auto& menu = *selector.getMenu();

            const auto& categories = menu.categories;
            const auto category = std::find_if (categories.begin(), categories.end(), [&] (const PresetCategory& c)
            {
                return std::find (c.presetFiles.begin(), c.presetFiles.end(), file) != c.presetFiles.end();
            });
            ASSERT_NE (category, categories.end());
            DesktopTest::click (menu, categoryRow ((int) (category - categories.begin())));
            DesktopTest::pumpMessages (30);

            const auto& items = menu.subMenu->getItems();
            const auto item = std::find_if (items.begin(), items.end(), [&] (const auto& i) { return i.file == file; });
            ASSERT_NE (item, items.end());
            // The press picks the preset and closes the menu; the button comes up over the editor.
            const auto row = presetRow ((int) (item - items.begin()));
            const auto at = menu.subMenu->localPointToGlobal (row);
            DesktopTest::click (*menu.subMenu, row);
            DesktopTest::moveMouse (e(), e().getLocalPoint (nullptr, at));
            DesktopTest::pumpMessages (30);
            ASSERT_FALSE (selector.isMenuOpen());
        }

        juce::String label() { return Access::presetBrowser (e()).getSelector().displayName; }

        juce::String replaceQuestion;
        std::vector<std::string> replaced;
    };
}

TEST_P (PresetBarSequence, LabelHeartAndDeleteActOnTheCurrentPresetFile)
{
    const auto& row = GetParam();

    for (const auto& step : row.steps)
    {
        SCOPED_TRACE (step);
        run (step);
        ASSERT_EQ (Access::presetDialog (e()), nullptr);
    }

    pumpUntil ([&] { return label() == row.label; });
    EXPECT_EQ (label(), juce::String (row.label));

    // A save over another preset asked about exactly the file it then changed, which now holds
    // the settings shown.
    EXPECT_EQ (replaceQuestion, juce::String (row.replaceSays));

    if (*row.replaces != 0)
    {
        EXPECT_EQ (replaced, std::vector<std::string> { row.replaces });
        const auto saved = PresetXml::parseTree (folder().getChildFile (row.replaces).loadFileAsString());
        EXPECT_EQ (saved["Current_Selected_Preset"].toString(), juce::String (row.label));
        EXPECT_FLOAT_EQ ((float) saved.getChildWithProperty ("id", "knob7")["value"], value ("knob7"));
    }

    // The heart shows whether the current preset's file is a favourite, and a click adds that
    // file or takes it out, or writes nothing.
    const auto removes = *row.heartWrites == '-';
    const auto entry = std::string (row.heartWrites + (removes ? 1 : 0)) + "\r\n";
    EXPECT_EQ (Access::heart (e()).filled, removes);
    auto expected = snapshotOf (folder());
    clickControl ("heartButton");

    if (removes)
        expected["Favorites.txt"].erase (expected["Favorites.txt"].find (entry), entry.size());
    else if (*row.heartWrites != 0)
        expected["Favorites.txt"] += entry;

    EXPECT_EQ (snapshotOf (folder()), expected);
    EXPECT_EQ (Access::heart (e()).filled, ! removes && *row.heartWrites != 0);

    // The delete dialog names exactly the file a confirmation removes; without one, nothing goes.
    clickControl ("deletePresetButton");

    if (*row.deleteSays == 0)
    {
        DesktopTest::pumpMessages (50);
        EXPECT_EQ (Access::presetDialog (e()), nullptr);
    }
    else
    {
        EXPECT_EQ (message(), juce::String (row.deleteSays));
        const auto asks = dialog().getName() == "Delete Preset" && message().startsWith ("Delete ");
        answer (asks ? "Delete" : "OK");
        EXPECT_EQ (Access::presetDialog (e()), nullptr) << message();
    }

    if (*row.deletes != 0)
        expected.erase (row.deletes);

    EXPECT_EQ (snapshotOf (folder()), expected);
}

INSTANTIATE_TEST_SUITE_P (Rows, PresetBarSequence, ::testing::ValuesIn (std::vector<SequenceRow> {
    { "Default as the store starts",            {},                             "Default", "Default.rcp",     "Delete \"Default\"?",     "Default.rcp" },
    { "a refused step leaves Default current",  { ">" },                        "Default", "Default.rcp",     "Delete \"Default\"?",     "Default.rcp" },
    { "the next step goes on past it",          { ">", ">" },                   "Take",    "Take.rcp",
      "Delete \"Take\" at the top of the presets folder?", "Take.rcp" },
    { "the second of two presets of one name",  { "<" },                        "Take",    "User/Take.rcp",   "Delete \"User/Take\"?",   "User/Take.rcp" },
    { "a preset without a stored name",         { "<", "<" },                   "Init",    "User/NoName.rcp", "Delete \"User/NoName\"?", "User/NoName.rcp" },
    { "an unreadable step leaves it current",   { "<", "<", "<" },              "Init",    "User/NoName.rcp", "Delete \"User/NoName\"?", "User/NoName.rcp" },
    { "the loaded file was deleted meanwhile",  { ">", ">", "remove Take.rcp" }, "Take",   "",
      "The loaded preset's file \"Take\" at the top of the presets folder is no longer there: nothing was deleted.", "" },
    { "a restored name no file carries",        { "restore Elsewhere" },        "Elsewhere", "",
      "The preset \"Elsewhere\" has no file in the presets folder: there is nothing to delete.", "" },
    { "a restored state without a name",        { "restore " },                 "Init",    "",                "",                        "" },

    // Two presets named "Take": whichever way its settings came back, the file shown is the one
    // acted on.
    { "undo back to the second Take",           { "<", ">", "undo" },           "Take",    "User/Take.rcp",   "Delete \"User/Take\"?",   "User/Take.rcp" },
    { "compare slot A back on the second Take", { "<", "B", ">", "A" },         "Take",    "User/Take.rcp",   "Delete \"User/Take\"?",   "User/Take.rcp" },
    { "save over the other Take",               { ">", ">", "save" },           "Take",    "User/Take.rcp",   "Delete \"User/Take\"?",   "User/Take.rcp",
      "The preset \"User/Take\" already exists. Replace it?", "User/Take.rcp" },
    { "a menu pick of the other Take",          { ">", ">", "heart", "pick User/Take.rcp" }, "Take", "User/Take.rcp", "Delete \"User/Take\"?", "User/Take.rcp" },
    { "compare slot A back on the favourite Take", { ">", ">", "heart", "B", "pick User/Take.rcp", "A" }, "Take", "-Take.rcp",
      "Delete \"Take\" at the top of the presets folder?", "Take.rcp" },
    { "redo back to the second Take",           { "<", ">", "undo", "undo", "redo" }, "Take", "User/Take.rcp", "Delete \"User/Take\"?", "User/Take.rcp" },
    { "a restored name two files carry",        { "restore Take" },             "Take",    "Take.rcp",
      "Delete \"Take\" at the top of the presets folder?", "Take.rcp" },
}), [] (const ::testing::TestParamInfo<SequenceRow>& row) { return "row" + std::to_string (row.index); });
