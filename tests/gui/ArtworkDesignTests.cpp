// The drawn artwork keeps the design's promises: pointers turn about the centres of the scales
// painted behind them, the needle sweeps evenly and stands on the dial's marks, the switches show
// their states. Geometry comes from the generator's ArtGeometry.h.

#include <gtest/gtest.h>

#include "GuiTestSupport.h"

#include "ArtGeometry.h"

#include <BinaryData.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <optional>
#include <vector>

using namespace ArtGeometry;

namespace
{
    float luminance (juce::Colour c)
    {
        return 0.3f * c.getRed() + 0.59f * c.getGreen() + 0.11f * c.getBlue();
    }

    /** The brightest pixel within a pixel of a point (anti-aliasing spreads a thin mark). */
    float brightestNear (const juce::Image& image, juce::Point<float> p)
    {
        float best = 0.0f;
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx)
                best = juce::jmax (best, luminance (image.getPixelAt ((int) p.x + dx, (int) p.y + dy)));
        return best;
    }

    /** Mean angle (degrees clockwise from up) about a centre of the pixels, each weighted by how
        much it belongs to the part looked for (0 or less: not at all). */
    std::optional<float> meanAngleOf (const juce::Image& frame, juce::Point<float> centre,
                                      const std::function<float (juce::Colour, juce::Point<int>)>& weightOf)
    {
        double sumSin = 0.0, sumCos = 0.0;
        double total = 0.0;

        for (int y = 0; y < frame.getHeight(); ++y)
            for (int x = 0; x < frame.getWidth(); ++x)
            {
                const juce::Point<float> p ((float) x + 0.5f, (float) y + 0.5f);
                const auto offset = p - centre;
                const float radius = offset.getDistanceFromOrigin();
                const float weight = weightOf (frame.getPixelAt (x, y), { x, y });

                if (radius > 0.5f && weight > 0.0f)
                {
                    sumSin += weight * offset.x / radius;
                    sumCos += weight * -offset.y / radius;
                    total += weight;
                }
            }

        if (total <= 0.0)
            return {};

        return (float) juce::radiansToDegrees (std::atan2 (sumSin, sumCos));
    }

    juce::Image frameOf (const juce::Image& strip, int frames, int frame)
    {
        const int h = strip.getHeight() / frames;
        return strip.getClippedImage ({ 0, frame * h, strip.getWidth(), h });
    }
}

TEST (ArtworkDesign, KnobPointersTurnAboutTheirPivots)
{
    struct Case { const char* strip; KnobKind kind; };
    const Case cases[] { { "smallKnobStrip", KnobKind::small }, { "mediumKnobStrip", KnobKind::medium },
                         { "largeKnobStrip", KnobKind::large } };

    for (auto& c : cases)
    {
        const auto strip = loadEmbeddedImage (c.strip);
        const auto style = knobStyle (c.kind);

        // Each pixel's median over all frames.
        juce::Image usualCap (juce::Image::RGB, style.frameWidth, style.frameHeight, true);
        for (int y = 0; y < style.frameHeight; ++y)
            for (int x = 0; x < style.frameWidth; ++x)
            {
                std::vector<float> levels;
                for (int frame = 0; frame < knobFrames; ++frame)
                    levels.push_back (luminance (strip.getPixelAt (x, frame * style.frameHeight + y)));
                std::nth_element (levels.begin(), levels.begin() + knobFrames / 2, levels.end());
                const auto median = (juce::uint8) levels[knobFrames / 2];
                usualCap.setPixelAt (x, y, juce::Colour (median, median, median));
            }

        for (const int frame : { 0, 1, 20, 45, 63, 90, 110, 126 })
        {
            SCOPED_TRACE (juce::String (c.strip) + " frame " + juce::String (frame));
            const auto picture = frameOf (strip, knobFrames, frame);

            // The pointer: the white line of the black knobs; the dimple of the grey cap, found as
            // what darkens the cap compared with how that pixel looks in most frames (the light
            // does not turn with the knob).
            const auto angle = c.kind == KnobKind::small
                ? meanAngleOf (picture, style.centre, [&] (juce::Colour p, juce::Point<int> at)
                               { return usualCap.getPixelAt (at.x, at.y).getRed() - luminance (p) - 8.0f; })
                : meanAngleOf (picture, style.centre, [] (juce::Colour p, juce::Point<int>)
                               { return p.getAlpha() > 200 && p.getRed() > 200 && p.getGreen() > 200 && p.getBlue() > 190 ? 1.0f : 0.0f; });

            // The small dimple's shading (lit on one side) pulls its centre of darkness by a
            // fraction of a pixel, a few degrees at its 4 px radius.
            ASSERT_TRUE (angle.has_value());
            EXPECT_NEAR (*angle, knobFrameDegrees (frame), c.kind == KnobKind::small ? 6.0 : 3.0);
        }
    }
}

TEST (ArtworkDesign, KnobScalesArePaintedAboutTheKnobPivots)
{
    const auto panel = loadEmbeddedImage ("backgroundImage");

    for (const char* name : { "threshold", "lowCut" })
    {
        const auto& place = knobPlace (name);
        const auto centre = knobCentreOnPanel (place);
        const auto radii = pointerKnobRadii (place.kind);
        const int majors = place.kind == KnobKind::large ? 10 : 4;
        const float probe = radii.scaleOuter - 0.8f; // beyond the ends of the minor ticks

        for (int i = 0; i <= majors; ++i)
        {
            SCOPED_TRACE (juce::String (name) + " mark " + juce::String (i));
            const auto mark = knobDegrees ((double) i / majors);
            const auto between = mark + (i < majors ? 1.0f : -1.0f) * knobSweepDegrees / (float) majors / 4.0f;
            EXPECT_GT (brightestNear (panel, polar (centre, probe, mark)),
                       brightestNear (panel, polar (centre, probe, between)) + 50.0f);
        }
    }

    for (auto& place : knobPlaces())
    {
        if (place.kind != KnobKind::small)
            continue;

        const auto centre = knobCentreOnPanel (place);
        for (int i = 0; i <= 10; ++i)
        {
            SCOPED_TRACE (juce::String (place.name) + " dot " + juce::String (i));
            const auto between = knobDegrees ((i + (i < 10 ? 0.5 : -0.5)) / 10.0);
            EXPECT_GT (brightestNear (panel, polar (centre, smallKnobRadii().dots, knobDegrees (i / 10.0))),
                       brightestNear (panel, polar (centre, smallKnobRadii().dots, between)) + 25.0f);
        }
    }
}

TEST (ArtworkDesign, NeedleSweepsEvenlyFromLeftToItsRestPosition)
{
    const auto strip = loadEmbeddedImage ("gainReductionNeedleStrip");
    ASSERT_EQ (strip.getHeight() / needleFrames, needleDesign.getHeight());

    for (int frame = 0; frame < needleFrames; ++frame)
    {
        SCOPED_TRACE (frame);
        const auto angle = meanAngleOf (frameOf (strip, needleFrames, frame), needlePivotInFrame,
                                        [] (juce::Colour p, juce::Point<int>) { return p.getAlpha() > 200 && luminance (p) > 180.0f ? 1.0f : 0.0f; });
        ASSERT_TRUE (angle.has_value());
        EXPECT_NEAR (*angle, -47.0f + frame * 60.0f / 95.0f, 0.4f);
    }
}

TEST (ArtworkDesign, DialMarksStandWhereTheNeedleShowsThem)
{
    const auto panel = loadEmbeddedImage ("backgroundImage");
    const auto pivot = needlePivotOnPanel();

    // VU marks: long ticks reach past the short ones.
    for (const double db : { -20.0, -10.0, -7.0, -5.0, -3.0, -2.0, -1.0, 0.0, 1.0, 2.0, 3.0 })
    {
        SCOPED_TRACE (db);
        EXPECT_GT (brightestNear (panel, polar (pivot, dialVuRadius + 6.0f, needleDegreesForDb (db))), 110.0f);
    }

    EXPECT_LT (brightestNear (panel, polar (pivot, dialVuRadius + 6.0f, needleDegreesForDb (-13.0))), 80.0f);

    // Gain-reduction marks at the frames the needle shows for those reductions.
    for (const int reduction : { 0, 1, 2, 3, 4, 6, 10, 20 })
    {
        SCOPED_TRACE (reduction);
        EXPECT_GT (brightestNear (panel, polar (pivot, dialReductionRadius - 3.0f, needleDegreesForDb (-reduction))), 110.0f);
    }

    // At rest (no reduction) the needle shows its last frame, on the 0 marks.
    EXPECT_EQ (juce::jmin ((int) ((float) needleValueForReduction (0.0) * needleFrames), needleFrames - 1), needleFrames - 1);
    EXPECT_FLOAT_EQ (needleDegreesForDb (0.0), needleLastDegrees);
}

TEST (ArtworkDesign, SwitchHalvesShowTheirStates)
{
    // Where the lamps glow red and to which side the chrome lever points, in each half.
    auto redness = [] (const juce::Image& image, juce::Rectangle<int> area)
    {
        float best = 0.0f;
        for (int y = area.getY(); y < area.getBottom(); ++y)
            for (int x = area.getX(); x < area.getRight(); ++x)
            {
                const auto p = image.getPixelAt (x, y);
                best = juce::jmax (best, (float) p.getRed() - juce::jmax (p.getGreen(), p.getBlue()) * 0.5f);
            }
        return best;
    };

    auto leverSide = [] (const juce::Image& image, juce::Rectangle<int> area)
    {
        // Bright, colourless pixels: the chrome. Their mean x relative to the area's centre; the
        // same area in the two halves, so the difference tells where the lever went.
        double sum = 0.0;
        int count = 0;
        for (int y = area.getY(); y < area.getBottom(); ++y)
            for (int x = area.getX(); x < area.getRight(); ++x)
            {
                const auto p = image.getPixelAt (x, y);
                if (p.getAlpha() > 200 && luminance (p) > 170.0f && std::abs (p.getRed() - p.getBlue()) < 20)
                {
                    sum += x + 0.5 - area.toDouble().getCentreX();
                    ++count;
                }
            }
        return count > 0 ? sum / count : 0.0;
    };

    const auto sidechain = loadEmbeddedImage ("sidechainSwitchImage"); // lamp above the switch
    EXPECT_GT (redness (sidechain, { 41, 0, 41, 28 }), redness (sidechain, { 0, 0, 41, 28 }) + 60.0f);
    EXPECT_GT (leverSide (sidechain, { 41, 28, 41, 36 }) - leverSide (sidechain, { 0, 28, 41, 36 }), 6.0);

    const auto autoGain = loadEmbeddedImage ("autoGainSwitchImage"); // lamp left of the switch
    EXPECT_GT (redness (autoGain, { 55, 0, 24, 31 }), redness (autoGain, { 0, 0, 24, 31 }) + 60.0f);
    EXPECT_GT (leverSide (autoGain, { 79, 0, 31, 31 }) - leverSide (autoGain, { 24, 0, 31, 31 }), 6.0);

    const auto compLimit = loadEmbeddedImage ("compLimitSwitchImage"); // the switch between two lamps
    EXPECT_GT (redness (compLimit, { 0, 0, 30, 46 }), redness (compLimit, { 78, 0, 30, 46 }) + 60.0f);
    EXPECT_GT (redness (compLimit, { 186, 0, 30, 46 }), redness (compLimit, { 108, 0, 30, 46 }) + 60.0f);
    EXPECT_GT (leverSide (compLimit, { 138, 0, 48, 46 }) - leverSide (compLimit, { 30, 0, 48, 46 }), 6.0);
}

TEST (ArtworkDesign, LogoIsWhiteInkOnATransparentGround)
{
    const auto logo = loadEmbeddedImage ("logoImage");
    int ink = 0, clear = 0;

    for (int y = 0; y < logo.getHeight(); ++y)
        for (int x = 0; x < logo.getWidth(); ++x)
        {
            const auto p = logo.getPixelAt (x, y);
            clear += p.getAlpha() == 0 ? 1 : 0;
            if (p.getAlpha() == 255)
            {
                EXPECT_EQ (p, juce::Colours::white);
                ++ink;
            }
        }

    EXPECT_EQ (logo.getPixelAt (0, 0).getAlpha(), 0);
    EXPECT_GT (ink, 800);
    EXPECT_GT (clear, logo.getWidth() * logo.getHeight() / 2);
}
