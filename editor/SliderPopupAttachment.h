#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** A small rounded dark box with a knob's value, shown over the knob while the mouse is over it.
    It fades in and out in steps of fadeStep every fadeIntervalMs, keeps its pixel size at every
    editor scale and takes no mouse input (presses go to whatever lies under it). */
class SliderPopupBubble : public juce::Component,
                          public juce::Timer
{
public:
    SliderPopupBubble();
    ~SliderPopupBubble() override;

    void paint (juce::Graphics&) override;
    void timerCallback() override;

    /** Takes the knob's current value into the text and places the bubble centred over the knob,
        its top 26 pixels above the knob's scaled top edge, inside its parent. */
    void updatePosition();

    /** The text for a value: value x multiplier with `decimals` places after the point (0: a
        whole number), followed by the suffix. */
    static juce::String formatValue (double value, double multiplier, int decimals, const juce::String& suffix);

    static constexpr int height = 22, gapAboveKnob = 26, fadeIntervalMs = 16;
    static constexpr float fadeStep = 0.12f;

    juce::Slider* slider = nullptr;
    juce::String suffix;
    juce::String text;
    int decimals = 2;
    double multiplier = 1.0;
    float alpha = 0.0f;
    bool fadingIn = false;
    bool fadingOut = false;

private:
    static juce::Font font() { return juce::Font (13.0f, juce::Font::bold); }

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SliderPopupBubble)
};

/** Shows a value bubble for one knob in a parent component (the editor): it fades in when the
    mouse enters the knob, follows the knob's value and its place (the window resized scales the
    knob), and fades out (and leaves the parent) when the mouse leaves. */
class SliderPopupAttachment : public juce::MouseListener,
                              public juce::Slider::Listener,
                              private juce::ComponentListener
{
public:
    SliderPopupAttachment (juce::Slider& slider, juce::Component& parent, const juce::String& suffix,
                           int decimals, double multiplier);
    ~SliderPopupAttachment() override;

    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void sliderValueChanged (juce::Slider*) override;

    const SliderPopupBubble& getBubble() const noexcept { return bubble; }

private:
    /** The knob moved, or took another scale: a bubble on show goes with it. */
    void componentMovedOrResized (juce::Component&, bool wasMoved, bool wasResized) override;

    juce::Slider& slider;
    juce::Component& parent;
    SliderPopupBubble bubble; // knows the knob and how to write its value

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SliderPopupAttachment)
};
