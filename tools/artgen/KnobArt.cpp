/*
 * Paints the knob pictures and turns them into film strips. paintKnob gives small knobs a domed
 * cap with a dimple, and medium and large knobs a black skirted body with a red value arc and a
 * white pointer. renderStrip paints 127 frames through ArtCanvas::renderStrip at four times the
 * size, each at the angle knobFrameDegrees gives it. All positions come from ArtGeometry, so each
 * frame turns about the pivot in knobStyle, with angles clockwise from straight up.
 */
#include "KnobArt.h"
#include "ArtCanvas.h"

namespace KnobArt
{
    using namespace ArtGeometry;
    using ArtCanvas::circle;

    namespace
    {
        // Each output pixel is the average of 4 x 4 = 16 painted samples.
        constexpr int supersampling = 4;

        /** A soft round shadow, offset towards the lower right. */
        void paintRoundShadow (juce::Graphics& g, juce::Point<float> centre, float radius,
                               juce::Point<float> offset, float spread, float strength)
        {
            const auto c = centre + offset;
            // Radial gradient from the shifted centre out to radius + spread, filling a disc of
            // that radius so its edge is fully transparent.
            juce::ColourGradient shadow (juce::Colours::black.withAlpha (strength), c.x, c.y,
                                         juce::Colours::transparentBlack, c.x + radius + spread, c.y, true);
            // Solid black up to this fraction, then a fade. For the small knob (7 - 1.1) / 9.2
            // gives about 0.64 of the 9.2-unit disc.
            shadow.addColour ((double) (radius - spread * 0.5f) / (double) (radius + spread),
                              juce::Colours::black.withAlpha (strength));
            g.setGradientFill (shadow);
            g.fillEllipse (circle (c, radius + spread));
        }

        void paintSmallKnob (juce::Graphics& g, float degrees)
        {
            const auto centre = knobStyle (KnobKind::small).centre;
            const auto r = smallKnobRadii().cap;

            paintRoundShadow (g, centre, r, { 0.7f, 1.1f }, 2.2f, 0.55f);

            // Dome: lit from the upper left, a darker rim all round.
            juce::ColourGradient dome (juce::Colour (0xffcfd0d3), centre.x - r * 0.45f, centre.y - r * 0.5f,
                                       juce::Colour (0xff3e3f44), centre.x + r * 0.55f, centre.y + r * 0.75f, true);
            dome.addColour (0.45, juce::Colour (0xff8d8e93));
            g.setGradientFill (dome);
            g.fillEllipse (circle (centre, r));

            g.setColour (juce::Colour (0xff202124).withAlpha (0.8f));
            g.drawEllipse (circle (centre, r - 0.25f), 0.5f);

            // Specular spot.
            const auto spot = centre + juce::Point<float> (-r * 0.38f, -r * 0.42f);
            juce::ColourGradient shine (juce::Colours::white.withAlpha (0.55f), spot.x, spot.y,
                                        juce::Colours::white.withAlpha (0.0f), spot.x + r * 0.55f, spot.y, true);
            g.setGradientFill (shine);
            g.fillEllipse (circle (spot, r * 0.55f));

            // The dimple: a small hollow near the rim, its upper-left wall in shadow, the lower
            // right catching the light.
            const auto d = polar (centre, smallKnobRadii().dimple, degrees);
            // The dimple sits on the dimple radius at the knob's angle, so it is the mark that
            // shows the position. Its radius is 0.24 of the cap, 1.68 units.
            const float dr = r * 0.24f;
            g.setColour (juce::Colour (0xff3a3b40));
            g.fillEllipse (circle (d, dr));
            g.setColour (juce::Colour (0xff17181b));
            g.fillEllipse (circle (d + juce::Point<float> (-0.2f, -0.25f), dr * 0.78f));
            g.setColour (juce::Colours::white.withAlpha (0.55f));
            juce::Path lit;
            // Arc angles run clockwise from twelve o'clock, so 95 to 205 degrees covers the rim
            // from just past three o'clock round to about seven.
            lit.addCentredArc (d.x, d.y, dr, dr, 0.0f, juce::degreesToRadians (95.0f),
                               juce::degreesToRadians (205.0f), true);
            g.strokePath (lit, juce::PathStrokeType (0.45f, juce::PathStrokeType::curved,
                                                     juce::PathStrokeType::rounded));
        }

        void paintPointerKnob (juce::Graphics& g, KnobKind kind, float degrees)
        {
            const auto centre = knobStyle (kind).centre;
            const auto radii = pointerKnobRadii (kind);
            const float r = radii.body;
            // Sizes written for the large knob are multiplied by this; the medium knob's body of
            // 16.5 gives about 0.46.
            const float scale = r / 36.0f; // 1 for the large knob

            // The value arc: red, from the start position clockwise to the pointer.
            if (degrees > knobStartDegrees + 0.01f)
            {
                // The arc is skipped at the start angle, where it would have no length, so frame 0
                // shows no red.
                juce::Path arc;
                arc.addCentredArc (centre.x, centre.y, radii.arc, radii.arc, 0.0f,
                                   juce::degreesToRadians (knobStartDegrees), juce::degreesToRadians (degrees), true);
                // Three strokes on one path: a faint glow at 1.9 times the thickness, the solid
                // core, and a thin highlight at 0.3 times.
                g.setColour (juce::Colour (0xffe0483e).withAlpha (0.25f));
                g.strokePath (arc, juce::PathStrokeType (radii.arcThickness * 1.9f, juce::PathStrokeType::curved,
                                                         juce::PathStrokeType::butt));
                g.setColour (juce::Colour (0xffd9382f));
                g.strokePath (arc, juce::PathStrokeType (radii.arcThickness, juce::PathStrokeType::curved,
                                                         juce::PathStrokeType::butt));
                g.setColour (juce::Colour (0xffff8a72).withAlpha (0.55f));
                g.strokePath (arc, juce::PathStrokeType (radii.arcThickness * 0.3f, juce::PathStrokeType::curved,
                                                         juce::PathStrokeType::butt));
            }

            // Painted after the arc, so the shadow and body lie above it.
            paintRoundShadow (g, centre, r, { 2.6f * scale, 3.6f * scale }, 5.5f * scale, 0.7f);

            // Skirt: a black cone with fine grip ridges that turn with the knob.
            juce::ColourGradient skirt (juce::Colour (0xff4a4b50), centre.x - r, centre.y - r,
                                        juce::Colour (0xff050506), centre.x + r * 0.7f, centre.y + r * 0.8f, false);
            g.setGradientFill (skirt);
            g.fillEllipse (circle (centre, r));

            // Each ridge angle includes degrees, so the ridges turn with the pointer from frame to
            // frame.
            const int ridges = kind == KnobKind::large ? 48 : 32;
            for (int i = 0; i < ridges; ++i)
            {
                const float a = degrees + 360.0f * (float) i / (float) ridges;
                const auto inner = polar (centre, radii.face + 0.6f * scale, a);
                const auto outer = polar (centre, r - 0.5f * scale, a);
                // Brightness follows light from the upper left. At -45 degrees lightFacing is 1
                // and the alpha 0.16; at 135 degrees it is 0 and the alpha 0.04.
                const float lightFacing = 0.5f + 0.5f * std::cos (juce::degreesToRadians (a + 45.0f));
                g.setColour (juce::Colours::white.withAlpha (0.04f + 0.12f * lightFacing));
                g.drawLine ({ inner, outer }, 0.55f * scale);
            }

            g.setColour (juce::Colours::black.withAlpha (0.9f));
            g.drawEllipse (circle (centre, r - 0.3f), 0.6f * scale);

            // Top face: a shallow dish, brighter towards the light, with a thin bevel.
            juce::ColourGradient face (juce::Colour (0xff34353a), centre.x - radii.face, centre.y - radii.face,
                                       juce::Colour (0xff0d0d0f), centre.x + radii.face, centre.y + radii.face, false);
            g.setGradientFill (face);
            g.fillEllipse (circle (centre, radii.face));

            juce::ColourGradient bevel (juce::Colours::white.withAlpha (0.32f), centre.x - radii.face, centre.y - radii.face,
                                        juce::Colours::black.withAlpha (0.5f), centre.x + radii.face * 0.7f,
                                        centre.y + radii.face * 0.7f, false);
            g.setGradientFill (bevel);
            g.drawEllipse (circle (centre, radii.face - 0.4f * scale), 0.9f * scale);

            const auto glow = centre + juce::Point<float> (-radii.face * 0.35f, -radii.face * 0.4f);
            juce::ColourGradient sheen (juce::Colours::white.withAlpha (0.10f), glow.x, glow.y,
                                        juce::Colours::white.withAlpha (0.0f), glow.x + radii.face * 0.8f, glow.y, true);
            g.setGradientFill (sheen);
            g.fillEllipse (circle (centre, radii.face));

            // The pointer line, with a hairline of shadow on its lower-right side.
            const float pointerWidth = juce::jmax (1.7f, 2.6f * scale);
            // The pointer runs from 22 percent of the face radius to just inside the body rim. Its
            // width is at least 1.7, so the medium knob (2.6 x 0.46 = 1.19) draws at 1.7 and the
            // large knob at 2.6.
            const auto from = polar (centre, radii.face * 0.22f, degrees);
            const auto to = polar (centre, r - 1.2f * scale, degrees);
            const juce::Point<float> shadowOffset (0.5f * scale, 0.7f * scale);
            g.setColour (juce::Colours::black.withAlpha (0.6f));
            // The shadow copy is drawn first, shifted down and right and 0.6 wider, so an edge of
            // it stays visible beside the white stroke.
            g.drawLine ({ from + shadowOffset, to + shadowOffset }, pointerWidth + 0.6f);
            juce::Path pointer;
            pointer.startNewSubPath (from);
            pointer.lineTo (to);
            g.setColour (juce::Colour (0xfff6f4ef));
            g.strokePath (pointer, juce::PathStrokeType (pointerWidth, juce::PathStrokeType::curved,
                                                         juce::PathStrokeType::rounded));
        }
    }

    void paintKnob (juce::Graphics& g, KnobKind kind, float degrees)
    {
        // Only the small kind gets the dimpled cap; the medium and large kinds share the pointer
        // knob, sized by their radii.
        if (kind == KnobKind::small)
            paintSmallKnob (g, degrees);
        else
            paintPointerKnob (g, kind, degrees);
    }

    juce::Image renderStrip (KnobKind kind)
    {
        const auto style = knobStyle (kind);
        // Frame n is painted at knobFrameDegrees(n): frame 0 at -150 degrees, frame 63 straight
        // up, frame 126 at +150. A large strip is therefore 110 wide and 116 x 127 = 14732 pixels
        // tall.
        return ArtCanvas::renderStrip (style.frameWidth, style.frameHeight, knobFrames, supersampling,
                                       [kind] (juce::Graphics& g, int frame)
                                       {
                                           paintKnob (g, kind, knobFrameDegrees (frame));
                                       });
    }
}
