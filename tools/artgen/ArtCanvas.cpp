/*
 * Turns painting callbacks into finished ARGB pictures and supplies shapes and text for those
 * painters. render paints one picture at a multiple of its size and box-filters it down.
 * renderStrip calls render once per frame and stacks the frames top to bottom in one image. The
 * other helpers build a tapered four-sided bar, pick the lettering font, and draw text centred on
 * a point by its glyph box and the height of a capital.
 */
#include "ArtCanvas.h"

namespace ArtCanvas
{
    juce::Image render (int width, int height, int factor, const Painter& paint)
    {
        // The big image is created cleared, so any area the painter leaves untouched averages to
        // transparent.
        juce::Image big (juce::Image::ARGB, width * factor, height * factor, true, juce::SoftwareImageType());

        {
            // The context lives in its own block so it is destroyed, and the painting finished,
            // before the pixels are read back below.
            juce::Graphics g (big);
            g.addTransform (juce::AffineTransform::scale ((float) factor));
            paint (g);
        }

        juce::Image result (juce::Image::ARGB, width, height, true, juce::SoftwareImageType());
        const juce::Image::BitmapData src (big, juce::Image::BitmapData::readOnly);
        const juce::Image::BitmapData dst (result, juce::Image::BitmapData::writeOnly);
        // Samples per output pixel, e.g. 16 for factor 4. Each channel sum is at most 255 times
        // this, well inside 32 bits.
        const auto count = (std::uint32_t) (factor * factor);

        for (int y = 0; y < height; ++y)
        {
            for (int x = 0; x < width; ++x)
            {
                std::uint32_t sum[4] = { 0, 0, 0, 0 };

                for (int sy = 0; sy < factor; ++sy)
                {
                    // One row of the factor-wide block; p steps along it by the pixel stride.
                    auto* p = src.getPixelPointer (x * factor, y * factor + sy);

                    for (int sx = 0; sx < factor; ++sx, p += src.pixelStride)
                        for (int c = 0; c < 4; ++c)
                            sum[c] += p[c];
                }

                auto* out = dst.getPixelPointer (x, y);

                // Rounded average: with half the count added first, a sum of 1000 over 16 samples
                // gives (1000 + 8) / 16 = 63 instead of the truncated 62. All four bytes are
                // averaged alike, so channel order does not matter.
                for (int c = 0; c < 4; ++c)
                    out[c] = (juce::uint8) ((sum[c] + count / 2) / count);
            }
        }

        return result;
    }

    juce::Image renderStrip (int frameWidth, int frameHeight, int frames, int factor,
                             const std::function<void (juce::Graphics&, int frame)>& paintFrame)
    {
        // Frame n occupies rows n * frameHeight up to (n + 1) * frameHeight - 1.
        juce::Image strip (juce::Image::ARGB, frameWidth, frameHeight * frames, true, juce::SoftwareImageType());
        const juce::Image::BitmapData dst (strip, juce::Image::BitmapData::writeOnly);

        for (int frame = 0; frame < frames; ++frame)
        {
            // Each frame is rendered on its own, so the supersampled buffer is only ever one frame
            // large.
            const auto picture = render (frameWidth, frameHeight, factor,
                                         [&] (juce::Graphics& g) { paintFrame (g, frame); });
            const juce::Image::BitmapData src (picture, juce::Image::BitmapData::readOnly);

            // Both images are ARGB of the same width, so a frame row is copied as raw bytes,
            // frameWidth pixels at a time.
            for (int y = 0; y < frameHeight; ++y)
                std::memcpy (dst.getLinePointer (frame * frameHeight + y), src.getLinePointer (y),
                             (size_t) frameWidth * (size_t) src.pixelStride);
        }

        return strip;
    }

    juce::Image toOpaqueRgb (const juce::Image& source)
    {
        // Alpha is replaced by full opacity pixel by pixel; nothing is blended against a
        // background colour.
        juce::Image result (juce::Image::RGB, source.getWidth(), source.getHeight(), false, juce::SoftwareImageType());

        for (int y = 0; y < source.getHeight(); ++y)
            for (int x = 0; x < source.getWidth(); ++x)
                result.setPixelAt (x, y, source.getPixelAt (x, y).withAlpha ((juce::uint8) 255));

        return result;
    }

    juce::Path taperedBar (juce::Point<float> from, juce::Point<float> to, float fromHalfWidth, float toHalfWidth)
    {
        // Unit direction from start to end. from and to must differ, since the division is by
        // their distance.
        const auto along = (to - from) / to.getDistanceFrom (from);
        // The direction turned a quarter turn; each side is offset along it by that end's
        // half-width.
        const juce::Point<float> across (-along.y, along.x);

        juce::Path bar;
        // Corners in order: start and end on one side, then end and start on the other side.
        bar.startNewSubPath (from + across * fromHalfWidth);
        bar.lineTo (to + across * toHalfWidth);
        bar.lineTo (to - across * toHalfWidth);
        bar.lineTo (from - across * fromHalfWidth);
        bar.closeSubPath();
        return bar;
    }

    juce::Font letteringFont (float height, bool bold, bool condensed, float tracking)
    {
        const juce::String style = condensed ? (bold ? "Condensed Bold" : "Condensed")
                                             : (bold ? "Bold" : "Book");
        // Tracking goes in as the extra kerning factor, a proportion of the font height.
        return juce::Font ("DejaVu Sans", style, height).withExtraKerningFactor (tracking);
    }

    void drawCentredText (juce::Graphics& g, const juce::String& text, juce::Point<float> centre,
                          const juce::Font& font, juce::Colour colour)
    {
        juce::GlyphArrangement glyphs;
        glyphs.addLineOfText (font, text, 0.0f, 0.0f);

        // Centre on the drawn ink: the width of the glyphs and the height of a capital.
        juce::GlyphArrangement capital;
        capital.addLineOfText (font, "H", 0.0f, 0.0f);
        const auto ink = glyphs.getBoundingBox (0, -1, true);
        const auto capBox = capital.getBoundingBox (0, -1, true);
        // Both arrangements sit on baseline 0. The vertical shift therefore puts the middle of a
        // capital on centre.y whatever letters the text holds, and descenders do not change it.
        glyphs.moveRangeOfGlyphs (0, -1, centre.x - ink.getCentreX(), centre.y - capBox.getCentreY());

        g.setColour (colour);
        glyphs.draw (g);
    }
}
