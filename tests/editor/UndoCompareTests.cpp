// Undo and redo, A/B compare: what records a step, what each step returns to, and the buttons.
// The user's actions are real pointer events on the editor in a window.

#include "EditorTestSupport.h"

#include "GuiTestSupport.h"

#include "presets/ProcessorPresetManager.h"

#include <functional>

namespace
{
    /** What the test looks at after a step: the parameters it changes and the two stacks. */
    struct Look
    {
        // Read from parameters by id in look(): threshold is "knob6", mix is "knob7", sidechain is
        // "filter power" and oversampling is "os".
        float threshold, mix, sidechain, oversampling;
        // Depths of the editor's undo and redo stacks. The sequence test's state() zeroes both, so
        // that Looks stored in its model history compare on the parameters alone.
        size_t undo, redo;

        // Exact float equality: an undo or redo must restore the very values it recorded, not
        // nearby ones.
        bool operator== (const Look& o) const
        {
            return threshold == o.threshold && mix == o.mix && sidechain == o.sidechain && oversampling == o.oversampling
                   && undo == o.undo && redo == o.redo;
        }
    };

    // Lets gtest print a whole Look when an expectation fails, as the stack-depth checks do with
    // "<< now".
    std::ostream& operator<< (std::ostream& os, const Look& l)
    {
        return os << "threshold " << l.threshold << ", mix " << l.mix << ", sidechain " << l.sidechain << ", os "
                  << l.oversampling << ", undo " << l.undo << ", redo " << l.redo;
    }
}

// The undo and redo helpers press the editor's own buttons through clickOn. They therefore go
// through the same pointer path as a user, and a click on a disabled button must do nothing.
class UndoTest : public EditorWindowTest
{
public:
    Look look()
    {
        // The order follows Look's members; the stack depths are read from the editor through
        // Access, not from the model.
        return { value ("knob6"), value ("knob7"), value ("filter power"), value ("os"),
                 Access::undoSteps (*editor), Access::redoSteps (*editor) };
    }

    /** The buttons are enabled exactly as the stacks say. */
    void expectButtonsFollowTheStacks()
    {
        // Enabled exactly when the stack is non-empty, in both directions of the equality.
        EXPECT_EQ (Access::control (*editor, "undoButton").isEnabled(), Access::undoSteps (*editor) > 0);
        EXPECT_EQ (Access::control (*editor, "redoButton").isEnabled(), Access::redoSteps (*editor) > 0);
    }

    void undo() { clickOn ("undoButton"); }
    void redo() { clickOn ("redoButton"); }

    // Set again for each sequence to a preset saved with the mix at 70, which the "load preset"
    // step loads.
    juce::File presetFile;
};

// Each sequence keeps its own model of the history and checks the editor against it after every
// step. The model holds the states behind, the state now and the states ahead. An undo must land
// on the last state behind and push the state it left onto ahead. A redo does the reverse. A
// change records a step and clears ahead. Host automation and a preset load leave the model
// untouched.
TEST_F (UndoTest, UndoAndRedoSequences)
{
    using Steps = std::vector<std::pair<const char*, std::function<void (UndoTest&)>>>;

    // Each sequence starts from a freshly opened editor; after every step the state must be one
    // seen before at the place the history says, and the buttons must follow the stacks.
    const struct { const char* name; Steps steps; } sequences[] {
        { "a switch, then undo and redo", {
            { "click", [] (UndoTest& t) { t.clickOn ("sidechainToggle"); } },
            { "undo", [] (UndoTest& t) { t.undo(); } },
            { "redo", [] (UndoTest& t) { t.redo(); } },
        } },
        { "two knob gestures undone one by one, then redone", {
            { "drag", [] (UndoTest& t) { t.dragKnob ("thresholdKnob", 40.0f); } },
            { "drag", [] (UndoTest& t) { t.dragKnob ("thresholdKnob", 30.0f); } },
            { "undo", [] (UndoTest& t) { t.undo(); } },
            { "undo", [] (UndoTest& t) { t.undo(); } },
            { "redo", [] (UndoTest& t) { t.redo(); } },
            { "redo", [] (UndoTest& t) { t.redo(); } },
        } },
        { "a double-click reset, a choice in the box, and a switch, all undone", {
            { "drag", [] (UndoTest& t) { t.dragKnob ("mixKnob", 50.0f); } },
            { "double-click", [] (UndoTest& t) { t.doubleClick ("mixKnob"); } },
            { "next in the box", [] (UndoTest& t) { t.stepOversampling (1); } },
            { "click", [] (UndoTest& t) { t.clickOn ("sidechainToggle"); } },
            { "undo", [] (UndoTest& t) { t.undo(); } },
            { "undo", [] (UndoTest& t) { t.undo(); } },
            { "undo", [] (UndoTest& t) { t.undo(); } },
            { "undo", [] (UndoTest& t) { t.undo(); } },
        } },
        { "a recording after undo empties redo", {
            { "click", [] (UndoTest& t) { t.clickOn ("sidechainToggle"); } },
            { "drag", [] (UndoTest& t) { t.dragKnob ("thresholdKnob", 40.0f); } },
            { "undo", [] (UndoTest& t) { t.undo(); } },
            { "next in the box", [] (UndoTest& t) { t.stepOversampling (1); } },
            { "undo", [] (UndoTest& t) { t.undo(); } },
        } },
        { "host automation and a preset load record nothing and keep redo", {
            { "drag", [] (UndoTest& t) { t.dragKnob ("thresholdKnob", 40.0f); } },
            { "click", [] (UndoTest& t) { t.clickOn ("sidechainToggle"); } },
            { "undo", [] (UndoTest& t) { t.undo(); } },
            { "automate", [] (UndoTest& t) { t.automate ("knob7", 40.0f); } },
            { "load preset", [] (UndoTest& t) { t.processor.presetManager->loadPresetFile (t.presetFile); DesktopTest::pumpMessages (10); } },
            { "redo", [] (UndoTest& t) { t.redo(); } },
        } },
        { "a press on a knob that changes nothing records nothing", {
            { "press", [] (UndoTest& t) { t.dragKnob ("thresholdKnob", 0.0f); } },
            { "click", [] (UndoTest& t) { t.clickOn ("sidechainToggle"); } },
            { "undo", [] (UndoTest& t) { t.undo(); } },
        } },
    };

    // Every sequence sets the parameters, saves the preset and opens a new window. No sequence
    // sees another's history.
    for (const auto& sequence : sequences)
    {
        SCOPED_TRACE (sequence.name);

        // A preset to load: the defaults with the mix at 70.
        setValue ("knob7", 70.0f);
        // Saved while "knob7" is 70 and before the loop below resets it, so loading this preset
        // moves the mix away from its default.
        presetFile = home.root.getChildFile ("mix70.rcp");
        ASSERT_TRUE (processor.presetManager->savePresetInternal (presetFile));
        // Returns the four parameters that Look reads to their defaults. getDefaultValue is
        // normalised, so convertFrom0to1 turns it into the plain value that setValue takes.
        for (const char* id : { "knob6", "knob7", "filter power", "os" })
            setValue (id, processor.apvts->getParameter (id)->convertFrom0to1 (processor.apvts->getParameter (id)->getDefaultValue()));

        // Opened only after the parameters are set, so whatever the editor does to show these
        // values must not count as a step.
        openInWindow();
        expectButtonsFollowTheStacks();
        EXPECT_EQ (look().undo + look().redo, 0u) << "opening records nothing";

        // History as the user sees it: the states behind, the one now, the ones ahead.
        auto state = [this] { auto l = look(); l.undo = l.redo = 0; return l; };
        std::vector<Look> behind, ahead;
        auto now = state();

        for (const auto& [what, step] : sequence.steps)
        {
            SCOPED_TRACE (what);
            // Kept so that an undo can push the state it left onto ahead, and a change can push it
            // onto behind.
            const auto before = now;
            step (*this);
            now = state();

            const juce::String name (what);
            // The step's name alone tells the model which rule to apply.
            if (name == "undo")
            {
                // ASSERT, because an undo with nothing behind means the sequence itself is wrong.
                // The rest of this sequence is skipped.
                ASSERT_FALSE (behind.empty());
                EXPECT_EQ (now, behind.back()) << "back to the state from just before the change";
                ahead.push_back (before);
                behind.pop_back();
            }
            else if (name == "redo")
            {
                // As with undo, a redo with nothing ahead stops the sequence.
                ASSERT_FALSE (ahead.empty());
                EXPECT_EQ (now, ahead.back());
                behind.push_back (before);
                ahead.pop_back();
            }
            else if (name == "automate" || name == "load preset")
            {
                // Follow-up updates: no step, redo kept.
            }
            else if (! (now == before))
            {
                behind.push_back (before);
                ahead.clear();
            }

            // On a mismatch, "<< now" prints the state the step reached.
            EXPECT_EQ (Access::undoSteps (*editor), behind.size()) << now;
            EXPECT_EQ (Access::redoSteps (*editor), ahead.size()) << now;
            expectButtonsFollowTheStacks();
        }

        // Closed so that the next sequence opens a new editor with empty stacks.
        closeWindow();
    }
}

// The history holds fifteen steps. The sixteenth recording pushes out the oldest, so the very
// first drag can no longer be undone.
TEST_F (UndoTest, SixteenRecordingsKeepTheLatestFifteen)
{
    auto& e = openInWindow();
    // values[0] is the value on opening. values[k] is the value after drag k, for k = 1..16.
    std::vector<float> values { value ("knob6") };

    for (int i = 0; i < 16; ++i)
    {
        // Alternate drags of +12 and -5 keep the knob moving. A drag that changed nothing would
        // not be recorded, and the ASSERT below catches that.
        dragKnob ("thresholdKnob", i % 2 == 0 ? 12.0f : -5.0f);
        values.push_back (value ("knob6"));
        ASSERT_NE (values.back(), values[values.size() - 2]) << "each drag changes the value";
    }

    EXPECT_EQ (Access::undoSteps (e), 15u);

    // Undo number 16 - i returns to values[i]. The first undo lands on values[15], the value
    // before drag 16; the fifteenth lands on values[1].
    for (int i = 15; i >= 1; --i)
    {
        undo();
        EXPECT_EQ (value ("knob6"), values[(size_t) i]) << i;
    }

    EXPECT_EQ (Access::undoSteps (e), 0u);
    EXPECT_EQ (Access::redoSteps (e), 15u);
    // Reaching values[0] would take undoing drag 1, which was dropped.
    EXPECT_NE (value ("knob6"), values[0]) << "the oldest step was dropped";
    expectButtonsFollowTheStacks();

    // The sixteenth undo finds an empty stack. The disabled button ignores the click, and the
    // value stays at values[1].
    undo(); // disabled: nothing
    EXPECT_EQ (value ("knob6"), values[1]);
}

TEST_F (UndoTest, OpeningRecordsNothingWhateverTheValues)
{
    // Several parameters are set away from their defaults, including ones that Look does not
    // watch.
    setValue ("filter power", 1.0f);
    setValue ("comp power", 1.0f);
    setValue ("os", 3.0f);
    setValue ("knob6", 17.0f);

    auto& e = openInWindow();
    // Pumps the message loop so that any queued updates from opening run before the stacks are
    // read. None of them may record a step.
    DesktopTest::pumpMessages (50);
    EXPECT_EQ (Access::undoSteps (e), 0u);
    EXPECT_EQ (Access::redoSteps (e), 0u);
    EXPECT_FALSE (Access::control (e, "undoButton").isEnabled());
    EXPECT_FALSE (Access::control (e, "redoButton").isEnabled());
}

// Undo sets the switch and the oversampling box from the restored state. That following must
// record nothing, or the redo stack would be cleared and hold fewer than two steps.
TEST_F (UndoTest, AnUndoThatFlipsASwitchKeepsRedo)
{
    auto& e = openInWindow();
    clickOn ("compLimitToggle");
    stepOversampling (1);
    undo();
    // The first undo takes back the box step; the second takes back the toggle, which turned "comp
    // power" on.
    EXPECT_EQ (value ("os"), 0.0f);
    undo();
    EXPECT_EQ (value ("comp power"), 0.0f);
    EXPECT_EQ (Access::redoSteps (e), 2u) << "the switch and the box following the state record nothing";
    redo();
    redo();
    // Two redos bring back both changes in order, so the redo stack was kept whole.
    EXPECT_EQ (value ("comp power"), 1.0f);
    EXPECT_EQ (value ("os"), 1.0f);
}

TEST_F (UndoTest, ABSequences)
{
    auto& e = openInWindow();
    // Moves the pointer to an empty spot of the panel before painting, so hover does not change
    // the image of the A button.
    const auto slotButton = [&]
    {
        DesktopTest::moveMouse (e, emptyPanelPoint (e));
        return paintToImage (Access::control (e, "stateAButton"));
    };
    // Painted while A is active, as the reference for the comparison after the switch to B.
    const auto whileActive = slotButton();

    // The first switch to B keeps the settings.
    dragKnob ("thresholdKnob", 40.0f);
    const float onA = value ("knob6");
    clickOn ("stateBButton");
    EXPECT_FALSE (Access::isOnStateA (e));
    EXPECT_EQ (value ("knob6"), onA);
    // The single step is the drag from before the switch.
    EXPECT_EQ (Access::undoSteps (e), 1u) << "switching records nothing";
    EXPECT_TRUE (imagesEqual (slotButton(), whileActive)) << "the buttons look the same whichever slot is active";

    // A change on B, back to A: A's settings; to B again: B's.
    clickOn ("sidechainToggle");
    dragKnob ("thresholdKnob", -20.0f);
    const float onB = value ("knob6");
    clickOn ("stateAButton");
    EXPECT_EQ (value ("knob6"), onA);
    // The sidechain click was made on B, so A still has "filter power" off.
    EXPECT_EQ (value ("filter power"), 0.0f);
    // Clicking the slot already active must neither reload it nor lose changes.
    clickOn ("stateAButton"); // already on A: nothing
    EXPECT_EQ (value ("knob6"), onA);
    clickOn ("stateBButton");
    EXPECT_EQ (value ("knob6"), onB);
    EXPECT_EQ (value ("filter power"), 1.0f);

    // A change made just before switching is kept in the slot left: by the user, and by the host.
    dragKnob ("mixKnob", 30.0f);
    const float mixOnB = value ("knob7");
    // A 5 ms pause separates the change from the switch. Even a change this recent must be stored
    // in the slot being left.
    juce::Thread::sleep (5);
    clickOn ("stateAButton");
    // A host change on A, followed at once by a switch to B, must still be found on A when the
    // test returns to it.
    automate ("knob2", 3.0f);
    juce::Thread::sleep (5);
    clickOn ("stateBButton");
    EXPECT_EQ (value ("knob7"), mixOnB);
    clickOn ("stateAButton");
    EXPECT_EQ (value ("knob2"), 3.0f);

    // Undo after a switch stays on the slot switched to: it returns to the state just after the
    // switch, not to one from the other slot.
    clickOn ("stateBButton");
    // The state of B just after the switch, which the undo below must return to.
    const auto justAfterSwitch = std::make_tuple (value ("knob6"), value ("knob7"), value ("filter power"));
    clickOn ("autoGainToggle");
    // Undoes the auto-gain click only. It must not reach back to any state recorded on A before
    // the switch.
    undo();
    EXPECT_EQ (std::make_tuple (value ("knob6"), value ("knob7"), value ("filter power")), justAfterSwitch);
    // "drive power" is the parameter this check reads for the undone auto-gain click.
    EXPECT_EQ (value ("drive power"), 0.0f);
}

TEST_F (EditorTest, IconButtonsAreWhiteWhenEnabledAndGreyWhenNot)
{
    UndoIconButton undo;
    RedoIconButton redo;

    // The same checks run for both buttons through their SvgIconButton base.
    for (SvgIconButton* b : { static_cast<SvgIconButton*> (&undo), static_cast<SvgIconButton*> (&redo) })
    {
        b->setSize (22, 22);
        ASSERT_NE (b->icon, nullptr);

        // Takes the most opaque pixel as the ink colour, since antialiased edges are partly
        // transparent. The search starts from a default Colour, whose alpha is 0.
        const auto brightestInk = [&]
        {
            const auto image = paintToImage (*b);
            juce::Colour brightest;
            for (int y = 0; y < 22; ++y)
                for (int x = 0; x < 22; ++x)
                    if (image.getPixelAt (x, y).getAlpha() > brightest.getAlpha())
                        brightest = image.getPixelAt (x, y);
            return brightest;
        };

        // Hovered is set before both paints, so a hover colour cannot be mistaken for the enabled
        // or disabled colour.
        b->hovered = true;
        const auto enabled = brightestInk();
        EXPECT_TRUE (coloursNear (enabled, juce::Colours::white, 8)) << enabled.toString();

        b->setEnabled (false); // grey at 0.7, even when hovered
        const auto disabled = brightestInk();
        // Expects alpha 0.7 * 255 = 178.5, within 4.
        EXPECT_NEAR (disabled.getAlpha(), 0.7 * 255, 4);
        // The colour is compared at full alpha, so the grey is checked apart from its
        // transparency.
        EXPECT_TRUE (coloursNear (disabled.withAlpha ((juce::uint8) 255), juce::Colour (0xff666666), 8)) << disabled.toString();
    }
}
