/*
 * Checks the embedded pictures and icons as raw bytes and as decoded images. A table fixes each
 * PNG's name, size, colour type and frame layout. The header test reads the PNG bytes directly and
 * then decodes them the same way the plug-in does. Later tests check pixel content for the level
 * meter strip and the clip LED, and check the two SVG icons by their text and by rendering them. A
 * final test feeds text to the decoder to show that damaged data yields an invalid image.
 */
#include <gtest/gtest.h>

#include "GuiTestSupport.h"

#include <BinaryData.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <cstring>

namespace
{
    // Values are the PNG colour-type codes stored in the IHDR chunk: 2 is RGB, 6 is RGB with
    // alpha.
    enum class PngType { rgb = 2, rgba = 6 };

    // Expected layout of one embedded picture; height must equal frames times frameHeight, e.g.
    // 127 × 22 = 2794 for the small knob strip.
    struct ImageGeometry
    {
        const char* name;
        int width, height;
        PngType type;
        int frames;      // film strips: frames stacked top to bottom; 1 for a single picture
        int frameHeight;
        bool twoState;   // two equal halves side by side
    };

    const ImageGeometry geometries[] {
        { "smallKnobStrip",           21,  2794,  PngType::rgba, 127, 22,  false },
        { "mediumKnobStrip",          52,  6731,  PngType::rgba, 127, 53,  false },
        { "largeKnobStrip",           110, 14732, PngType::rgba, 127, 116, false },
        { "gainReductionNeedleStrip", 201, 7584,  PngType::rgba, 96,  79,  false },
        { "levelMeterStrip",          4,   19740, PngType::rgba, 141, 140, false },
        { "clipLedImage",             4,   2,     PngType::rgb,  1,   2,   false },
        { "backgroundImage",          300, 630,   PngType::rgb,  1,   630, false },
        { "logoImage",                92,  86,    PngType::rgba, 1,   86,  false },
        { "sidechainSwitchImage",     82,  64,    PngType::rgba, 1,   64,  true },
        { "autoGainSwitchImage",      110, 31,    PngType::rgba, 1,   31,  true },
        { "compLimitSwitchImage",     216, 46,    PngType::rgba, 1,   46,  true },
    };

    // PNG stores its integers most significant byte first; the four bytes are read into a 32-bit
    // value in that order.
    juce::uint32 bigEndian (const unsigned char* p)
    {
        return ((juce::uint32) p[0] << 24) | ((juce::uint32) p[1] << 16) | ((juce::uint32) p[2] << 8) | p[3];
    }

    juce::Colour colourAt (const juce::Image& image, int x, int y)
    {
        return image.getPixelAt (x, y);
    }
}

TEST (EmbeddedImages, HaveTheirFixedGeometry)
{
    // The table's 11 pictures and the 2 icons tested below make 13 resources, so any added or
    // removed resource fails here.
    ASSERT_EQ (BinaryData::namedResourceListSize, 13);

    for (const auto& expected : geometries)
    {
        SCOPED_TRACE (expected.name);
        int size = 0;
        const auto* data = reinterpret_cast<const unsigned char*> (BinaryData::getNamedResource (expected.name, size));
        ASSERT_NE (data, nullptr);
        // A full header is 8 signature bytes plus the 25-byte IHDR chunk (length, type, 13 data
        // bytes, CRC), which is 33, so more than 33 bytes are needed before the reads below.
        ASSERT_GT (size, 33);

        // The PNG header: signature, then IHDR with size, bit depth, colour type and interlacing.
        const unsigned char signature[] { 0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n' };
        ASSERT_EQ (std::memcmp (data, signature, 8), 0);
        // After the 8-byte signature comes the 4-byte chunk length, so the chunk type starts at
        // offset 12. Width and height follow at 16 and 20, and bit depth and colour type at 24 and
        // 25. Compression and filter take 26 and 27, and interlace 28.
        ASSERT_EQ (std::memcmp (data + 12, "IHDR", 4), 0);
        EXPECT_EQ (bigEndian (data + 16), (juce::uint32) expected.width);
        EXPECT_EQ (bigEndian (data + 20), (juce::uint32) expected.height);
        EXPECT_EQ (data[24], 8) << "bits per channel";
        EXPECT_EQ (data[25], (int) expected.type) << "colour type";
        EXPECT_EQ (data[28], 0) << "interlace method";

        const auto image = juce::ImageCache::getFromMemory (data, size);
        ASSERT_TRUE (image.isValid());
        EXPECT_EQ (image.getWidth(), expected.width);
        EXPECT_EQ (image.getHeight(), expected.height);
        // For example, 141 level meter frames of 140 rows give 19740.
        EXPECT_EQ (image.getHeight(), expected.frames * expected.frameHeight);

        if (expected.twoState)
        {
            // Both halves whole, and the two states look different.
            ASSERT_EQ (expected.width % 2, 0);
            const auto half = expected.width / 2;
            int differing = 0;

            // For the sidechain switch, 82 wide, columns 0 to 40 are compared with columns 41 to
            // 81 on every row.
            for (int y = 0; y < expected.height; ++y)
                for (int x = 0; x < half; ++x)
                    differing += image.getPixelAt (x, y) != image.getPixelAt (x + half, y) ? 1 : 0;

            EXPECT_GT (differing, 20);
        }
    }
}

TEST (EmbeddedImages, LevelMeterFramesLightTheBottomRowsInTheirGradient)
{
    const auto strip = loadEmbeddedImage ("levelMeterStrip");
    ASSERT_TRUE (strip.isValid());
    constexpr int rows = 140;

    // Frame f lights the bottom f rows, so frames run from 0 (none lit) to 140 (all lit); for
    // frame 70, rows 70 to 139 are lit and row 69 is the soft edge.
    for (int frame = 0; frame <= 140; ++frame)
    {
        SCOPED_TRACE (frame);
        for (int row = 0; row < rows; ++row)
        {
            for (int x = 0; x < 4; ++x)
            {
                const auto pixel = colourAt (strip, x, frame * rows + row);

                if (row >= rows - frame)
                {
                    // Lit: opaque, from (179, 69, 69) at the top row to (79, 77, 77) at the bottom row.
                    const double t = row / 139.0;
                    ASSERT_EQ (pixel.getAlpha(), 255);
                    ASSERT_EQ (pixel.getRed(), juce::roundToInt (179 + (79 - 179) * t));
                    ASSERT_EQ (pixel.getGreen(), juce::roundToInt (69 + (77 - 69) * t));
                    ASSERT_EQ (pixel.getBlue(), juce::roundToInt (69 + (77 - 69) * t));
                }
                else if (row == rows - frame - 1 && frame > 0)
                {
                    // The soft top edge.
                    ASSERT_GT (pixel.getAlpha(), 0);
                    ASSERT_LT (pixel.getAlpha(), 255);
                }
                else
                {
                    // Everything above the soft edge must be fully transparent, colour channels
                    // included.
                    ASSERT_EQ (pixel.getARGB(), 0u) << "row " << row;
                }
            }
        }
    }
}

TEST (EmbeddedImages, ClipLedHasItsFourColours)
{
    const auto led = loadEmbeddedImage ("clipLedImage");
    ASSERT_TRUE (led.isValid());

    // Colours built from three bytes are opaque, so alpha is checked too.
    struct { int x, y; juce::Colour colour; } pixels[] {
        { 0, 0, { 255, 72, 72 } }, { 1, 0, { 255, 72, 72 } }, { 2, 0, { 255, 72, 72 } }, { 3, 0, { 200, 65, 66 } },
        { 0, 1, { 227, 68, 68 } }, { 1, 1, { 227, 68, 68 } }, { 2, 1, { 227, 68, 68 } }, { 3, 1, { 171, 60, 61 } },
    };

    for (auto& p : pixels)
        EXPECT_EQ (colourAt (led, p.x, p.y), p.colour) << p.x << ", " << p.y;
}

TEST (EmbeddedImages, IconsAreSvgDocumentsOfTheirSizes)
{
    struct { const char* text; int size; int expectedSize; } icons[] {
        { BinaryData::undoIconSvg, BinaryData::undoIconSvgSize, 488 },
        { BinaryData::redoIconSvg, BinaryData::redoIconSvgSize, 485 },
    };

    for (auto& icon : icons)
    {
        EXPECT_EQ (icon.size, icon.expectedSize);
        // The resource data is followed by a terminating zero byte, which lets it be read as a C
        // string.
        EXPECT_EQ (icon.text[icon.size], '\0') << "held as text";

        const juce::String svg (juce::CharPointer_UTF8 (icon.text), (size_t) icon.size);
        // The icon is meant to render at 128 × 128 while its drawing coordinates run over 512
        // units.
        EXPECT_TRUE (svg.contains ("width=\"128\" height=\"128\" viewBox=\"0 0 512 512\""));
        EXPECT_TRUE (svg.contains ("<circle cx=\"256\" cy=\"256\" r=\"192\" fill=\"none\" stroke=\"#000000\" stroke-width=\"32\"/>"));

        auto drawable = juce::Drawable::createFromImageData (icon.text, (size_t) icon.size);
        ASSERT_NE (drawable, nullptr);
        // The ring alone spans 384 of the 512 units, so bounds wider than 300 show the drawing was
        // parsed.
        EXPECT_GT (drawable->getDrawableBounds().getWidth(), 300.0f);
    }
}

TEST (EmbeddedImages, RedoIconIsTheUndoIconMirrored)
{
    // Renders an icon centred into a transparent 128 × 128 image, so its 512-unit drawing is
    // scaled by a quarter.
    auto render = [] (const char* text, int size)
    {
        juce::Image image (juce::Image::ARGB, 128, 128, true);
        juce::Graphics g (image);
        juce::Drawable::createFromImageData (text, (size_t) size)
            ->drawWithin (g, { 0.0f, 0.0f, 128.0f, 128.0f }, juce::RectanglePlacement::centred, 1.0f);
        return image;
    };

    const auto undo = render (BinaryData::undoIconSvg, BinaryData::undoIconSvgSize);
    const auto redo = render (BinaryData::redoIconSvg, BinaryData::redoIconSvgSize);
    int differing = 0, inked = 0;

    for (int y = 0; y < 128; ++y)
        for (int x = 0; x < 128; ++x)
        {
            // Each undo pixel is compared with the redo pixel in the mirrored column, so a
            // mirrored drawing gives near-equal alphas.
            const int a = undo.getPixelAt (x, y).getAlpha(), b = redo.getPixelAt (127 - x, y).getAlpha();
            inked += a > 128 ? 1 : 0;
            differing += std::abs (a - b) > 64 ? 1 : 0;
        }

    // More than 2000 inked pixels keeps the comparison from passing on two blank images; fewer
    // than 20 differing pixels allows for antialiasing.
    EXPECT_GT (inked, 2000);
    EXPECT_LT (differing, 20);

    // Inside the ring, the undo arrow's leftmost point is its tip (near y 248 of 512), its rightmost
    // the end of the shaft at the lower right (near y 330).
    juce::Point<int> leftmost { 128, 0 }, rightmost { -1, 0 };
    // The ring's radius of 192 units with a stroke of 32 puts its inner edge at 44 pixels, so a
    // radius of 38 around the centre keeps only the arrow.
    for (int y = 0; y < 128; ++y)
        for (int x = 0; x < 128; ++x)
            if (undo.getPixelAt (x, y).getAlpha() > 128 && juce::Point<int> (x, y).getDistanceFrom ({ 64, 64 }) < 38)
            {
                if (x < leftmost.x) leftmost = { x, y };
                if (x > rightmost.x) rightmost = { x, y };
            }

    // y 248 of 512 scales to 62 pixels, and the shaft end near y 330 is well below that.
    EXPECT_NEAR (leftmost.y, 62, 3);
    EXPECT_GT (rightmost.y, leftmost.y + 6);
}

TEST (EmbeddedImages, DamagedDataGivesAnInvalidImage)
{
    const char garbage[] = "not a picture at all, just some text";
    // sizeof counts the terminating zero as well.
    EXPECT_FALSE (juce::ImageCache::getFromMemory (garbage, (int) sizeof (garbage)).isValid());
}
