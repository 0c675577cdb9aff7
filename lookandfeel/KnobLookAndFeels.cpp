/*
 * Draws rotary sliders by copying one frame from a vertical film strip. frameIndex turns the
 * slider's value and range into a frame number, and draw copies that frame at its natural size to
 * the slider's top-left. Each of the three look-and-feels loads its own strip from embedded data
 * through the image cache in its constructor, and they differ only in strip and frame size. The
 * slider's width and height are not used, so the knob's drawn size is fixed by its frames.
 */
#include "KnobLookAndFeels.h"

#include <BinaryData.h>

#include <cmath>

namespace FilmStripKnob
{
    // Range 0 to 100, value 50: position 0.5 × 126 = 63, so frame 63. Value 0.1 gives 0.126,
    // rounded up to frame 1.
    int frameIndex (double value, double minimum, double maximum) noexcept
    {
        const double width = maximum - minimum;

        // The negated test also catches a range that is zero, reversed or not a number.
        if (! (width > 0.0))
            return 0;

        const double position = (value - minimum) / width;
        const double frame = std::ceil (position * (double) (numFrames - 1));

        if (! (frame > 0.0)) // also a value that is not a number
            return 0;

        // A value above the maximum gives a frame past 126, which is clamped to the last frame.
        return frame >= (double) (numFrames - 1) ? numFrames - 1 : (int) frame;
    }

    void draw (juce::Graphics& g, const juce::Image& strip, int frameWidth, int frameHeight,
               int x, int y, const juce::Slider& slider)
    {
        if (! strip.isValid())
            return;

        const int frame = frameIndex (slider.getValue(), slider.getMinimum(), slider.getMaximum());
        // Frame f starts at row f × frameHeight: frame 63 of the small strip starts at row 1386.
        g.drawImage (strip, x, y, frameWidth, frameHeight, 0, frame * frameHeight, frameWidth, frameHeight, false);
    }
}

//==============================================================================
CustomLookAndFeel::CustomLookAndFeel()
    : knobStrip (juce::ImageCache::getFromMemory (BinaryData::smallKnobStrip, BinaryData::smallKnobStripSize))
{
}

CustomLookAndFeel::~CustomLookAndFeel() = default;

void CustomLookAndFeel::drawRotarySlider (juce::Graphics& g, int x, int y, int, int, float, float, float, juce::Slider& slider)
{
    FilmStripKnob::draw (g, knobStrip, frameWidth, frameHeight, x, y, slider);
}

//==============================================================================
CustomLookAndFeel2::CustomLookAndFeel2()
    : knobStrip (juce::ImageCache::getFromMemory (BinaryData::mediumKnobStrip, BinaryData::mediumKnobStripSize))
{
}

CustomLookAndFeel2::~CustomLookAndFeel2() = default;

void CustomLookAndFeel2::drawRotarySlider (juce::Graphics& g, int x, int y, int, int, float, float, float, juce::Slider& slider)
{
    FilmStripKnob::draw (g, knobStrip, frameWidth, frameHeight, x, y, slider);
}

//==============================================================================
CustomLookAndFeel3::CustomLookAndFeel3()
    : knobStrip (juce::ImageCache::getFromMemory (BinaryData::largeKnobStrip, BinaryData::largeKnobStripSize))
{
}

CustomLookAndFeel3::~CustomLookAndFeel3() = default;

void CustomLookAndFeel3::drawRotarySlider (juce::Graphics& g, int x, int y, int, int, float, float, float, juce::Slider& slider)
{
    FilmStripKnob::draw (g, knobStrip, frameWidth, frameHeight, x, y, slider);
}
