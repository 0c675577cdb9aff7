/*
 * Checks MeterComponent against two GuipluginAudioProcessor::Level readings it holds by reference.
 * Meter owns both readings and the component; each test writes peak and rms, calls refresh() by
 * hand, then looks at the six children or at the painted pixels.
 */
#include <gtest/gtest.h>

#include "GuiTestSupport.h"

#include "editor/MeterComponent.h"

namespace
{
    struct Meter
    {
        // Declared before meter, so both readings are constructed before the component takes
        // references to them.
        GuipluginAudioProcessor::Level left, right;
        MeterComponent meter { left, right };

        // Child order, as the bounds test lists it: 0 and 1 are the clip lamps, 2 and 3 the peak
        // bars, 4 and 5 the RMS bars.
        juce::Component& clipLeft() { return *meter.getChildComponent (0); }
        juce::Component& clipRight() { return *meter.getChildComponent (1); }
    };

}

TEST (MeterComponent, ClipLampLightsOnlyAboveFullScale)
{
    Meter m;
    m.meter.setSize (16, 147);
    EXPECT_TRUE (m.clipLeft().isVisible()) << "lit until the first tick decides";
    EXPECT_TRUE (m.clipRight().isVisible());

    // A lamp lights only when peak or rms is above 1.0. Exactly 1.0 stays dark, while 1.0001 in
    // either reading lights it.
    struct { float peak, rms; bool lit; } cases[] {
        { 0.0f, 0.0f, false }, { 1.0f, 0.0f, false }, { 1.0f, 1.0f, false }, { 1.0001f, 0.0f, true },
        { 0.0f, 1.0001f, true }, { 0.5f, 0.7f, false }, { 3.0f, 2.0f, true },
    };

    for (auto& c : cases)
    {
        m.left.peak = c.peak;
        m.left.rms = c.rms;
        m.right.peak = c.rms; // the right channel sees the readings swapped
        m.right.rms = c.peak;
        m.meter.refresh();
        EXPECT_EQ (m.clipLeft().isVisible(), c.lit) << c.peak << ", " << c.rms;
        EXPECT_EQ (m.clipRight().isVisible(), c.lit) << c.peak << ", " << c.rms;
    }
}

TEST (MeterComponent, ChildrenKeepTheirFixedBounds)
{
    Meter m;
    const juce::Rectangle<int> expected[] { { 0, 0, 4, 2 }, { 8, 0, 4, 2 },                         // clip lamps
                                            { 0, 7, 4, 140 }, { 8, 7, 4, 140 },                     // peak bars
                                            { 0, 7, 4, 140 }, { 8, 7, 4, 140 } };                   // RMS bars, on top

    // The same six rectangles come back at every size, so the layout does not follow the
    // component's size.
    for (const auto size : { juce::Point<int> (16, 147), juce::Point<int> (90, 40), juce::Point<int> (300, 900) })
    {
        m.meter.setSize (size.x, size.y);
        ASSERT_EQ (m.meter.getNumChildComponents(), 6);
        for (int i = 0; i < 6; ++i)
            EXPECT_EQ (m.meter.getChildComponent (i)->getBounds(), expected[i]) << "child " << i << " at " << size.toString();
    }
}

TEST (MeterComponent, RmsBarLiesOverTheHalfOpaquePeakBar)
{
    Meter m;
    m.meter.setSize (16, 147);
    m.left.peak = 0.5f;  // frame 70: bottom 70 rows
    m.left.rms = 0.25f;  // frame 35: bottom 35 rows
    m.meter.refresh();

    const auto painted = paintToImage (m.meter);
    // The bar spans rows 7..146. Row 146 lies in the bottom 35 rows; row 97 is 50 rows up, inside
    // only the peak's 70; row 47 is 100 rows up, above both bars.
    EXPECT_EQ (painted.getPixelAt (1, 7 + 139).getAlpha(), 255);                 // both bars
    EXPECT_NEAR (painted.getPixelAt (1, 7 + 90).getAlpha(), 128, 2);             // the peak bar alone
    EXPECT_EQ (painted.getPixelAt (1, 7 + 40).getAlpha(), 0);                    // above both
    EXPECT_EQ (painted.getPixelAt (9, 7 + 139).getAlpha(), 0) << "silent right channel";
    EXPECT_EQ (painted.getPixelAt (1, 0).getAlpha(), 0) << "no clip lamp";
}
