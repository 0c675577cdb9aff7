#pragma once

#include <juce_graphics/juce_graphics.h>

/** The product logo: a white line drawing of a reel-to-reel tape recorder, 92 x 86, transparent. */
namespace LogoArt
{
    void paintLogo (juce::Graphics& g, juce::Colour ink);
    juce::Image renderLogo();
}
