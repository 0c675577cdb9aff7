#pragma once

#include <BinaryData.h>
#include <juce_gui_basics/juce_gui_basics.h>

/** A component painted, children included, into a transparent image of its size. */
inline juce::Image paintToImage (juce::Component& component)
{
    juce::Image image (juce::Image::ARGB, component.getWidth(), component.getHeight(), true);
    juce::Graphics g (image);
    component.paintEntireComponent (g, false);
    return image;
}

/** An embedded picture by its name, decoded as the plug-in decodes it (invalid if there is none). */
inline juce::Image loadEmbeddedImage (const char* name)
{
    int size = 0;
    const auto* data = BinaryData::getNamedResource (name, size);
    return data != nullptr ? juce::ImageCache::getFromMemory (data, size) : juce::Image();
}

/** Colours equal within a tolerance per channel (edges and premultiplied storage round a little). */
inline bool coloursNear (juce::Colour a, juce::Colour b, int tolerance = 3)
{
    return std::abs (a.getAlpha() - b.getAlpha()) <= tolerance && std::abs (a.getRed() - b.getRed()) <= tolerance
           && std::abs (a.getGreen() - b.getGreen()) <= tolerance && std::abs (a.getBlue() - b.getBlue()) <= tolerance;
}

inline bool imagesEqual (const juce::Image& a, const juce::Image& b)
{
    if (a.getBounds() != b.getBounds())
        return false;
    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
            if (a.getPixelAt (x, y) != b.getPixelAt (x, y))
                return false;
    return true;
}

/** The smallest rectangle holding every pixel for which `isInk` holds (empty if none). */
template <typename Predicate>
juce::Rectangle<int> inkBounds (const juce::Image& image, Predicate isInk, juce::Rectangle<int> area = {})
{
    if (area.isEmpty())
        area = image.getBounds();
    juce::Rectangle<int> bounds;
    bool any = false;
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            if (isInk (image.getPixelAt (x, y)))
            {
                const juce::Rectangle<int> pixel (x, y, 1, 1);
                bounds = any ? bounds.getUnion (pixel) : pixel;
                any = true;
            }
    return bounds;
}

/** The strongest alpha of an image. */
inline int maxAlpha (const juce::Image& image)
{
    int result = 0;
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            result = std::max (result, (int) image.getPixelAt (x, y).getAlpha());
    return result;
}

/** The outline of a text in a font, as drawn from (0, 0): its ink size. */
inline juce::Rectangle<float> glyphInkBounds (const juce::Font& font, const juce::String& text)
{
    juce::GlyphArrangement glyphs;
    glyphs.addLineOfText (font, text, 0.0f, 0.0f);
    juce::Path path;
    glyphs.createPath (path);
    return path.getBounds();
}
