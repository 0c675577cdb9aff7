// The window: sizes and the resize corner, the switches, what repaints, closing it in any state.

#include "EditorTestSupport.h"

#include "GuiTestSupport.h"

#include <random>

using DesktopTest::click;
using DesktopTest::pressAndRelease;

namespace
{
    /** Every repaint request of a component reaches its cached image first: this one counts them. */
    struct RepaintRequests : juce::CachedComponentImage
    {
        // Draws nothing, so a component carrying this image shows nothing on screen; the tests
        // only read count.
        void paint (juce::Graphics&) override {}
        // Counts a request for the whole component, such as a plain repaint().
        bool invalidateAll() override { ++count; return false; }
        // Counts a request for part of the component, so partial repaints are counted the same as
        // whole ones.
        bool invalidate (const juce::Rectangle<int>&) override { ++count; return false; }
        void releaseResources() override {}
        int count = 0;
    };
}

// The design size is 380 by 688, and the allowed scale runs from 0.5 to 1.5 of it.
TEST_F (EditorTest, ResizingKeepsTheAspectWithinHalfToOneAndAHalfTimesTheDesign)
{
    auto& e = open();
    EXPECT_EQ (e.getWidth(), 380);
    EXPECT_EQ (e.getHeight(), 688);

    // Oversized requests clamp to 1.5 times the design (570 by 1032, from 1.5 × 380 and 1.5 ×
    // 688), tiny ones to half (190 by 344), and sizes already in the aspect and range, such as
    // 0.75 scale at 285 by 516, pass through unchanged.
    const struct { juce::Rectangle<int> asked; int width, height; } rows[] {
        { { 0, 0, 2000, 2000 }, 570, 1032 },
        { { 0, 0, 50, 50 }, 190, 344 },
        { { 0, 0, 570, 1032 }, 570, 1032 },
        { { 0, 0, 285, 516 }, 285, 516 },
    };

    for (const auto& row : rows)
    {
        e.setBoundsConstrained (row.asked);
        EXPECT_EQ (e.getWidth(), row.width) << row.asked.toString();
        EXPECT_EQ (e.getHeight(), row.height) << row.asked.toString();
    }

    // Each request is twice as tall as it is wide, taller than the design's ratio of about 1.81,
    // so the width has to be corrected to keep the aspect; widths 190, 197, ... run up to the
    // largest step that is not over 570.
    for (int width = 190; width <= 570; width += 7)
    {
        e.setBoundsConstrained ({ 0, 0, width, 2 * width });
        EXPECT_NEAR ((double) e.getWidth() / e.getHeight(), 380.0 / 688.0, 0.005) << width;
        EXPECT_GE (e.getWidth(), 190);
        EXPECT_LE (e.getWidth(), 570);
    }
}

TEST_F (EditorWindowTest, ResizeCornerDragsTheWindowInItsAspect)
{
    auto& e = openInWindow();
    // Four pixels inside the bottom-right corner of the 380 by 688 window, where the resize corner
    // sits.
    const juce::Point<float> corner (376.0f, 684.0f);
    pressAndRelease (e, corner, corner + juce::Point<float> (95.0f, 40.0f));
    EXPECT_GT (e.getWidth(), 380);
    EXPECT_LE (e.getWidth(), 570);
    EXPECT_NEAR ((double) e.getWidth() / e.getHeight(), 380.0 / 688.0, 0.005);

    // Every child keeps its design bounds and is scaled by the window's one ratio.
    for (auto* child : e.getChildren())
        if (dynamic_cast<juce::ResizableCornerComponent*> (child) == nullptr)
        {
            // The resize corner is excluded because it is not scaled like the panel's other
            // children.
            EXPECT_EQ (child->getTransform(), juce::AffineTransform::scale (e.getScale())) << child->getName();
        }
}

TEST_F (EditorWindowTest, SwitchesShowTheirParameterAndAClickFlipsIt)
{
    // The width and height are those of one half of the toggle's state image, which holds the off
    // picture on the left and the on picture on the right.
    const struct { const char* toggle; const char* parameter; int width, height; } rows[] {
        { "sidechainToggle", "filter power", 41, 64 },
        { "autoGainToggle", "drive power", 55, 31 },
        { "compLimitToggle", "comp power", 108, 46 },
    };

    auto& e = openInWindow();

    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.toggle);
        auto& toggle = dynamic_cast<Retrotogglebutton&> (Access::control (e, row.toggle));
        const auto image = toggle.stateImage;
        ASSERT_EQ (image.getWidth(), 2 * row.width);
        ASSERT_EQ (image.getHeight(), row.height);

        // Selects the right half for on and the left half for off.
        const auto half = [&] (bool on) { return image.getClippedImage ({ on ? row.width : 0, 0, row.width, row.height }); };

        // Starting from off, three clicks give on, off, on, so each direction is checked along
        // with the return to on.
        for (const bool expectedOn : { true, false, true })
        {
            click (e, centreOf (toggle));
            EXPECT_EQ (value (row.parameter), expectedOn ? 1.0f : 0.0f);
            EXPECT_EQ (toggle.getToggleState(), expectedOn);
            EXPECT_TRUE (imagesEqual (paintToImage (toggle), half (expectedOn)));
        }
    }
}

TEST (FilmStripRepaints, OnlyWhenTheValueSelectsAnotherFrame)
{

    // The strip reads its value straight from this atomic, as it would from the processor.
    std::atomic<float> value { 0.5f };
    FilmStripComponent strip (&value, 1.0f);
    strip.setSize (40, 40);
    strip.setStrip (juce::ImageCache::getFromMemory (BinaryData::gainReductionNeedleStrip,
                                                     BinaryData::gainReductionNeedleStripSize), 96);
    strip.setVisible (true);
    auto* requests = new RepaintRequests();
    strip.setCachedComponentImage (requests);

    const auto ticks = [&] (int n) { for (int i = 0; i < n; ++i) strip.refresh(); };
    // The baseline leaves out any requests made while the strip was being set up.
    const int setUp = requests->count;
    const auto newRequests = [&] { return requests->count - setUp; };

    ticks (1);
    EXPECT_EQ (newRequests(), 1) << "nothing painted yet";
    // Painting puts the selected frame on screen, so from now on only a change of frame should ask
    // for another paint.
    paintToImage (strip);

    ticks (30); // a second of steady readings
    EXPECT_EQ (newRequests(), 1);

    // 0.2 / 96 is a fifth of one frame's share of the 0 to 1 range: 0.5 × 96 = 48 becomes 48.2,
    // which is still frame 48.
    value = 0.5f + 0.2f / 96.0f; // the same frame
    ticks (30);
    EXPECT_EQ (newRequests(), 1);

    // 0.75 × 96 = 72, which is a different frame from 48.
    value = 0.75f; // another frame: one request, and none once it is on screen
    ticks (1);
    EXPECT_EQ (newRequests(), 2);
    paintToImage (strip);
    ticks (30);
    EXPECT_EQ (newRequests(), 2);

    // The counter is detached before the strip is destroyed.
    strip.setCachedComponentImage (nullptr);
}

TEST_F (EditorTest, NeedleAndMetersFollowOneTimer)
{

    auto& e = open();
    std::vector<juce::Component*> displays { &Access::control (e, "gainReductionMeter"), &Access::control (e, "inputMeter"),
                                             &Access::control (e, "outputMeter") };
    // The input and output meters each hold film-strip bars, and these are checked along with the
    // three meters themselves.
    for (auto* meter : { displays[1], displays[2] })
        for (auto* bar : meter->getChildren())
            if (dynamic_cast<FilmStripComponent*> (bar) != nullptr)
                displays.push_back (bar);

    // The three meters plus eight bars found inside them.
    ASSERT_EQ (displays.size(), 11u);
    for (auto* display : displays)
        EXPECT_EQ (dynamic_cast<juce::Timer*> (display), nullptr) << "no timer of its own";

    // The editor's one timer still brings a new reading to the screen.
    auto& needle = *displays[0];
    // Painting once first means the needle's current frame is already on screen, so any request
    // after this comes from the new reading.
    paintToImage (e);
    auto* requests = new RepaintRequests();
    needle.setCachedComponentImage (requests);
    const int before = requests->count;
    // Only the processor's value changes here; the editor's timer has to notice it and ask the
    // needle to repaint.
    processor.gainReductionNeedle = 0.9f;
    pumpUntil ([&] { return requests->count > before; }, 2000);
    EXPECT_GT (requests->count, before);
    needle.setCachedComponentImage (nullptr);
}

TEST_F (EditorWindowTest, ClosingInAnyStateLeavesNothingBehind)
{
    // The fixed seed makes the random widths, and so any failure, repeat from run to run.
    std::mt19937 random (7);

    for (int round = 0; round < 24; ++round)
    {
        SCOPED_TRACE (round);
        auto& e = openInWindow();
        // The width falls between 190 and 570, and the height follows the design aspect; for
        // example, a width of 380 gives 688.
        const int width = 190 + (int) (random() % 381);
        e.setSize (width, juce::roundToInt (width * 688.0 / 380.0));

        // Each of the four open states comes up in six of the 24 rounds.
        switch (round % 4)
        {
            case 0: dynamic_cast<juce::ComboBox&> (Access::control (e, "oversamplingBox")).showPopup(); break;
            case 1: e.showAboutDialog(); break;
            case 2: DesktopTest::moveMouse (e, centreOf (Access::control (e, "thresholdKnob"))); break; // a bubble fading in
            case 3: e.toggleBypass(); break;
            default: break;
        }

        // Pending messages run once with the state open and again after closing, so anything
        // queued for the gone editor is delivered too.
        DesktopTest::pumpMessages (20);
        closeWindow();
        DesktopTest::pumpMessages (20);
    }

    // Undoes the bypass that case 3 may have left behind, so later code sees the processor
    // unbypassed.
    processor.bypassed = false;
}

namespace
{
    /** Counts the change gestures of every parameter, as a host's listener hears them. */
    struct GestureCounter : juce::AudioProcessorParameter::Listener
    {
        explicit GestureCounter (juce::AudioProcessor& p) : processor (p)
        {
            for (auto* parameter : processor.getParameters())
                parameter->addListener (this);
        }

        ~GestureCounter() override
        {
            for (auto* parameter : processor.getParameters())
                parameter->removeListener (this);
        }

        void parameterValueChanged (int, float) override {}
        // The count goes to the parameter's index, into begins or ends according to whether the
        // gesture is starting.
        void parameterGestureChanged (int index, bool starting) override { ++(starting ? begins : ends)[index]; }

        int total (const std::map<int, int>& counts) const
        {
            int sum = 0;
            for (const auto& [index, count] : counts)
                sum += count;
            return sum;
        }

        juce::AudioProcessor& processor;
        std::map<int, int> begins, ends;
    };
}

TEST_F (EditorWindowTest, ClosingMidGestureEndsEveryGestureItBegan)
{
    namespace Input = DesktopTest::RealInput;

    // What the pointer is doing when the window closes (real input through the X server): held
    // down on a control, dragged some way or not at all.
    const struct { const char* control; int dragUp; bool begins; } rows[] {
        { "thresholdKnob", 40, true },
        { "sidechainFreqKnob", 15, true },
        { "lowCutKnob", 0, true },   // pressed, not moved yet
        { "sidechainToggle", 0, false },
        { "compLimitToggle", 10, false },
        { "oversamplingBox", 0, false }, // its list open
    };

    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.control);
        GestureCounter gestures (processor);
        auto& e = openInWindow();
        // Moving the pointer to an empty spot first clears any hover or press state left over from
        // the previous row.
        DesktopTest::moveMouse (e, emptyPanelPoint (e)); // the pointer's state starts clean
        auto& control = Access::control (e, row.control);
        // Real input through the X server needs screen coordinates, so the control's centre is
        // converted to global ones.
        const auto from = e.localPointToGlobal (centreOf (control)).roundToInt();

        Input::moveTo (from);
        Input::press();
        DesktopTest::pumpMessages (30);
        // The pointer moves up in 5-pixel steps; a dragUp of 15 gives moves of 5, 10 and 15, and 0
        // gives none.
        for (int moved = 5; moved <= row.dragUp; moved += 5)
        {
            Input::moveTo (from - juce::Point<int> (0, moved));
            DesktopTest::pumpMessages (10);
        }
        // For a row that begins a gesture, the loop waits until one arrives; otherwise it waits a
        // fixed time so that a gesture begun by mistake could still show up.
        if (row.begins)
            pumpUntil ([&] { return gestures.total (gestures.begins) > 0; });
        else
            DesktopTest::pumpMessages (50);
        EXPECT_EQ (gestures.total (gestures.begins) > 0, row.begins);

        // The window closes while the button is still held down, and only then is the button
        // released.
        closeWindow();
        Input::release();
        DesktopTest::pumpMessages (50);

        // Comparing the two maps checks each parameter separately, not only the totals.
        EXPECT_EQ (gestures.begins, gestures.ends) << "every gesture begun is ended";

        // The framework never hears of that release (its window had gone) and would take the next
        // move for a drag: tell it, for the next row and the next test.
        juce::ModifierKeys::currentModifiers = juce::ModifierKeys::currentModifiers.withoutMouseButtons();
    }
}
