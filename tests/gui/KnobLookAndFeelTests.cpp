/*
 * Checks the film-strip knob look-and-feels: FilmStripKnob::frameIndex turns a slider value into a
 * frame of a vertical image strip, and each look-and-feel paints that frame unscaled into the
 * top-left corner of a rotary slider. The painting tests build sliders with makeKnob, render them
 * with paintToImage and compare every pixel through expectFrameAtTopLeft. Each slider points at a
 * look-and-feel on the stack, so the pointer is set back to null before that look-and-feel goes
 * out of scope.
 */
#include <gtest/gtest.h>

#include "GuiTestSupport.h"

#include "lookandfeel/KnobLookAndFeels.h"

#include <cmath>
#include <limits>

namespace
{
    struct FrameCase
    {
        const char* knob;
        double minimum, maximum, value;
        int frame;
    };

    /** Linear position in the range times 126, rounded up. */
    const FrameCase frameCases[] {
        { "mix",           0.0,   100.0, 0.0,   0 },
        { "mix",           0.0,   100.0, 1.0,   2 },
        { "mix",           0.0,   100.0, 50.0,  63 },
        { "mix",           0.0,   100.0, 99.0,  125 },
        { "mix",           0.0,   100.0, 100.0, 126 },
        { "sidechainGain", 0.0,   4.0,   1.5,   48 },
        { "inputGain",     -24.0, 24.0,  0.0,   63 },
        { "sidechainFreq", 20.0,  200.0, 60.0,  28 },   // skewed range: the linear position counts
        { "threshold",     0.0,   30.0,  0.001, 1 },
        { "threshold",     0.0,   30.0,  30.0,  126 },
        { "lowCut",        20.0,  100.0, 20.0,  0 },
        // Outside the range, an empty range, not a number: still a frame of the strip.
        { "outside",       0.0,   1.0,   -0.5,  0 },
        { "outside",       0.0,   1.0,   1.5,   126 },
        { "empty range",   1.0,   1.0,   1.0,   0 },
        { "not a number",  0.0,   1.0,   std::numeric_limits<double>::quiet_NaN(), 0 },
    };

    std::unique_ptr<juce::Slider> makeKnob (juce::LookAndFeel& lookAndFeel, double minimum, double maximum, double value,
                                            double skew = 1.0)
    {
        auto knob = std::make_unique<juce::Slider> (juce::Slider::RotaryVerticalDrag, juce::Slider::NoTextBox);
        knob->setRange (minimum, maximum);
        // Skew 1.0 keeps the range linear; only the skewed-range test passes another factor.
        knob->setSkewFactor (skew);
        knob->setValue (value, juce::dontSendNotification);
        knob->setLookAndFeel (&lookAndFeel);
        return knob;
    }

    /** Every pixel in the frame-sized top-left corner is the strip's frame; the rest is untouched. */
    void expectFrameAtTopLeft (const juce::Image& painted, const juce::Image& strip, int frameWidth, int frameHeight, int frame)
    {
        // ASSERT_EQ in this void helper returns from it at the first wrong pixel, so a failure
        // reports one position.
        for (int y = 0; y < painted.getHeight(); ++y)
            for (int x = 0; x < painted.getWidth(); ++x)
            {
                // Frame k begins at row k * frameHeight of the strip. Outside the frame-sized
                // corner only a fully transparent pixel passes, so a frame stretched to the knob's
                // bounds would fail.
                const auto expected = (x < frameWidth && y < frameHeight) ? strip.getPixelAt (x, frame * frameHeight + y)
                                                                          : juce::Colour();
                ASSERT_EQ (painted.getPixelAt (x, y).getARGB(), expected.getARGB()) << "at " << x << ", " << y;
            }
    }

    template <typename LookAndFeelType>
    void checkDrawsItsFrame (double minimum, double maximum, double valueA, double valueB)
    {
        LookAndFeelType lookAndFeel;
        ASSERT_TRUE (lookAndFeel.knobStrip.isValid());
        const int w = LookAndFeelType::frameWidth, h = LookAndFeelType::frameHeight;
        ASSERT_EQ (lookAndFeel.knobStrip.getWidth(), w);
        // The strip is exactly one frame wide and FilmStripKnob::numFrames frames tall.
        ASSERT_EQ (lookAndFeel.knobStrip.getHeight(), h * FilmStripKnob::numFrames);

        // Two knobs share the look-and-feel; each is larger than a frame.
        auto a = makeKnob (lookAndFeel, minimum, maximum, valueA);
        auto b = makeKnob (lookAndFeel, minimum, maximum, valueB);
        // Two sizes, both larger than a frame, show that the frame keeps its natural size whatever
        // the bounds.
        a->setBounds (0, 0, w + 17, h + 9);
        b->setBounds (0, 0, w * 2, h * 2);

        expectFrameAtTopLeft (paintToImage (*a), lookAndFeel.knobStrip, w, h, FilmStripKnob::frameIndex (valueA, minimum, maximum));
        expectFrameAtTopLeft (paintToImage (*b), lookAndFeel.knobStrip, w, h, FilmStripKnob::frameIndex (valueB, minimum, maximum));

        a->setLookAndFeel (nullptr);
        b->setLookAndFeel (nullptr);
    }
}

TEST (FilmStripKnob, FrameIsTheLinearPositionRoundedUp)
{
    // Worked example: sidechainGain 1.5 in 0..4 is 0.375 of the range, and 0.375 * 126 = 47.25
    // rounds up to 48. Threshold 0.001 in 0..30 gives 0.0042, which rounds up to 1.
    for (auto& c : frameCases)
        EXPECT_EQ (FilmStripKnob::frameIndex (c.value, c.minimum, c.maximum), c.frame)
            << c.knob << " at " << c.value;
}

TEST (FilmStripKnob, EachLookAndFeelDrawsItsFrameAtNaturalSizeInTheTopLeftCorner)
{
    // Expected frames: 2 and 126 here, 0 and 63 for the second type, 1 and 55 for the third (13 /
    // 30 * 126 = 54.6, rounded up).
    checkDrawsItsFrame<CustomLookAndFeel> (0.0, 100.0, 1.0, 100.0);
    checkDrawsItsFrame<CustomLookAndFeel2> (20.0, 100.0, 20.0, 60.0);
    checkDrawsItsFrame<CustomLookAndFeel3> (0.0, 30.0, 0.001, 13.0);
}

TEST (FilmStripKnob, SkewedRangeShowsTheFrameOfTheLinearPosition)
{
    CustomLookAndFeel lookAndFeel;
    // Skew 0.5 bends the drag mapping, yet the frame comes from the linear position: (60 - 20) /
    // 180 * 126 = 28.
    auto knob = makeKnob (lookAndFeel, 20.0, 200.0, 60.0, 0.5);
    knob->setBounds (0, 0, 21, 22);
    // A proportion above 0.4 would give frame 51 or more if the skewed position were used, so
    // frame 28 shows that the linear one is.
    ASSERT_GT (knob->valueToProportionOfLength (60.0), 0.4); // its drag position is near the middle
    expectFrameAtTopLeft (paintToImage (*knob), lookAndFeel.knobStrip, 21, 22, 28);
    knob->setLookAndFeel (nullptr);
}

TEST (FilmStripKnob, InvalidStripDrawsNothing)
{
    CustomLookAndFeel3 lookAndFeel;
    lookAndFeel.knobStrip = juce::Image();
    auto knob = makeKnob (lookAndFeel, 0.0, 30.0, 15.0);
    knob->setBounds (0, 0, 110, 116);

    // With no strip nothing is painted, so every pixel keeps ARGB 0.
    const auto painted = paintToImage (*knob);
    for (int y = 0; y < painted.getHeight(); ++y)
        for (int x = 0; x < painted.getWidth(); ++x)
            ASSERT_EQ (painted.getPixelAt (x, y).getARGB(), 0u);

    knob->setValue (20.0); // and the knob still works
    EXPECT_DOUBLE_EQ (knob->getValue(), 20.0);
    knob->setLookAndFeel (nullptr);
}
