#pragma once

#include "Artwork.h"

/** A picture for people: the panel with every moving part composited where the editor puts it, at
    a few settings and at 1x and 1.5x, and sample frames of every film strip. */
namespace Preview
{
    juce::Image render (const Artwork& art);
}
