/*
 * Builds one large RGB picture from an Artwork's named images and icons. composite starts from the
 * background and adds, for one Setting, a frame from each knob, needle and meter strip and one
 * half of each switch picture, all at panel positions from ArtGeometry. render puts four such
 * panels across the top, the last one drawn at 1.5x. Below them it adds rows of magnified sample
 * frames, then the switch pictures, clip lamp, logo and icons. Every image is looked up by name
 * with at(), so a missing name throws. The canvas starts 2000 pixels tall and is clipped to the
 * part that was used.
 */
#include "Preview.h"
#include "ArtCanvas.h"
#include "ArtGeometry.h"

namespace Preview
{
    using namespace ArtGeometry;

    namespace
    {
        // One state of the panel to composite; any knob left out of knobs is drawn at position 0.
        struct Setting
        {
            const char* title;
            std::map<juce::String, double> knobs;   // linear positions 0 to 1
            bool sidechain, autoGain, limiter;
            double reductionDb;                      // <= 0
            // Indexed m * 2 + channel in composite, so the order must stay in L, in R, out L, out
            // R; any value above 1 lights that channel's clip lamp.
            float levels[4][2];                      // in L, in R, out L, out R: peak, rms
        };

        juce::Rectangle<int> frameOf (const juce::Image& strip, int frames, int frame)
        {
            // Frames are stacked top to bottom and all share one height; integer division drops
            // leftover rows, so a strip 1005 tall with 100 frames gives 10-pixel frames and frame
            // 3 starts at y 30.
            const int h = strip.getHeight() / frames;
            return { 0, frame * h, strip.getWidth(), h };
        }

        // Opacity is put back to 1 afterwards so that later draws on the same context are not
        // faded.
        void drawFrame (juce::Graphics& g, const juce::Image& strip, int frames, int frame, juce::Point<int> at, float opacity = 1.0f)
        {
            const auto src = frameOf (strip, frames, frame);
            g.setOpacity (opacity);
            g.drawImage (strip, at.x, at.y, src.getWidth(), src.getHeight(), src.getX(), src.getY(), src.getWidth(), src.getHeight());
            g.setOpacity (1.0f);
        }

        // The image holds two states side by side, off on the left and on on the right; only the
        // chosen half is copied, and an odd width leaves its last column unused.
        void drawHalf (juce::Graphics& g, const juce::Image& image, bool on, juce::Point<int> at)
        {
            const int half = image.getWidth() / 2;
            g.drawImage (image, at.x, at.y, half, image.getHeight(), on ? half : 0, 0, half, image.getHeight());
        }

        /** The panel as the editor shows it, in panel pixels. */
        juce::Image composite (const Artwork& art, const Setting& s)
        {
            juce::Image out (juce::Image::ARGB, panelWidth, panelHeight, true);
            juce::Graphics g (out);
            g.drawImageAt (art.images.at ("backgroundImage"), 0, 0);

            for (auto& place : knobPlaces())
            {
                // The knob's kind decides which of the three strips its frames come from.
                const char* strip = place.kind == KnobKind::small ? "smallKnobStrip"
                                  : place.kind == KnobKind::medium ? "mediumKnobStrip" : "largeKnobStrip";
                const double p = s.knobs.count (place.name) != 0 ? s.knobs.at (place.name) : 0.0;
                // Rounding up moves any nonzero position off frame 0: p = 0.01 over 100 frames
                // gives 0.99, which becomes frame 1, while p = 1 gives the last frame, knobFrames
                // - 1.
                const int frame = (int) std::ceil (p * (knobFrames - 1));
                drawFrame (g, art.images.at (strip), knobFrames, frame, toPanel (place.design).getPosition());
            }

            drawHalf (g, art.images.at ("sidechainSwitchImage"), s.sidechain, toPanel (sidechainSwitchDesign).getPosition());
            drawHalf (g, art.images.at ("autoGainSwitchImage"), s.autoGain, toPanel (autoGainSwitchDesign).getPosition());
            drawHalf (g, art.images.at ("compLimitSwitchImage"), s.limiter, toPanel (compLimitSwitchDesign).getPosition());

            // The needle value is truncated to a frame index, and jmin keeps a value of exactly 1
            // (index needleFrames) on the last frame.
            const float needle = (float) needleValueForReduction (s.reductionDb);
            drawFrame (g, art.images.at ("gainReductionNeedleStrip"), needleFrames,
                       juce::jmin ((int) (needle * (float) needleFrames), needleFrames - 1),
                       toPanel (needleDesign).getPosition());

            // Input comes first and output second, which matches the order of Setting::levels.
            const juce::Rectangle<int> meters[] { inputMeterDesign, outputMeterDesign };
            for (int m = 0; m < 2; ++m)
            {
                const auto origin = toPanel (meters[m]).getPosition();
                for (int channel = 0; channel < 2; ++channel)
                {
                    const auto& level = s.levels[m * 2 + channel];
                    const juce::Point<int> bar (origin.x + meterBarX[(size_t) channel], origin.y + meterBarTop);
                    for (int which = 0; which < 2; ++which)
                    {
                        // which 0 is the peak, drawn at half opacity; which 1 is the rms, drawn at
                        // full opacity over it. jmin keeps levels of 1 or more on the last frame,
                        // so 1.2 × meterFrames still draws the last frame.
                        const int frame = juce::jmin ((int) (level[which] * (float) meterFrames), meterFrames - 1);
                        drawFrame (g, art.images.at ("levelMeterStrip"), meterFrames, frame, bar, which == 0 ? 0.5f : 1.0f);
                    }
                    // The clip lamp sits at the top of the meter, above the bar, and is lit when
                    // either the peak or the rms of that channel passes 1.
                    if (level[0] > 1.0f || level[1] > 1.0f)
                        g.drawImageAt (art.images.at ("clipLedImage"), origin.x + meterBarX[(size_t) channel], origin.y);
                }
            }

            return out;
        }

        // The text box is 600 by 16, wide enough that long titles are not cut off before the next
        // panel.
        void caption (juce::Graphics& g, const juce::String& text, int x, int y)
        {
            g.setColour (juce::Colour (0xffbdbdbd));
            g.setFont (ArtCanvas::letteringFont (13.0f, true, false, 0.02f));
            g.drawText (text, x, y, 600, 16, juce::Justification::centredLeft);
        }

        /** Sample frames of a strip side by side, magnified. */
        int sampleRow (juce::Graphics& g, const juce::String& title, const juce::Image& strip, int frames,
                       std::initializer_list<int> sampleFrames, int magnify, int y, juce::Colour ground)
        {
            caption (g, title, 16, y);
            y += 20;
            int x = 16;
            // The cell size comes from frame 0 and is used for every sample, because all frames of
            // a strip have the same size.
            const auto cell = frameOf (strip, frames, 0);

            for (const int frame : sampleFrames)
            {
                const auto src = frameOf (strip, frames, frame);
                g.setColour (ground);
                // A solid ground behind each cell makes transparent parts of the frame show
                // against a chosen colour instead of the dark page.
                g.fillRect (x, y, cell.getWidth() * magnify, cell.getHeight() * magnify);
                // Low resampling keeps magnified pixels blocky, so single pixels can be inspected.
                g.setImageResamplingQuality (juce::Graphics::lowResamplingQuality);
                g.drawImage (strip, x, y, cell.getWidth() * magnify, cell.getHeight() * magnify,
                             src.getX(), src.getY(), src.getWidth(), src.getHeight());
                g.setColour (juce::Colour (0xff8a8a8a));
                g.setFont (ArtCanvas::letteringFont (10.0f, false, false, 0.0f));
                // The frame number is printed under its cell in a 12-pixel line.
                g.drawText (juce::String (frame), x, y + cell.getHeight() * magnify + 1, cell.getWidth() * magnify, 12,
                            juce::Justification::centred);
                x += cell.getWidth() * magnify + 8;
            }

            // Returns the y just below the number labels, so the caller can place the next row
            // there.
            return y + cell.getHeight() * magnify + 18;
        }
    }

    juce::Image render (const Artwork& art)
    {
        // The first three settings are shown at 1x and the fourth at 1.5x. The second has no knobs
        // and zero-filled levels, so every strip is drawn at frame 0.
        const Setting settings[] {
            { "1x: moderate compression, -6 dB", { { "threshold", 0.45 }, { "lowCut", 0.25 }, { "mix", 1.0 }, { "inputGain", 0.5 },
                                                   { "outputGain", 0.25 }, { "sidechainGain", 0.375 }, { "sidechainFreq", 0.22 },
                                                   { "sidechainQ", 0.0 } },
              false, true, false, -6.0, { { 0.71f, 0.42f }, { 0.66f, 0.4f }, { 0.52f, 0.3f }, { 0.5f, 0.29f } } },
            { "1x: all at minimum, at rest", {}, false, false, false, 0.0, {} },
            { "1x: all at maximum, limiting, clipping", { { "threshold", 1.0 }, { "lowCut", 1.0 }, { "mix", 1.0 }, { "inputGain", 1.0 },
                                                          { "outputGain", 1.0 }, { "sidechainGain", 1.0 }, { "sidechainFreq", 1.0 },
                                                          { "sidechainQ", 1.0 } },
              true, true, true, -20.0, { { 1.05f, 0.8f }, { 0.98f, 0.75f }, { 1.2f, 0.95f }, { 0.9f, 0.7f } } },
            { "1.5x: the editor scaled up, -3 dB", { { "threshold", 0.3 }, { "lowCut", 0.6 }, { "mix", 0.7 }, { "inputGain", 0.62 },
                                                     { "outputGain", 0.12 }, { "sidechainGain", 0.5 }, { "sidechainFreq", 0.5 },
                                                     { "sidechainQ", 0.4 } },
              true, false, false, -3.0, { { 0.35f, 0.2f }, { 0.3f, 0.18f }, { 0.28f, 0.16f }, { 0.26f, 0.15f } } },
        };

        const int margin = 16, gap = 20;
        // Integer arithmetic: for a 300 by 630 panel this gives 450 by 945.
        const int bigWidth = panelWidth * 3 / 2, bigHeight = panelHeight * 3 / 2;
        // The margin on both sides, three 1x panels each followed by a gap, and then the enlarged
        // panel.
        const int width = margin * 2 + panelWidth * 3 + gap * 3 + bigWidth;
        const int height = 2000;

        juce::Image out (juce::Image::RGB, width, height, true);
        juce::Graphics g (out);
        g.fillAll (juce::Colour (0xff101010));

        int x = margin;
        // x only moves on after the 1x panels, so the fourth panel starts where the third one's
        // gap ends.
        for (int i = 0; i < 4; ++i)
        {
            const auto picture = composite (art, settings[i]);
            caption (g, settings[i].title, x, margin);

            if (i < 3)
            {
                g.drawImageAt (picture, x, margin + 22);
                x += panelWidth + gap;
            }
            else
            {
                // The enlarged panel is resampled from the full panel rectangle to bigWidth by
                // bigHeight.
                g.setImageResamplingQuality (juce::Graphics::mediumResamplingQuality);
                g.drawImage (picture, x, margin + 22, bigWidth, bigHeight, 0, 0, panelWidth, panelHeight);
            }
        }

        // Rows start below the enlarged panel, since it is the tallest picture in the top band.
        int y = margin + 22 + bigHeight + 24;
        const auto dark = juce::Colour (0xff26272b);
        y = sampleRow (g, "largeKnobStrip (x1)", art.images.at ("largeKnobStrip"), knobFrames, { 0, 1, 21, 42, 63, 84, 105, 125, 126 }, 1, y, dark);
        y = sampleRow (g, "mediumKnobStrip (x2)", art.images.at ("mediumKnobStrip"), knobFrames, { 0, 1, 21, 42, 63, 84, 105, 125, 126 }, 2, y, dark);
        y = sampleRow (g, "smallKnobStrip (x4)", art.images.at ("smallKnobStrip"), knobFrames, { 0, 1, 21, 42, 63, 84, 105, 125, 126 }, 4, y, dark);
        y = sampleRow (g, "gainReductionNeedleStrip (x1)", art.images.at ("gainReductionNeedleStrip"), needleFrames, { 0, 19, 38, 57, 76, 95 }, 1, y,
                       juce::Colour (0xff1e1813));

        // Remembers where the meter row starts, so that the column of single pictures to its right
        // begins at the same height.
        const int rowY = y;
        y = sampleRow (g, "levelMeterStrip (x2)", art.images.at ("levelMeterStrip"), meterFrames, { 0, 1, 35, 70, 105, 139, 140 }, 2, y, juce::Colours::black);

        // Single pictures and the icons, to the right of the meter frames.
        int sx = 260;
        caption (g, "switches, clip lamp (x8), logo, icons", sx, rowY);
        int sy = rowY + 20;
        // Each switch image is drawn whole, both states side by side, at twice its size on the
        // dark ground.
        for (auto* name : { "sidechainSwitchImage", "autoGainSwitchImage", "compLimitSwitchImage" })
        {
            const auto& image = art.images.at (name);
            g.setColour (dark);
            g.fillRect (sx, sy, image.getWidth() * 2, image.getHeight() * 2);
            g.drawImage (image, sx, sy, image.getWidth() * 2, image.getHeight() * 2, 0, 0, image.getWidth(), image.getHeight());
            sx += image.getWidth() * 2 + 12;
        }

        g.setImageResamplingQuality (juce::Graphics::lowResamplingQuality);
        // Copies the 4 by 2 pixel area at the image's top left into 32 by 16 pixels, which is
        // eight times larger.
        g.drawImage (art.images.at ("clipLedImage"), sx, sy, 32, 16, 0, 0, 4, 2);
        sx += 44;
        g.setColour (dark);
        g.fillRect (sx, sy, 92, 86);
        g.drawImageAt (art.images.at ("logoImage"), sx, sy);
        sx += 104;

        for (auto* name : { "undoIconSvg", "redoIconSvg" })
        {
            const auto& text = art.icons.at (name);
            // The icon text is parsed as image data. If parsing fails, the icon is skipped but sx
            // still advances, so the next icon keeps its place.
            if (auto icon = juce::Drawable::createFromImageData (text.toRawUTF8(), text.getNumBytesAsUTF8()))
            {
                g.setColour (juce::Colour (0xffe0e0e0));
                g.fillRect (sx, sy, 64, 64);
                icon->drawWithin (g, juce::Rectangle<float> ((float) sx, (float) sy, 64.0f, 64.0f), juce::RectanglePlacement::centred, 1.0f);
            }
            sx += 76;
        }

        // Keeps the full width and cuts the height at whichever is lower, the last sample row or
        // 160 below the icon row, plus the margin.
        return out.getClippedImage ({ 0, 0, width, juce::jmax (y, sy + 160) + margin });
    }
}
