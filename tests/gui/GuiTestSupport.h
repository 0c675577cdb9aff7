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
