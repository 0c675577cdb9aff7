// The real editor painted at four scales, bypassed and with the about box open, against the
// committed reference pictures (tests/editor/snapshots). Regenerate them after a deliberate
// change of the look with scripts/update-editor-snapshots.sh and review them before committing.
//
// Text may be drawn a little differently on another machine (font hinting), so text is compared
// loosely and everything else closely: the text's pixels are found by painting the editor once
// more with every glyph left out.

#include "EditorTestSupport.h"

#include "EditorScene.h"

namespace
{
    /** The framework's software renderer, drawing no glyphs. */
    class TextFreeRenderer : public juce::LowLevelGraphicsSoftwareRenderer
    {
    public:
        using juce::LowLevelGraphicsSoftwareRenderer::LowLevelGraphicsSoftwareRenderer;
        void drawGlyph (int, const juce::AffineTransform&) override {}
    };

    juce::Image paintWithoutText (juce::Component& c)
    {
        juce::Image image (juce::Image::ARGB, c.getWidth(), c.getHeight(), true);
        TextFreeRenderer renderer (image);
        juce::Graphics g (renderer);
        c.paintEntireComponent (g, false);
        return image;
    }

    int channelDifference (juce::Colour a, juce::Colour b)
    {
        return std::max ({ std::abs (a.getRed() - b.getRed()), std::abs (a.getGreen() - b.getGreen()),
                           std::abs (a.getBlue() - b.getBlue()), std::abs (a.getAlpha() - b.getAlpha()) });
    }

    struct Comparison
    {
        int differentOutsideText = 0, textPixels = 0, differentText = 0;
        juce::Image differences;
    };

    constexpr int differentAbove = 40;     // a channel further apart than this is a different pixel
    constexpr int textMargin = 2;          // pixels around drawn text that count as text

    /** Text is where the picture with text differs from the one without, widened by a margin. */
    Comparison compare (const juce::Image& actual, const juce::Image& withoutText, const juce::Image& reference,
                        juce::Rectangle<int> extraText)
    {
        const int w = actual.getWidth(), h = actual.getHeight();
        std::vector<char> text ((size_t) (w * h), 0);

        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                if (actual.getPixelAt (x, y) != withoutText.getPixelAt (x, y) || extraText.contains (x, y))
                    for (int dy = -textMargin; dy <= textMargin; ++dy)
                        for (int dx = -textMargin; dx <= textMargin; ++dx)
                            if (juce::isPositiveAndBelow (x + dx, w) && juce::isPositiveAndBelow (y + dy, h))
                                text[(size_t) ((y + dy) * w + x + dx)] = 1;

        Comparison result;
        result.differences = juce::Image (juce::Image::ARGB, w, h, true);

        for (int y = 0; y < h; ++y)
        {
            for (int x = 0; x < w; ++x)
            {
                const bool isText = text[(size_t) (y * w + x)] != 0;
                const bool different = channelDifference (actual.getPixelAt (x, y), reference.getPixelAt (x, y)) > differentAbove;
                result.textPixels += isText ? 1 : 0;

                if (different)
                {
                    (isText ? result.differentText : result.differentOutsideText)++;
                    result.differences.setPixelAt (x, y, isText ? juce::Colours::yellow : juce::Colours::red);
                }
            }
        }

        return result;
    }

    juce::File failureFolder()
    {
        return juce::File (LUMIDOR_SNAPSHOT_FAILURES);
    }

    void writePng (const juce::Image& image, const juce::File& file)
    {
        file.getParentDirectory().createDirectory();
        file.deleteFile();
        juce::FileOutputStream out (file);
        juce::PNGImageFormat().writeImageToStream (image, out);
    }
}

TEST_F (EditorTest, EditorLooksLikeItsReferencePictures)
{
    const juce::File references (LUMIDOR_EDITOR_SNAPSHOTS);

    for (const auto& scene : EditorScene::referenceScenes())
    {
        SCOPED_TRACE (scene.name);

        if (! EditorScene::canShow (scene))
        {
            std::cout << "[ skipped  ] " << scene.name << ": needs a display\n";
            continue;
        }

        EditorScene::stage (processor);
        auto& e = open();
        EditorScene::arrange (e, scene);

        for (const auto& [name, part] : EditorScene::pictureParts (e, scene))
        {
            SCOPED_TRACE (name);
            const auto actual = EditorScene::paint (*part);
            const auto withoutText = paintWithoutText (*part);
            const auto referenceFile = references.getChildFile (name + ".png");
            const auto reference = juce::ImageFileFormat::loadFrom (referenceFile);

            ASSERT_TRUE (reference.isValid()) << "missing " << referenceFile.getFullPathName()
                                              << ": run scripts/update-editor-snapshots.sh";
            ASSERT_EQ (actual.getBounds(), reference.getBounds()) << "window size";

            // "OVX" is drawn into the editor's cached panel, which the second painting reuses.
            const auto r = scene.scale;
            const auto ovxLabel = part == &e ? juce::Rectangle<int> ((int) (200 * r), (int) (5 * r), (int) (24 * r), (int) (20 * r))
                                             : juce::Rectangle<int>();
            const auto result = compare (actual, withoutText, reference, ovxLabel);

            const int pixels = actual.getWidth() * actual.getHeight();
            const bool matches = result.differentOutsideText <= std::max (4, pixels / 10000)
                                 && result.differentText <= result.textPixels / 2;

            EXPECT_TRUE (matches) << result.differentOutsideText << " pixels differ outside text, " << result.differentText
                                  << " of " << result.textPixels << " text pixels; pictures in "
                                  << failureFolder().getFullPathName();

            if (! matches)
            {
                writePng (actual, failureFolder().getChildFile (name + "-actual.png"));
                writePng (result.differences, failureFolder().getChildFile (name + "-differences.png"));
            }
        }

        close();
        processor.bypassed = false;
    }
}
