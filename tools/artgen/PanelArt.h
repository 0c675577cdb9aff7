#pragma once

#include <juce_graphics/juce_graphics.h>

/** The front panel (300 x 630, opaque): meter window with its scales, lettering, the knobs' rings,
    bases and scales, the switches' captions, the meter slots and the sidechain section. */
namespace PanelArt
{
    void paintPanel (juce::Graphics& g);
    juce::Image renderPanel();
}
