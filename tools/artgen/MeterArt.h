#pragma once

#include "ArtGeometry.h"

/** The moving parts of the metering: the gain-reduction needle, the level bar and the clip lamp. */
namespace MeterArt
{
    /** One needle frame at the given angle (degrees clockwise from up) about the pivot below it. */
    void paintNeedle (juce::Graphics& g, float degrees);

    /** 96 frames of 201 x 79: frame 0 leans farthest left, frame 95 is the rest position. */
    juce::Image renderNeedleStrip();

    /** The colour of row `row` (0 = top) of a lit level bar. */
    juce::Colour levelBarColour (int row);

    /** 141 frames of 4 x 140: frame k lights the bottom k rows, with a soft row above them. */
    juce::Image renderLevelMeterStrip();

    /** The 4 x 2 clip lamp, opaque. */
    juce::Image renderClipLed();
}
