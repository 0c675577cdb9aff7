/*
 * Paints the pictures for the two-state switches. renderTwoState draws on a canvas two halves wide
 * through ArtCanvas::render at 4x supersampling. It paints the off state into the left half and
 * the on state into the right half, clipping and translating so that each painter uses the same
 * local coordinates in both halves. paintLamp and paintToggle paint from back to front: shadow and
 * glow, body, then highlight. The three render functions place lamps and a toggle at fixed
 * coordinates inside each half.
 */
#include "SwitchArt.h"
#include "ArtCanvas.h"
#include "ArtGeometry.h"

namespace SwitchArt
{
    using ArtCanvas::circle;

    namespace
    {
        // The oversampling factor passed to ArtCanvas::render for every switch picture.
        constexpr int supersampling = 4;

        /** Both halves side by side, each painted by paintHalf with its state. */
        juce::Image renderTwoState (int halfWidth, int height,
                                    const std::function<void (juce::Graphics&, bool on)>& paintHalf)
        {
            return ArtCanvas::render (halfWidth * 2, height, supersampling, [&] (juce::Graphics& g)
            {
                for (const bool on : { false, true })
                {
                    // Each half restores the clip and transform when its scope ends; without this
                    // the second half's clip would intersect the first one's and the on state
                    // would paint nothing.
                    juce::Graphics::ScopedSaveState state (g);
                    const float left = on ? (float) halfWidth : 0.0f;
                    // The clip keeps shadows and glows that reach past the half's edge from
                    // spilling into the other state.
                    g.reduceClipRegion (juce::Rectangle<float> (left, 0.0f, (float) halfWidth, (float) height)
                                            .getSmallestIntegerContainer());
                    // The translation lets paintHalf use half-local coordinates, so both states
                    // are painted at the same spot within their halves.
                    g.addTransform (juce::AffineTransform::translation (left, 0.0f));
                    paintHalf (g, on);
                }
            });
        }
    }

    void paintLamp (juce::Graphics& g, juce::Point<float> centre, float radius, bool lit)
    {
        // The chrome ring's radius; for a lens of radius 5 it is 7.25, and the shadow under it
        // reaches 9.425.
        const float bezel = radius * 1.45f;

        // Soft shadow of the bezel and, when lit, the glow around the lens.
        juce::ColourGradient shadow (juce::Colours::black.withAlpha (0.55f), centre.x + 0.6f, centre.y + 0.9f,
                                     juce::Colours::transparentBlack, centre.x + 0.6f + bezel * 1.3f, centre.y + 0.9f, true);
        g.setGradientFill (shadow);
        // The shadow is a radial fade centred 0.6 right and 0.9 down from the lamp, so it shows
        // toward the lower right.
        g.fillEllipse (circle (centre + juce::Point<float> (0.6f, 0.9f), bezel * 1.3f));

        if (lit)
        {
            // The glow reaches 2.6 times the lens radius, beyond the bezel, and fades to fully
            // transparent at its rim.
            juce::ColourGradient glow (juce::Colour (0xffff3b30).withAlpha (0.45f), centre.x, centre.y,
                                       juce::Colour (0xffff3b30).withAlpha (0.0f), centre.x + radius * 2.6f, centre.y, true);
            g.setGradientFill (glow);
            g.fillEllipse (circle (centre, radius * 2.6f));
        }

        // Chrome bezel ring, lit from the upper left.
        juce::ColourGradient ring (juce::Colour (0xffd6d7da), centre.x - bezel, centre.y - bezel,
                                   juce::Colour (0xff2b2c30), centre.x + bezel * 0.8f, centre.y + bezel * 0.8f, false);
        ring.addColour (0.5, juce::Colour (0xff75777c));
        g.setGradientFill (ring);
        g.fillEllipse (circle (centre, bezel));
        g.setColour (juce::Colour (0xff0c0c0d));
        // A thin near-black ring, 1.08 times the lens radius, separates the chrome from the glass
        // painted over it.
        g.fillEllipse (circle (centre, radius * 1.08f));

        // The lens: a dome of red glass.
        const auto hot = centre + juce::Point<float> (-radius * 0.2f, -radius * 0.25f);
        juce::ColourGradient lens (lit ? juce::Colour (0xffffc2b0) : juce::Colour (0xff5a1c1a), hot.x, hot.y,
                                   lit ? juce::Colour (0xffb3140f) : juce::Colour (0xff1c0707),
                                   hot.x + radius * 1.25f, hot.y, true);
        lens.addColour (0.35, lit ? juce::Colour (0xffff4a3a) : juce::Colour (0xff3c1110));
        g.setGradientFill (lens);
        g.fillEllipse (circle (centre, radius));

        // Specular highlight near the top left of the glass.
        const auto spot = centre + juce::Point<float> (-radius * 0.38f, -radius * 0.42f);
        g.setColour (juce::Colours::white.withAlpha (lit ? 0.75f : 0.4f));
        g.fillEllipse (circle (spot, radius * 0.22f));
    }

    void paintToggle (juce::Graphics& g, juce::Point<float> centre, float nutRadius, float leverLength, bool right)
    {
        // Shadow of nut and lever.
        const juce::Point<float> shadowOffset (nutRadius * 0.12f + 0.5f, nutRadius * 0.18f + 0.7f);
        juce::ColourGradient shadow (juce::Colours::black.withAlpha (0.6f), centre.x + shadowOffset.x, centre.y + shadowOffset.y,
                                     juce::Colours::transparentBlack, centre.x + shadowOffset.x + nutRadius * 1.35f,
                                     centre.y + shadowOffset.y, true);
        g.setGradientFill (shadow);
        g.fillEllipse (circle (centre + shadowOffset, nutRadius * 1.35f));

        // Knurled nut.
        juce::ColourGradient nut (juce::Colour (0xffe9eaec), centre.x - nutRadius, centre.y - nutRadius,
                                  juce::Colour (0xff3a3b40), centre.x + nutRadius, centre.y + nutRadius, false);
        nut.addColour (0.45, juce::Colour (0xff9a9ca1));
        g.setGradientFill (nut);
        g.fillEllipse (circle (centre, nutRadius));

        // 24 short radial strokes, with the angle stepping 15 each time, run from 0.78 of the nut
        // radius out to the rim and form the knurling.
        for (int i = 0; i < 24; ++i)
        {
            const float a = 15.0f * (float) i;
            g.setColour (juce::Colours::black.withAlpha (0.18f));
            g.drawLine ({ ArtGeometry::polar (centre, nutRadius * 0.78f, a), ArtGeometry::polar (centre, nutRadius, a) },
                        0.35f);
        }

        // A dark hole at 0.62 of the radius with a lighter boss of 0.5 radius painted inside it.
        g.setColour (juce::Colour (0xff1b1c1f));
        g.fillEllipse (circle (centre, nutRadius * 0.62f));
        juce::ColourGradient boss (juce::Colour (0xffb9bbc0), centre.x - nutRadius * 0.5f, centre.y - nutRadius * 0.5f,
                                   juce::Colour (0xff303136), centre.x + nutRadius * 0.5f, centre.y + nutRadius * 0.5f, false);
        g.setGradientFill (boss);
        g.fillEllipse (circle (centre, nutRadius * 0.5f));

        // The lever, thrown sideways and slightly up, ending in a round tip.
        const float direction = right ? 1.0f : -1.0f;
        // The lever rises by 0.28 of its length; with a length of 11.5 the tip sits 11.5 to the
        // side and 3.22 up.
        const auto tip = centre + juce::Point<float> (direction * leverLength, -leverLength * 0.28f);
        const float tipHalf = nutRadius * 0.4f;
        // The bar narrows from 0.3 to 0.4 of the nut radius toward the tip, and a circle just
        // wider than the tip rounds off its end.
        auto lever = ArtCanvas::taperedBar (centre, tip, nutRadius * 0.3f, tipHalf);
        lever.addEllipse (circle (tip, tipHalf * 1.05f));

        g.setColour (juce::Colours::black.withAlpha (0.45f));
        // The lever's shadow is painted first, moved by 0.9 of the nut's shadow offset, so the
        // chrome covers all of it except the offset edge.
        g.fillPath (lever, juce::AffineTransform::translation (shadowOffset * 0.9f));

        // A vertical gradient, light above the nut's centre and dark below it.
        juce::ColourGradient chrome (juce::Colour (0xfff4f5f7), centre.x, centre.y - nutRadius * 0.5f,
                                     juce::Colour (0xff45464b), centre.x, centre.y + nutRadius * 0.25f, false);
        chrome.addColour (0.55, juce::Colour (0xffa4a6ab));
        g.setGradientFill (chrome);
        g.fillPath (lever);

        const auto tipShine = tip + juce::Point<float> (-tipHalf * 0.3f, -tipHalf * 0.35f);
        g.setColour (juce::Colours::white.withAlpha (0.5f));
        g.fillEllipse (circle (tipShine, tipHalf * 0.28f));
    }

    juce::Image renderSidechainSwitch()
    {
        // Halves 41 wide give the 82 by 64 image.
        return renderTwoState (41, 64, [] (juce::Graphics& g, bool on)
        {
            paintLamp (g, { 20.5f, 14.0f }, 4.6f, on);
            paintToggle (g, { 20.5f, 43.0f }, 8.0f, 11.5f, on);
        });
    }

    juce::Image renderAutoGainSwitch()
    {
        return renderTwoState (55, 31, [] (juce::Graphics& g, bool on)
        {
            paintLamp (g, { 12.0f, 15.5f }, 4.3f, on);
            paintToggle (g, { 37.5f, 16.5f }, 7.2f, 10.5f, on);
        });
    }

    juce::Image renderCompLimitSwitch()
    {
        return renderTwoState (108, 46, [] (juce::Graphics& g, bool on)
        {
            // The left lamp is lit in the off half and the right lamp in the on half, so each half
            // has exactly one lamp lit.
            paintLamp (g, { 16.0f, 23.0f }, 5.0f, ! on);
            paintLamp (g, { 92.0f, 23.0f }, 5.0f, on);
            paintToggle (g, { 54.0f, 24.0f }, 9.5f, 14.0f, on);
        });
    }
}
