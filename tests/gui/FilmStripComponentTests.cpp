/*
 * Checks FilmStripComponent, which picks one frame of a vertical film strip from a shared atomic
 * value and paints it stretched over its bounds at a set opacity. The tests use small synthetic
 * strips whose frames each have their own red level, plus the real level meter strip. They cover
 * how a value maps to a frame, opacity, and the cases where the component paints nothing.
 */
#include <gtest/gtest.h>

#include "GuiTestSupport.h"

#include "editor/FilmStripComponent.h"

#include <BinaryData.h>

#include <limits>

namespace
{
    /** A strip of `frames` frames, 3 pixels wide and 2 high, each a solid colour naming its frame. */
    juce::Colour frameColour (int frame) { return juce::Colour ((juce::uint8) (frame * 25), 40, 200); }

    // Frame n gets red n × 25, so frame 5 has red 125 and frames 10 steps of red apart can be told
    // from one another.
    juce::Image numberedStrip (int frames)
    {
        juce::Image strip (juce::Image::ARGB, 3, frames * 2, true);
        for (int frame = 0; frame < frames; ++frame)
            for (int y = 0; y < 2; ++y)
                for (int x = 0; x < 3; ++x)
                    strip.setPixelAt (x, frame * 2 + y, frameColour (frame));
        return strip;
    }

    bool isBlank (const juce::Image& image)
    {
        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
                if (image.getPixelAt (x, y).getAlpha() != 0)
                    return false;
        return true;
    }
}

TEST (FilmStripComponent, ValueChoosesTheFrameTruncatedAndLimited)
{
    constexpr float inf = std::numeric_limits<float>::infinity();
    // The frame is value times the frame count, truncated and kept between 0 and count − 1. For
    // example, 0.5 × 141 = 70.5 gives 70, and 0.99942 × 96 ≈ 95.94 gives 95. NaN gives 0.
    struct { float value; int frames; int frame; } cases[] {
        { -0.5f, 96, 0 }, { -inf, 96, 0 }, { 0.0f, 96, 0 },
        { 0.5f, 96, 48 }, { 0.5f, 141, 70 }, { 0.99942f, 96, 95 },
        { 140.0f / 141.0f, 141, 140 }, { 1.0f, 141, 140 }, { 1.5f, 141, 140 }, { inf, 141, 140 },
        { std::numeric_limits<float>::quiet_NaN(), 141, 0 },
    };

    for (auto& c : cases)
        EXPECT_EQ (FilmStripComponent::frameForValue (c.value, (size_t) c.frames), (size_t) c.frame) << c.value;

    // And the painted picture is that frame, stretched over the whole component.
    std::atomic<float> value { 0.0f };
    // The component reads the atomic each time it paints, so changing the value between paints
    // selects another frame.
    FilmStripComponent strip (&value, 1.0f);
    strip.setStrip (numberedStrip (10), 10);
    strip.setSize (6, 8);

    // With 10 frames, 0.96 gives frame 9, and 1.7 is limited to 9. Both the centre pixel and a
    // pixel near the corner must show that frame's red.
    for (const auto& [v, frame] : { std::pair { -0.5f, 0 }, { 0.5f, 5 }, { 0.96f, 9 }, { 1.7f, 9 } })
    {
        value = v;
        const auto painted = paintToImage (strip);
        EXPECT_NEAR (painted.getPixelAt (3, 4).getRed(), frameColour (frame).getRed(), 3) << v;
        EXPECT_NEAR (painted.getPixelAt (1, 1).getRed(), frameColour (frame).getRed(), 3) << v;
    }
}

TEST (FilmStripComponent, DrawsAtItsOpacity)
{
    std::atomic<float> value { 0.3f };
    FilmStripComponent strip (&value, 0.5f);
    strip.setStrip (numberedStrip (10), 10);
    strip.setSize (3, 2);
    // Opacity 0.5 over a transparent image leaves alpha near 128.
    EXPECT_NEAR (paintToImage (strip).getPixelAt (1, 1).getAlpha(), 128, 2);
}

TEST (FilmStripComponent, LevelStripAtHalfScaleLightsSeventyRows)
{
    std::atomic<float> value { 0.5f };
    FilmStripComponent strip (&value, 1.0f);
    // A value of 0.5 with 141 frames selects frame 70, which lights the bottom 70 rows opaquely;
    // the partly transparent soft-edge row above them is not counted.
    strip.setStrip (juce::ImageCache::getFromMemory (BinaryData::levelMeterStrip, BinaryData::levelMeterStripSize), 141);
    strip.setSize (4, 140);

    const auto painted = paintToImage (strip);
    int lit = 0;
    for (int y = 0; y < 140; ++y)
        lit += painted.getPixelAt (1, y).getAlpha() == 255 ? 1 : 0;
    EXPECT_EQ (lit, 70);
    EXPECT_EQ (painted.getPixelAt (1, 139).getAlpha(), 255) << "the bar grows from the bottom";
}

TEST (FilmStripComponent, WithoutAUsableStripDrawsNothing)
{
    std::atomic<float> value { 0.5f };

    FilmStripComponent noStrip (&value, 1.0f);
    noStrip.setSize (4, 140);
    EXPECT_TRUE (isBlank (paintToImage (noStrip)));

    FilmStripComponent invalid (&value, 1.0f);
    invalid.setStrip (juce::ImageCache::getFromMemory ("damaged", 7), 141);
    invalid.setSize (4, 140);
    EXPECT_TRUE (isBlank (paintToImage (invalid)));

    FilmStripComponent noFrames (&value, 1.0f);
    // A frame count of 0, or of 50 for a 20-pixel strip, cannot be cut into frames, so nothing is
    // drawn, just as with no strip or an invalid image.
    noFrames.setStrip (numberedStrip (10), 0);
    noFrames.setSize (4, 140);
    EXPECT_TRUE (isBlank (paintToImage (noFrames)));

    FilmStripComponent tooManyFrames (&value, 1.0f);
    tooManyFrames.setStrip (numberedStrip (10), 50);
    tooManyFrames.setSize (4, 140);
    EXPECT_TRUE (isBlank (paintToImage (tooManyFrames)));
}
