/*
 * Paints the whole front-panel background in layers and flattens it to an opaque image: brushed
 * plate, top bar, meter window with its dial scales, lettering, knob scales and bases, meter
 * slots, the sidechain section and screws. Positions come from ArtGeometry's design rectangles and
 * knob places, mapped with toPanel and knobCentreOnPanel, and the dial marks use
 * needleDegreesForDb, so the print lines up with the controls and needle. paintPanel's order
 * matters because later layers cover earlier ones, as the sidechain plate covers the brushing
 * beneath it. The brushing uses fixed noise seeds, so every run paints the same strokes.
 */
#include "PanelArt.h"
#include "ArtCanvas.h"
#include "ArtGeometry.h"

namespace PanelArt
{
    using namespace ArtGeometry;
    using ArtCanvas::circle;
    using ArtCanvas::drawCentredText;
    using ArtCanvas::letteringFont;

    namespace
    {
        const juce::Colour plateTop (0xff2a2b2f), plateBottom (0xff1e1f22);
        const juce::Colour ink (0xffd9d6cf);          // captions and scales on the plate
        const juce::Colour dimInk (0xff9a9894);
        const juce::Colour accent (0xffd9382f);       // the red of the arcs and lamps
        const juce::Colour dialInk (0xffeadfc6);      // the meter scale
        const juce::Colour dialRed (0xffe2483c);

        // Angles are degrees clockwise from straight up, JUCE's convention for addCentredArc once
        // converted to radians; the arc starts a new subpath.
        juce::Path arcPath (juce::Point<float> centre, float radius, float fromDegrees, float toDegrees)
        {
            juce::Path p;
            p.addCentredArc (centre.x, centre.y, radius, radius, 0.0f,
                             juce::degreesToRadians (fromDegrees), juce::degreesToRadians (toDegrees), true);
            return p;
        }

        void tick (juce::Graphics& g, juce::Point<float> centre, float inner, float outer, float degrees, float width)
        {
            juce::Path p;
            p.startNewSubPath (polar (centre, inner, degrees));
            p.lineTo (polar (centre, outer, degrees));
            // Butt caps end the stroke exactly at the inner and outer radii, so marks don't
            // overshoot their arcs.
            g.strokePath (p, juce::PathStrokeType (width, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));
        }

        /** A sunken area: darker fill, shadow along the top and left, light along the bottom and right. */
        void paintRecess (juce::Graphics& g, juce::Rectangle<float> area, float corner, juce::Colour fill)
        {
            g.setColour (fill);
            g.fillRoundedRectangle (area, corner);

            // The rim gradient runs diagonally from dark at the top left to faint light at the
            // bottom right, matching light from the upper left.
            juce::ColourGradient edge (juce::Colours::black.withAlpha (0.7f), area.getX(), area.getY(),
                                       juce::Colours::white.withAlpha (0.12f), area.getRight(), area.getBottom(), false);
            g.setGradientFill (edge);
            // Reduced by 0.25 with a 0.5 stroke, the rim lies just inside area.
            g.drawRoundedRectangle (area.reduced (0.25f), corner, 0.5f);
        }

        /** A raised edge: light along the top and left, shadow along the bottom and right. */
        void paintBevel (juce::Graphics& g, juce::Rectangle<float> area, float corner, float width)
        {
            juce::ColourGradient edge (juce::Colours::white.withAlpha (0.16f), area.getX(), area.getY(),
                                       juce::Colours::black.withAlpha (0.6f), area.getRight(), area.getBottom(), false);
            g.setGradientFill (edge);
            // Reducing by half the width keeps the whole stroke inside area.
            g.drawRoundedRectangle (area.reduced (width * 0.5f), corner, width);
        }

        void paintPlate (juce::Graphics& g)
        {
            g.setGradientFill (juce::ColourGradient (plateTop, 0.0f, 0.0f, plateBottom, 0.0f, (float) panelHeight, false));
            g.fillAll();

            // Fine horizontal brushing, from a fixed seed.
            ArtCanvas::Noise noise (20240611u);
            for (int i = 0; i < 2600; ++i)
            {
                const float y = noise.nextFloat() * (float) panelHeight;
                // Starts reach 40 units left of the plate, so streaks can run in from the left
                // edge; the latest start is panelWidth - 40.
                const float x = noise.nextFloat() * (float) panelWidth - 40.0f;
                // Streaks are 30 to 190 units long and a quarter unit tall.
                const float length = 30.0f + noise.nextFloat() * 160.0f;
                const bool light = noise.next() % 2 == 0;
                const float alpha = 0.012f + noise.nextFloat() * 0.03f;
                g.setColour ((light ? juce::Colours::white : juce::Colours::black).withAlpha (alpha));
                g.fillRect (juce::Rectangle<float> (x, y, length, 0.25f));
            }

            // A gentle light from the upper left across the whole plate.
            juce::ColourGradient light (juce::Colours::white.withAlpha (0.045f), 0.0f, 0.0f,
                                        juce::Colours::transparentWhite, (float) panelWidth, (float) panelHeight * 0.6f, false);
            // The highlight fades to transparent at the right edge and 60 % of the way down.
            g.setGradientFill (light);
            g.fillAll();
        }

        void paintScrew (juce::Graphics& g, juce::Point<float> centre, float slotDegrees)
        {
            // The head (radius 2.7) inside its 3.4 recess leaves a 0.7 dark ring around it.
            paintRecess (g, circle (centre, 3.4f), 3.4f, juce::Colour (0xff111214));
            juce::ColourGradient head (juce::Colour (0xffa7a9ae), centre.x - 2.5f, centre.y - 2.5f,
                                       juce::Colour (0xff3b3c41), centre.x + 2.5f, centre.y + 2.5f, false);
            g.setGradientFill (head);
            g.fillEllipse (circle (centre, 2.7f));
            g.setColour (juce::Colour (0xff1a1b1e));
            tick (g, centre, -2.2f, 2.2f, slotDegrees, 0.7f);
        }

        void paintTopBar (juce::Graphics& g)
        {
            g.setColour (juce::Colour (0xff141517));
            // A 30-unit band, then a dark 0.75 line and a faint light 0.5 line below it, so the
            // bar reads as a step above the plate.
            g.fillRect (0.0f, 0.0f, (float) panelWidth, 30.0f);
            g.setColour (juce::Colours::black.withAlpha (0.8f));
            g.fillRect (0.0f, 30.0f, (float) panelWidth, 0.75f);
            g.setColour (juce::Colours::white.withAlpha (0.07f));
            g.fillRect (0.0f, 30.75f, (float) panelWidth, 0.5f);

            // The preset name sits in a small display.
            paintRecess (g, toPanel (presetSelectorDesign).toFloat().expanded (1.5f, 0.5f), 3.0f, juce::Colour (0xff0b0b0c));
        }

        void paintMeterWindow (juce::Graphics& g)
        {
            // The face sits 8 inside the bezel at left and right and 6 at the top, ending at y 168
            // with 8 units of bezel below.
            const juce::Rectangle<float> bezel (16.0f, 54.0f, 268.0f, 122.0f);
            const juce::Rectangle<float> face (24.0f, 60.0f, 252.0f, 108.0f); // bottom edge = needle frame bottom

            // Bezel: a dark frame standing out of the plate.
            g.setColour (juce::Colours::black.withAlpha (0.5f));
            // Drop shadow offset down and right before the frame is filled over it.
            g.fillRoundedRectangle (bezel.translated (1.0f, 1.5f), 7.0f);
            juce::ColourGradient frame (juce::Colour (0xff3a3b40), bezel.getX(), bezel.getY(),
                                        juce::Colour (0xff101113), bezel.getRight(), bezel.getBottom(), false);
            g.setGradientFill (frame);
            g.fillRoundedRectangle (bezel, 7.0f);
            paintBevel (g, bezel, 7.0f, 0.8f);

            // The dial: dark and warm, lit from below as if by a small lamp.
            const auto pivot = needlePivotOnPanel();
            // Radial gradient centred under the pivot just above the face bottom, reaching out
            // past the top of the face, with a mid stop at 0.55, so the dial is brightest near the
            // hood.
            juce::ColourGradient dial (juce::Colour (0xff3b2c1c), pivot.x, face.getBottom() - 4.0f,
                                       juce::Colour (0xff0f0e0d), pivot.x, face.getY() - 60.0f, true);
            dial.addColour (0.55, juce::Colour (0xff1e1813));
            g.setGradientFill (dial);
            g.fillRect (face);

            // Inner shadow of the frame on the dial.
            juce::ColourGradient topShade (juce::Colours::black.withAlpha (0.75f), 0.0f, face.getY(),
                                           juce::Colours::transparentBlack, 0.0f, face.getY() + 7.0f, false);
            g.setGradientFill (topShade);
            // Shade only along the top (7 units) and left (5 units), the sides the frame would
            // shadow with light from the upper left.
            g.fillRect (face.withHeight (7.0f));
            juce::ColourGradient leftShade (juce::Colours::black.withAlpha (0.5f), face.getX(), 0.0f,
                                            juce::Colours::transparentBlack, face.getX() + 5.0f, 0.0f, false);
            g.setGradientFill (leftShade);
            g.fillRect (face.withWidth (5.0f));

            // The bar at the foot of the dial that hides the needle's pivot.
            juce::ColourGradient hood (juce::Colour (0xff2c2d31), 0.0f, face.getBottom(),
                                       juce::Colour (0xff0d0d0f), 0.0f, bezel.getBottom(), false);
            g.setGradientFill (hood);
            // The hood runs from the face bottom to 2 above the bezel bottom: 176 - 168 - 2 = 6
            // units tall.
            g.fillRect (face.getX(), face.getBottom(), face.getWidth(), bezel.getBottom() - face.getBottom() - 2.0f);
            g.setColour (juce::Colours::white.withAlpha (0.10f));
            g.fillRect (face.getX(), face.getBottom(), face.getWidth(), 0.5f);

            // VU scale, -20 to +3, the marks above 0 in red.
            const float vuRadius = dialVuRadius;
            const auto vuLabels = letteringFont (7.6f, true, true, 0.02f);
            g.setColour (dialInk);
            // The cream arc spans -20 dB (one degree further left) to 0 dB; the red band sits 2.1
            // further out from 0 to +3 dB, 4.2 thick.
            g.strokePath (arcPath (pivot, vuRadius, needleDegreesForDb (-20.0) - 1.0f, needleDegreesForDb (0.0)),
                          juce::PathStrokeType (0.8f));
            g.setColour (dialRed);
            g.strokePath (arcPath (pivot, vuRadius + 2.1f, needleDegreesForDb (0.0), needleDegreesForDb (3.0) + 0.6f),
                          juce::PathStrokeType (4.2f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));

            for (const double db : { -20.0, -10.0, -7.0, -5.0, -3.0, -2.0, -1.0, 0.0, 1.0, 2.0, 3.0 })
            {
                const float a = needleDegreesForDb (db);
                const bool red = db > 0.0;
                g.setColour (red ? dialRed : dialInk);
                tick (g, pivot, vuRadius - 0.4f, vuRadius + 7.5f, a, 1.1f);
                // Positive marks get a plus sign: 3 gives "+3", -7 gives "-7", 0 gives "0"; all
                // major values are whole numbers.
                const juce::String text = db > 0.0 ? "+" + juce::String ((int) db) : juce::String ((int) db);
                drawCentredText (g, text, polar (pivot, vuRadius + 14.0f, a), vuLabels, red ? dialRed : dialInk);
            }

            // Unlabelled minor marks, 4 units long and 0.7 wide against the majors' 7.5 and 1.1.
            for (const double db : { -15.0, -8.0, -6.0, -4.0, -2.5, -1.5, -0.5, 0.5, 1.5, 2.5 })
            {
                g.setColour (db > 0.0 ? dialRed : dialInk);
                tick (g, pivot, vuRadius - 0.4f, vuRadius + 4.0f, needleDegreesForDb (db), 0.7f);
            }

            // Gain-reduction scale below it, in dB of reduction, each mark where the needle stands.
            const float grRadius = dialReductionRadius;
            const auto grLabels = letteringFont (6.6f, true, true, 0.02f);
            g.setColour (dialInk.withAlpha (0.8f));
            g.strokePath (arcPath (pivot, grRadius, needleDegreesForDb (-20.0) - 1.0f, needleDegreesForDb (0.0) + 1.0f),
                          juce::PathStrokeType (0.6f));

            for (const int reduction : { 0, 1, 2, 3, 4, 6, 10, 20 })
            {
                // A reduction of r dB is marked where the needle shows -r dB on the VU scale, so
                // 10 dB of reduction sits at the -10 mark; these ticks and labels point inward
                // from the arc while the VU ones point outward.
                const float a = needleDegreesForDb (-reduction);
                g.setColour (dialInk.withAlpha (0.85f));
                tick (g, pivot, grRadius - 5.0f, grRadius + 0.3f, a, 0.9f);
                drawCentredText (g, juce::String (reduction), polar (pivot, grRadius - 10.5f, a), grLabels,
                                 dialInk.withAlpha (0.85f));
            }

            for (const int reduction : { 5, 8, 15 })
            {
                g.setColour (dialInk.withAlpha (0.7f));
                tick (g, pivot, grRadius - 3.0f, grRadius + 0.3f, needleDegreesForDb (-reduction), 0.6f);
            }

            // Lettering where the needle never goes: right of its rest position.
            drawCentredText (g, "VU", { 240.0f, 146.0f }, letteringFont (12.0f, true, false, 0.1f), dialInk);
            drawCentredText (g, "GAIN REDUCTION dB", { 204.0f, 160.0f }, letteringFont (5.4f, true, true, 0.14f),
                             dialInk.withAlpha (0.75f));
        }

        void paintLettering (juce::Graphics& g)
        {
            const juce::Point<float> centre (150.0f, 210.0f);
            // A dark copy offset by (0.6, 0.9) is drawn first so the name appears stamped with a
            // shadow.
            drawCentredText (g, "LUMIDOR", centre + juce::Point<float> (0.6f, 0.9f),
                             letteringFont (21.0f, true, false, 0.32f), juce::Colours::black.withAlpha (0.6f));
            drawCentredText (g, "LUMIDOR", centre, letteringFont (21.0f, true, false, 0.32f), ink);

            g.setColour (accent);
            // Red rule 92 wide from x 104, centred on the name's x 150.
            g.fillRect (juce::Rectangle<float> (104.0f, 226.0f, 92.0f, 1.2f));
            drawCentredText (g, "OPTICAL  COMPRESSOR  /  LIMITER", { 150.0f, 236.5f },
                             letteringFont (6.2f, true, true, 0.18f), dimInk);
            drawCentredText (g, "V3", { 226.0f, 200.0f }, letteringFont (8.0f, true, false, 0.05f), accent);
        }

        void paintCompLimitCaptions (juce::Graphics& g)
        {
            const auto area = toPanel (compLimitSwitchDesign).toFloat();
            const auto font = letteringFont (8.0f, true, true, 0.14f);
            // Captions sit 19 units outside the switch's left and right edges, level with its
            // centre.
            drawCentredText (g, "COMP", { area.getX() - 19.0f, area.getCentreY() }, font, ink);
            drawCentredText (g, "LIMIT", { area.getRight() + 19.0f, area.getCentreY() }, font, ink);
        }

        /** The groove the red arc runs in, with ticks and numbers outside it. */
        void paintPointerKnobScale (juce::Graphics& g, const KnobPlace& place, const juce::StringArray& labels,
                                    int minorPerMajor, const juce::String& caption, float captionY)
        {
            const auto centre = knobCentreOnPanel (place);
            // Radii come from the knob kind, so the groove, ticks and labels match the knob
            // strip's size.
            const auto radii = pointerKnobRadii (place.kind);
            const bool large = place.kind == KnobKind::large;

            // Groove.
            const auto groove = arcPath (centre, radii.arc, knobStartDegrees, knobStartDegrees + knobSweepDegrees);
            g.setColour (juce::Colour (0xff08080a));
            // The groove is 1.6 wider than the value arc, leaving 0.8 of dark margin each side.
            g.strokePath (groove, juce::PathStrokeType (radii.arcThickness + 1.6f, juce::PathStrokeType::curved,
                                                        juce::PathStrokeType::rounded));
            g.setColour (juce::Colours::white.withAlpha (0.07f));
            // The faint highlight radius is the arc plus half its thickness plus 0.9, so it lies
            // 0.1 outside the groove's outer edge.
            g.strokePath (arcPath (centre, radii.arc + radii.arcThickness * 0.5f + 0.9f, knobStartDegrees,
                                   knobStartDegrees + knobSweepDegrees),
                          juce::PathStrokeType (0.5f));

            // Well under the knob.
            juce::ColourGradient well (juce::Colour (0xff0c0c0e), centre.x, centre.y,
                                       juce::Colour (0xff1a1b1e), centre.x + radii.body + 3.0f, centre.y, true);
            g.setGradientFill (well);
            // The well reaches 2.5 beyond the knob body; the radial gradient lightens toward body
            // + 3.
            g.fillEllipse (circle (centre, radii.body + 2.5f));

            const int majors = labels.size();
            // Needs at least two labels and minorPerMajor of at least 1; threshold's 11 labels
            // with 2 per major give 20 steps and 21 ticks, low cut's 5 give 8 steps.
            const int steps = (majors - 1) * minorPerMajor;

            for (int i = 0; i <= steps; ++i)
            {
                // Each tick sits at the fraction i / steps of the sweep, so every minorPerMajor-th
                // tick falls on a label's fraction k / (majors - 1).
                const float a = knobDegrees ((double) i / (double) steps);
                const bool major = i % minorPerMajor == 0;
                g.setColour (major ? ink : dimInk);
                // Minor ticks reach 55 % of the way from the inner to the outer scale radius.
                tick (g, centre, radii.scaleInner, major ? radii.scaleOuter : radii.scaleInner + (radii.scaleOuter - radii.scaleInner) * 0.55f,
                      a, major ? (large ? 1.1f : 0.9f) : 0.6f);
            }

            const auto font = letteringFont (large ? 7.6f : 6.6f, true, true, 0.04f);
            for (int i = 0; i < majors; ++i)
                drawCentredText (g, labels[i], polar (centre, radii.labels, knobDegrees ((double) i / (double) (majors - 1))),
                                 font, ink);

            drawCentredText (g, caption, { centre.x, captionY }, letteringFont (large ? 8.4f : 7.4f, true, true, 0.16f), ink);
        }

        /** A small knob's dark base with a ring of dots around it. */
        void paintSmallKnobBase (juce::Graphics& g, const KnobPlace& place, const juce::String& caption, juce::Colour captionColour)
        {
            const auto centre = knobCentreOnPanel (place);
            const auto radii = smallKnobRadii();

            g.setColour (juce::Colours::black.withAlpha (0.45f));
            // Shadow offset down and right, 0.6 wider than the base.
            g.fillEllipse (circle (centre + juce::Point<float> (0.6f, 0.9f), radii.base + 0.6f));
            juce::ColourGradient skirt (juce::Colour (0xff45464b), centre.x - radii.base, centre.y - radii.base,
                                        juce::Colour (0xff09090a), centre.x + radii.base * 0.6f, centre.y + radii.base * 0.7f, false);
            g.setGradientFill (skirt);
            g.fillEllipse (circle (centre, radii.base));
            g.setColour (juce::Colour (0xff0a0a0b));
            // Dark disc just wider than the cap, so a thin dark ring shows around it.
            g.fillEllipse (circle (centre, radii.cap + 0.8f));

            for (int i = 0; i <= 10; ++i)
            {
                // Eleven dots at tenths of the sweep; the two ends and the centre are full colour
                // and larger.
                const bool end = i == 0 || i == 10 || i == 5;
                g.setColour (end ? captionColour : captionColour.withAlpha (0.7f));
                g.fillEllipse (circle (polar (centre, radii.dots, knobDegrees (i / 10.0)), end ? 0.85f : 0.6f));
            }

            // The caption sits 9 units below the ring of dots.
            drawCentredText (g, caption, { centre.x, centre.y + radii.dots + 9.0f }, letteringFont (7.0f, true, true, 0.14f),
                             captionColour);
        }

        void paintMeterSlots (juce::Graphics& g, juce::Rectangle<int> meterDesign, const juce::String& caption, bool ticksOnRight)
        {
            const auto meter = toPanel (meterDesign).toFloat();

            for (const int x : meterBarX)
            {
                const float left = meter.getX() + (float) x;
                // A small recess at the top of each bar's column, then one around the bar itself
                // from meterBarTop, each 1 unit larger all round.
                paintRecess (g, { left - 1.0f, meter.getY() - 1.0f, meterBarWidth + 2.0f, 4.0f }, 0.8f, juce::Colour (0xff070707));
                paintRecess (g, { left - 1.0f, meter.getY() + meterBarTop - 1.0f, meterBarWidth + 2.0f, meterBarHeight + 2.0f },
                             1.0f, juce::Colour (0xff060606));
            }

            // dB marks beside the bars: a bar's top row for a level is 140 - floor(level x 141).
            const float tickX = ticksOnRight ? meter.getX() + 14.5f : meter.getX() - 6.0f;
            for (const double db : { 0.0, -3.0, -6.0, -12.0, -18.0, -24.0 })
            {
                // Same mapping as the level strip: -6 dB gives 0.501 x 141 = 70, so the mark falls
                // on frame 70's top row, 70 rows down; 0 dB gives 141, clamped to 140, the top
                // row.
                const int frame = juce::jmin ((int) (std::pow (10.0, db / 20.0) * meterFrames), meterFrames - 1);
                const float y = meter.getY() + (float) meterBarTop + (float) (meterBarHeight - frame) + 0.5f;
                g.setColour (db == 0.0 ? accent : dimInk);
                // The 0 dB mark is longer and red; on the left side it shifts 1.5 left so its
                // right end lines up with the others and it extends away from the bar.
                g.fillRect (juce::Rectangle<float> (tickX, y - 0.4f, db == 0.0 ? 4.5f : 3.0f, 0.8f)
                                .translated (ticksOnRight || db != 0.0 ? 0.0f : -1.5f, 0.0f));
            }

            drawCentredText (g, caption, { meter.getX() + 6.0f, meter.getBottom() + 5.0f }, letteringFont (6.4f, true, true, 0.12f), ink);
        }

        void paintSidechainSection (juce::Graphics& g)
        {
            // The sidechain plate spans y 545 to 625 across nearly the full width, drawn over the
            // brushed plate.
            const juce::Rectangle<float> area (6.0f, 545.0f, 288.0f, 80.0f);
            g.setColour (juce::Colours::black.withAlpha (0.5f));
            g.fillRoundedRectangle (area.translated (0.8f, 1.2f), 5.0f);
            juce::ColourGradient plate (juce::Colour (0xff4a4b50), 0.0f, area.getY(), juce::Colour (0xff3a3b40), 0.0f, area.getBottom(), false);
            g.setGradientFill (plate);
            g.fillRoundedRectangle (area, 5.0f);

            // Its own fixed seed and 500 strokes; each streak is clipped to the area so none
            // spills past the plate's edges.
            ArtCanvas::Noise noise (77003u);
            for (int i = 0; i < 500; ++i)
            {
                const float y = area.getY() + 1.0f + noise.nextFloat() * (area.getHeight() - 2.0f);
                const float x = area.getX() + noise.nextFloat() * area.getWidth() * 0.8f;
                g.setColour ((noise.next() % 2 == 0 ? juce::Colours::white : juce::Colours::black).withAlpha (0.02f + noise.nextFloat() * 0.03f));
                g.fillRect (juce::Rectangle<float> (x, y, 20.0f + noise.nextFloat() * 60.0f, 0.25f).getIntersection (area));
            }

            paintBevel (g, area, 5.0f, 0.8f);

            const juce::Colour sectionInk (0xffe8e6e1);
            drawCentredText (g, "SIDECHAIN FILTER", { 182.0f, 556.0f }, letteringFont (7.2f, true, true, 0.24f), sectionInk);
            g.setColour (accent.withAlpha (0.9f));
            // Two short red rules on the heading's line, left and right of the text centred at x
            // 182.
            g.fillRect (juce::Rectangle<float> (84.0f, 555.6f, 44.0f, 0.9f));
            g.fillRect (juce::Rectangle<float> (236.0f, 555.6f, 44.0f, 0.9f));

            const auto sw = toPanel (sidechainSwitchDesign).toFloat();
            drawCentredText (g, "ON", { sw.getCentreX() + 15.5f, sw.getY() + 14.5f }, letteringFont (5.8f, true, true, 0.1f), sectionInk);

            // The sidechain knob bases use the lighter section ink instead of the plate's.
            paintSmallKnobBase (g, knobPlace ("sidechainGain"), "GAIN", sectionInk);
            paintSmallKnobBase (g, knobPlace ("sidechainFreq"), "FREQ", sectionInk);
            paintSmallKnobBase (g, knobPlace ("sidechainQ"), "Q", sectionInk);
        }
    }

    void paintPanel (juce::Graphics& g)
    {
        paintPlate (g);
        paintTopBar (g);
        paintMeterWindow (g);
        paintLettering (g);
        paintCompLimitCaptions (g);

        // Threshold gets 0 to 100 in tens with one minor tick between labels; low cut gets OFF and
        // four frequencies.
        paintPointerKnobScale (g, knobPlace ("threshold"), { "0", "10", "20", "30", "40", "50", "60", "70", "80", "90", "100" },
                               2, "COMPRESS  %", 451.0f);
        paintPointerKnobScale (g, knobPlace ("lowCut"), { "OFF", "40", "60", "80", "100" }, 2, "LOW CUT", 381.0f);

        paintSmallKnobBase (g, knobPlace ("mix"), "WET / DRY", ink);
        paintSmallKnobBase (g, knobPlace ("inputGain"), "INPUT", ink);
        paintSmallKnobBase (g, knobPlace ("outputGain"), "MAKE-UP", ink);

        const auto autoGain = toPanel (autoGainSwitchDesign).toFloat();
        drawCentredText (g, "AUTO MAKE-UP", { autoGain.getCentreX(), autoGain.getY() - 5.0f },
                         letteringFont (6.8f, true, true, 0.14f), ink);

        paintMeterSlots (g, inputMeterDesign, "IN", true);
        paintMeterSlots (g, outputMeterDesign, "OUT", false);

        paintSidechainSection (g);

        for (const auto screw : { juce::Point<float> (8.0f, 46.0f), juce::Point<float> (292.0f, 46.0f),
                                  juce::Point<float> (8.0f, 532.0f), juce::Point<float> (292.0f, 532.0f) })
            paintScrew (g, screw, 30.0f + screw.x * 0.37f + screw.y * 0.11f);
    }

    juce::Image renderPanel()
    {
        return ArtCanvas::toOpaqueRgb (ArtCanvas::render (panelWidth, panelHeight, 4, paintPanel));
    }
}
