#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** Rotary knobs drawn from pre-rendered film strips of 127 knob positions, stacked from the
    minimum (top frame) to the maximum (bottom frame). */
namespace FilmStripKnob
{
    inline constexpr int numFrames = 127;

    /** The frame for a value: its linear position in the range (no skew) times 126, rounded up, so
        only the minimum shows frame 0. Always within 0 to 126, also for an empty range. */
    int frameIndex (double value, double minimum, double maximum) noexcept;

    /** Copies the slider's frame of `strip` at its natural size to (x, y); nothing if the strip did
        not load. */
    void draw (juce::Graphics& g, const juce::Image& strip, int frameWidth, int frameHeight,
               int x, int y, const juce::Slider& slider);
}

/** The small knobs: 21 x 22 frames of the small knob strip. */
class CustomLookAndFeel : public juce::LookAndFeel_V4
{
public:
    CustomLookAndFeel();
    ~CustomLookAndFeel() override;

    void drawRotarySlider (juce::Graphics&, int x, int y, int width, int height, float sliderPosProportional,
                           float rotaryStartAngle, float rotaryEndAngle, juce::Slider&) override;

    static constexpr int frameWidth = 21, frameHeight = 22;
    juce::Image knobStrip;
};

/** The low-cut knob: 52 x 53 frames of the medium knob strip. */
class CustomLookAndFeel2 : public juce::LookAndFeel_V4
{
public:
    CustomLookAndFeel2();
    ~CustomLookAndFeel2() override;

    void drawRotarySlider (juce::Graphics&, int x, int y, int width, int height, float sliderPosProportional,
                           float rotaryStartAngle, float rotaryEndAngle, juce::Slider&) override;

    static constexpr int frameWidth = 52, frameHeight = 53;
    juce::Image knobStrip;
};

/** The large threshold knob: 110 x 116 frames of the large knob strip. */
class CustomLookAndFeel3 : public juce::LookAndFeel_V4
{
public:
    CustomLookAndFeel3();
    ~CustomLookAndFeel3() override;

    void drawRotarySlider (juce::Graphics&, int x, int y, int width, int height, float sliderPosProportional,
                           float rotaryStartAngle, float rotaryEndAngle, juce::Slider&) override;

    static constexpr int frameWidth = 110, frameHeight = 116;
    juce::Image knobStrip;
};
