#pragma once

#include <juce_graphics/juce_graphics.h>

/** The two-state switch pictures: each half holds a bat-lever toggle switch and red jewel lamps,
    the left half for off, the right half for on. */
namespace SwitchArt
{
    /** A jewel lamp of the given lens radius, dark or lit. */
    void paintLamp (juce::Graphics& g, juce::Point<float> centre, float radius, bool lit);

    /** A toggle switch: a knurled nut with a chrome lever thrown to the left or to the right. */
    void paintToggle (juce::Graphics& g, juce::Point<float> centre, float nutRadius, float leverLength, bool right);

    juce::Image renderSidechainSwitch();   // 82 x 64: lamp above the switch
    juce::Image renderAutoGainSwitch();    // 110 x 31: lamp left of the switch
    juce::Image renderCompLimitSwitch();   // 216 x 46: the switch between two lamps
}
