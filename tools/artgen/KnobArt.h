#pragma once

#include "ArtGeometry.h"

/** The knob film strips: a grey dome cap with a dimple (small knobs) and a black pointer knob with
    a red value arc (medium and large). Light falls from the upper left throughout. */
namespace KnobArt
{
    /** One frame of a knob of this kind, pointer at the given angle (degrees clockwise from up). */
    void paintKnob (juce::Graphics& g, ArtGeometry::KnobKind kind, float degrees);

    /** The whole 127-frame strip of a kind. */
    juce::Image renderStrip (ArtGeometry::KnobKind kind);
}
