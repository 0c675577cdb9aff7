// The preset bar's dialogs and the keyboard, with real keys and pointer through the X server: the
// save dialog's field takes what is typed, and no key but Escape answers a dialog, wherever the
// keyboard focus is.

#include "EditorTestSupport.h"

#include "PresetTestSupport.h"

using namespace PresetTestSupport;
namespace Input = DesktopTest::RealInput;

namespace
{
    // X key symbols.
    constexpr unsigned long returnKey = 0xff0d, tabKey = 0xff09, escapeKey = 0xff1b, spaceKey = 0x20;

    class PresetDialogKeys : public EditorWindowTest
    {
    protected:
        void SetUp() override
        {
            EditorWindowTest::SetUp();
            if (IsSkipped())
                return;

            writeBytes (folder().getChildFile ("User/Mine.rcp"), presetText ("Mine", false, "20.0"));
            ASSERT_EQ (processor.presetManager->loadPreset (folder().getChildFile ("User/Mine.rcp")),
                       ProcessorPresetManager::LoadResult::loaded);
            setValue ("knob7", 75.0f); // a save or replace would change the file
            openInWindow();
        }

        juce::File folder() const { return processor.presetManager->presetsFolder; }
        juce::String currentName() const { return processor.apvts->state["Current_Selected_Preset"].toString(); }

        /** A real click on a component of a window on the screen. */
        void clickOn (juce::Component& c)
        {
            Input::click (c.localPointToGlobal (c.getLocalBounds().getCentre()));
            DesktopTest::pumpMessages (50);
        }

        void clickOnControl (const char* name) { clickOn (Access::control (*editor, name)); }

        /** The dialog on show, once one is (with this title, when one is given). */
        juce::AlertWindow* openDialog (const juce::String& title = {})
        {
            const auto shown = [this, title]
            {
                auto* dialog = Access::presetDialog (*editor);
                return dialog != nullptr && (title.isEmpty() || dialog->getName() == title) ? dialog : nullptr;
            };
            pumpUntil ([&] { return shown() != nullptr; });
            return shown();
        }

        juce::Component& dialogButton (const juce::String& text)
        {
            for (auto* child : openDialog()->getChildren())
                if (auto* button = dynamic_cast<juce::TextButton*> (child); button != nullptr && button->getButtonText() == text)
                    return *button;
            throw std::runtime_error ("no button " + text.toStdString());
        }

        void press (unsigned long keySymbol)
        {
            Input::key (keySymbol);
            DesktopTest::pumpMessages (60);
        }

        void type (const char* text)
        {
            for (auto* c = text; *c != 0; ++c)
                Input::key ((unsigned long) *c);
            DesktopTest::pumpMessages (60);
        }
    };
}

TEST_F (PresetDialogKeys, NoKeyButEscapeAnswersADialog)
{
    // Each row opens one dialog of the preset bar by the pointer, as the user does.
    const struct { const char* what; const char* title; std::function<void()> open; } rows[] {
        { "save", "Save Preset", [this] { clickOnControl ("savePresetButton"); } },
        { "replace", "Replace Preset", [this]
          {
              clickOnControl ("savePresetButton");
              clickOn (dialogButton ("Save")); // the current name, which has a file
          } },
        { "delete", "Delete Preset", [this] { clickOnControl ("deletePresetButton"); } },
        { "message", "Delete Preset", [this]
          {
              processor.apvts->state.setProperty ("Current_Selected_Preset", "Elsewhere", nullptr);
              clickOnControl ("deletePresetButton");
          } },
    };

    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.what);
        const auto presetsBefore = snapshotOf (folder());
        const auto nameBefore = currentName();

        row.open();
        auto* dialog = openDialog (row.title);
        ASSERT_NE (dialog, nullptr) << "no dialog " << row.title;
        const auto nameShown = currentName();

        // Return and Space, also after Tab has moved the focus on.
        for (auto key : { returnKey, spaceKey, tabKey, returnKey, tabKey, spaceKey, returnKey })
            press (key);

        EXPECT_EQ (Access::presetDialog (*editor), dialog) << "a key answered the dialog";
        EXPECT_EQ (snapshotOf (folder()), presetsBefore);
        EXPECT_EQ (currentName(), nameShown);

        press (escapeKey);
        pumpUntil ([this] { return Access::presetDialog (*editor) == nullptr; });
        EXPECT_EQ (Access::presetDialog (*editor), nullptr) << "Escape closes it";
        EXPECT_EQ (snapshotOf (folder()), presetsBefore);
        EXPECT_EQ (currentName(), nameShown);

        processor.apvts->state.setProperty ("Current_Selected_Preset", nameBefore, nullptr);
    }
}

TEST_F (PresetDialogKeys, SaveDialogTypesIntoItsNameField)
{
    const auto presetsBefore = snapshotOf (folder());
    clickOnControl ("savePresetButton");
    auto* dialog = openDialog();
    ASSERT_NE (dialog, nullptr);
    auto* field = dialog->getTextEditor ("name");
    ASSERT_NE (field, nullptr);

    pumpUntil ([field] { return field->hasKeyboardFocus (false); });
    EXPECT_TRUE (field->hasKeyboardFocus (false));
    EXPECT_EQ (field->getHighlightedText(), "Mine") << "the name is selected, so typing replaces it";

    type ("new");
    pumpUntil ([field] { return field->getText() == "new"; });
    EXPECT_EQ (field->getText(), "new");

    press (returnKey);
    ASSERT_EQ (Access::presetDialog (*editor), dialog) << "Return does not save";
    EXPECT_EQ (field->getText(), "new");
    EXPECT_EQ (snapshotOf (folder()), presetsBefore);

    // The pointer saves what was typed.
    clickOn (dialogButton ("Save"));
    pumpUntil ([this] { return Access::presetDialog (*editor) == nullptr; });
    EXPECT_EQ (Access::presetDialog (*editor), nullptr);
    EXPECT_TRUE (folder().getChildFile ("User/new.rcp").existsAsFile());
    EXPECT_EQ (currentName(), "new");
}
