// The preset bar in the real editor, driven by pointer events on the virtual display: the heart,
// previous and next (with their undo steps), the save and delete dialogs, what the user is told
// when something cannot be done, and closing the editor while a dialog or the menu is open.

#include "EditorTestSupport.h"

#include "PresetTestSupport.h"
#include "presets/PresetListing.h"

using namespace PresetTestSupport;

namespace
{
    class PresetBar : public EditorWindowTest
    {
    protected:
        void SetUp() override
        {
            EditorWindowTest::SetUp();
            if (IsSkipped())
                return;

            writeBytes (folder().getChildFile ("a.rcp"), presetText ("a", false, "10.0"));
            writeBytes (folder().getChildFile ("User/b.rcp"), presetText ("b", false, "20.0"));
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

    // The host restores another state while the dialog is open: the dialog still means User/b.
    processor.apvts->state.setProperty ("Current_Selected_Preset", "a", nullptr);
    answer ("Delete");

    EXPECT_FALSE (folder().getChildFile ("User/b.rcp").exists());
    EXPECT_TRUE (folder().getChildFile ("b.rcp").existsAsFile());
    EXPECT_EQ (currentName(), "");
    pumpUntil ([this] { return Access::presetBrowser (e()).getSelector().displayName == "Init"; });
    EXPECT_EQ (Access::presetBrowser (e()).getSelector().displayName, "Init");

    // No current preset: no dialog.
    clickControl ("deletePresetButton");
    DesktopTest::pumpMessages (50);
    EXPECT_EQ (Access::presetDialog (e()), nullptr);

    // A preset that went meanwhile: the delete says so.
    clickControl ("nextPresetButton");
    ASSERT_EQ (currentName(), "a");
    clickControl ("deletePresetButton");
    EXPECT_EQ (message(), "Delete \"a\"?");
    folder().getChildFile ("a.rcp").deleteFile();
    answer ("Delete");
    EXPECT_TRUE (message().contains ("no longer exists")) << message();
    answer ("OK");
}

TEST_F (PresetBar, AFileOfAnotherKindIsRefusedWithAMessageAndChangesNothing)
{
    writeBytes (folder().getChildFile ("User/Another.rcp"),
                "<?xml version=\"1.0\"?>\r\n<Settings><PARAM id=\"knob7\" value=\"99\"/></Settings>\r\n");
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
