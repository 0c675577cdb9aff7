/*
 * Draws the product logo as stroked and filled paths in a 92 x 86 coordinate space, all in one ink
 * colour. paintLogo draws on whatever Graphics it is given, and renderLogo passes it to
 * ArtCanvas::render with white ink at that 92 x 86 size.
 */
#include "LogoArt.h"
#include "ArtCanvas.h"
#include "ArtGeometry.h"

namespace LogoArt
{
    using ArtCanvas::circle;

    void paintLogo (juce::Graphics& g, juce::Colour ink)
    {
        const float line = 2.6f;
        // Curved joins and rounded caps keep the handle's and cabinet's corners soft; the thinner
        // parts below reuse this width scaled by 0.8 or 0.75.
        const juce::PathStrokeType stroke (line, juce::PathStrokeType::curved, juce::PathStrokeType::rounded);
        g.setColour (ink);

        // Carrying handle and cabinet.
        juce::Path outline;
        // The handle is an open subpath rising from the cabinet top at x 32 and coming back down
        // at x 60, so the cabinet rectangle added next joins it and one stroke draws both.
        outline.startNewSubPath (32.0f, 14.0f);
        outline.lineTo (32.0f, 8.5f);
        outline.quadraticTo (32.0f, 5.0f, 35.5f, 5.0f);
        outline.lineTo (56.5f, 5.0f);
        outline.quadraticTo (60.0f, 5.0f, 60.0f, 8.5f);
        outline.lineTo (60.0f, 14.0f);
        outline.addRoundedRectangle (4.0f, 14.0f, 84.0f, 68.0f, 6.0f);
        g.strokePath (outline, stroke);

        // Two reels with three spokes each.
        for (const float cx : { 26.0f, 66.0f })
        {
            const juce::Point<float> centre (cx, 36.0f);
            g.drawEllipse (circle (centre, 15.0f), line);
            g.drawEllipse (circle (centre, 3.2f), line * 0.8f);

            for (int i = 0; i < 3; ++i)
            {
                // The right reel (cx 66) is turned by 60 degrees, so its spokes sit at 60, 180 and
                // 300 between the left reel's 0, 120 and 240; 46 lies midway between the two
                // centres.
                const float a = 120.0f * (float) i + (cx < 46.0f ? 0.0f : 60.0f);
                // Spokes run from 4.6, just outside the 3.2 hub, to 12, inside the 15 rim, so they
                // touch neither circle.
                g.drawLine ({ ArtGeometry::polar (centre, 4.6f, a), ArtGeometry::polar (centre, 12.0f, a) }, line * 0.8f);
            }
        }

        // Tape path: from each reel round a guide roller to the head block.
        juce::Path tape;
        // The tape ends start just inside the reel rims (26 - 15 = 11, 66 + 15 = 81) and meet the
        // bottom run at y 59.
        tape.startNewSubPath (11.5f, 40.0f);
        tape.lineTo (20.0f, 59.0f);
        tape.lineTo (72.0f, 59.0f);
        tape.lineTo (80.5f, 40.0f);
        g.strokePath (tape, juce::PathStrokeType (line * 0.75f, juce::PathStrokeType::curved,
                                                  juce::PathStrokeType::rounded));
        // The rollers sit 2.5 above the tape's bottom run with radius 2.6, so they rest on its two
        // corners.
        g.drawEllipse (circle ({ 20.0f, 56.5f }, 2.6f), line * 0.75f);
        g.drawEllipse (circle ({ 72.0f, 56.5f }, 2.6f), line * 0.75f);
        // The head block is 12 wide from x 40, centred on x 46, the logo's middle.
        g.fillRoundedRectangle (40.0f, 59.0f, 12.0f, 5.0f, 1.2f);

        // Two small knobs at the lower left, three dots at the lower right.
        g.drawEllipse (circle ({ 15.0f, 72.0f }, 3.4f), line * 0.8f);
        g.drawEllipse (circle ({ 26.0f, 72.0f }, 3.4f), line * 0.8f);

        for (const float x : { 62.0f, 70.0f, 78.0f })
            g.fillEllipse (circle ({ x, 72.0f }, 1.9f));
    }

    juce::Image renderLogo()
    {
        return ArtCanvas::render (92, 86, 4, [] (juce::Graphics& g) { paintLogo (g, juce::Colours::white); });
    }
}
