/*
 * Draws the meter's moving parts: needle frames as vector paths, and the level bar and clip lamp
 * pixel by pixel. The needle's pivot, length, frame count and frame-to-angle mapping, and the
 * bar's size and frame count, all come from ArtGeometry. Each strip stacks its frames vertically
 * in one image.
 */
#include "MeterArt.h"
#include "ArtCanvas.h"

namespace MeterArt
{
    using namespace ArtGeometry;

    void paintNeedle (juce::Graphics& g, float degrees)
    {
        const auto pivot = needlePivotInFrame;

        // A tapered blade: wide near the pivot, fine at the tip.
        auto blade = [&] (juce::Point<float> offset, float widen)
        {
            // The blade starts 40 units out from the pivot, so the part nearest the pivot is never
            // painted; widen thickens both ends equally for the shadow passes.
            return ArtCanvas::taperedBar (polar (pivot, 40.0f, degrees) + offset,
                                          polar (pivot, needleLength, degrees) + offset,
                                          0.95f + widen, 0.42f + widen);
        };

        // Faint shadow on the dial, cast down and to the right.
        g.setColour (juce::Colours::black.withAlpha (0.16f));
        // Two shadow passes, a wide faint one offset further and a narrower darker one closer in,
        // give the shadow a soft edge before the body covers them.
        g.fillPath (blade ({ 1.6f, 2.0f }, 0.9f));
        g.setColour (juce::Colours::black.withAlpha (0.22f));
        g.fillPath (blade ({ 1.3f, 1.6f }, 0.2f));

        // The gradient is vertical, from the tip height down to 60 units above the pivot, so on a
        // leaning needle the shade follows height rather than distance along the blade.
        juce::ColourGradient body (juce::Colour (0xfff7f2e6), pivot.x, pivot.y - needleLength,
                                   juce::Colour (0xffd8d0c0), pivot.x, pivot.y - 60.0f, false);
        g.setGradientFill (body);
        g.fillPath (blade ({}, 0.0f));
    }

    juce::Image renderNeedleStrip()
    {
        return ArtCanvas::renderStrip (needleDesign.getWidth(), needleDesign.getHeight(), needleFrames, 4,
                                       [] (juce::Graphics& g, int frame)
                                       {
                                           paintNeedle (g, needleFrameDegrees ((float) frame));
                                       });
    }

    juce::Colour levelBarColour (int row)
    {
        const juce::Colour top (179, 69, 69), bottom (79, 77, 77);
        auto mix = [row] (int a, int b)
        {
            // Linear blend over rows 0 to meterBarHeight - 1: row 0 is the top red and the last
            // row the bottom grey; with 140 rows, row 70 gives red 179 - 100 x 70 / 139, about
            // 129.
            return (juce::uint8) juce::roundToInt (a + (b - a) * (double) row / (double) (meterBarHeight - 1));
        };

        return juce::Colour (mix (top.getRed(), bottom.getRed()),
                             mix (top.getGreen(), bottom.getGreen()),
                             mix (top.getBlue(), bottom.getBlue()));
    }

    juce::Image renderLevelMeterStrip()
    {
        // Cleared ARGB image, so rows left unlit stay transparent; frame k occupies rows k x
        // meterBarHeight onward.
        juce::Image strip (juce::Image::ARGB, meterBarWidth, meterBarHeight * meterFrames, true,
                           juce::SoftwareImageType());

        for (int frame = 0; frame < meterFrames; ++frame)
        {
            // Frame k lights rows from meterBarHeight - k down; with 140 rows, frame 3 lights rows
            // 137 to 139 and row 136 at alpha 102, and frame 0 lights none.
            const int firstLit = meterBarHeight - frame;

            for (int row = 0; row < meterBarHeight; ++row)
            {
                juce::Colour colour;

                // The soft row is skipped on frame 0 so an empty bar stays fully clear; on the
                // last frame firstLit is 0 and no soft row exists.
                if (row >= firstLit)
                    colour = levelBarColour (row);
                else if (row == firstLit - 1 && frame > 0)
                    colour = levelBarColour (row).withAlpha ((juce::uint8) 102); // the soft top edge

                // Every pixel is written, the unlit ones with the default transparent colour.
                for (int x = 0; x < meterBarWidth; ++x)
                    strip.setPixelAt (x, frame * meterBarHeight + row, colour);
            }
        }

        return strip;
    }

    juce::Image renderClipLed()
    {
        // The RGB image is not cleared, but the loop below sets all 8 pixels.
        juce::Image led (juce::Image::RGB, 4, 2, false, juce::SoftwareImageType());
        const juce::Colour top (255, 72, 72), topRight (200, 65, 66), bottom (227, 68, 68), bottomRight (171, 60, 61);

        for (int x = 0; x < 4; ++x)
        {
            // The right column is darker in both rows, shading the lamp's right edge.
            led.setPixelAt (x, 0, x == 3 ? topRight : top);
            led.setPixelAt (x, 1, x == 3 ? bottomRight : bottom);
        }

        return led;
    }
}
