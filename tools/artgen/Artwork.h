#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <map>

/** The whole set of embedded artwork, drawn from code. */
struct Artwork
{
    /** Draws every picture and icon. */
    static Artwork draw();

    /** Writes the PNG files ("<name>.png") and the SVG files ("<name>.svg") into a folder;
        false if a file could not be written. */
    bool writeTo (const juce::File& folder) const;

    std::map<juce::String, juce::Image> images;   // by embedded name
    std::map<juce::String, juce::String> icons;   // by embedded name
};
