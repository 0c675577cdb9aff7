/*
 * Shows a knob's value in a bubble while the pointer is over the knob. The attachment listens to
 * the knob's mouse, value and bounds. On entering, it adds the bubble to the parent, sets its
 * alpha to 0, starts the fade timer and places it. Value changes and knob moves place it again
 * while it shows. On leaving, the timer fades it out instead, and the last fade-out tick hides the
 * bubble and takes it out of the parent. The bubble's alpha field mirrors the component's alpha,
 * so a fade carries on from wherever the previous one stopped.
 */
#include "SliderPopupAttachment.h"

SliderPopupBubble::SliderPopupBubble()
{
    // Neither the bubble nor any child catches clicks, so a press over it reaches the component
    // beneath.
    setInterceptsMouseClicks (false, false);
}

SliderPopupBubble::~SliderPopupBubble() = default;

juce::String SliderPopupBubble::formatValue (double value, double multiplier, int decimals, const juce::String& suffix)
{
    const auto shown = value * multiplier;

    // Whole numbers are rounded rather than written with every digit a stored value may carry.
    const auto number = decimals > 0 ? juce::String (shown, decimals) : juce::String (juce::roundToInt (shown));
    return number + suffix;
}

void SliderPopupBubble::updatePosition()
{
    if (slider == nullptr)
        return;

    text = formatValue (slider->getValue(), multiplier, decimals, suffix);

    // Adds 16 pixels to the text width, 8 on each side of the text.
    const int w = font().getStringWidth (text) + 16;
    const auto knob = slider->getBoundsInParent();
    int x = knob.getX() + knob.getWidth() / 2 - w / 2;

    // Near an edge of the window the bubble stays inside it.
    if (auto* parent = getParentComponent())
        x = juce::jlimit (0, juce::jmax (0, parent->getWidth() - w), x);

    // The bubble is 22 high and its top sits 26 above the knob's top, so its bottom ends 4 pixels
    // above the knob.
    setBounds (x, knob.getY() - gapAboveKnob, w, height);
    repaint();
}

void SliderPopupBubble::paint (juce::Graphics& g)
{
    g.setColour (juce::Colour (0xee000000));
    g.fillRoundedRectangle (getLocalBounds().toFloat(), 5.0f);
    g.setColour (juce::Colours::white);
    g.setFont (font());
    g.drawText (text, getLocalBounds().toFloat(), juce::Justification::centred, false);
}

void SliderPopupBubble::timerCallback()
{
    if (fadingIn)
    {
        // Starting from 0, the alpha reaches 0.96 after eight ticks and is clamped to 1 on the
        // ninth, about 144 ms at 16 ms a tick.
        alpha = juce::jmin (alpha + fadeStep, 1.0f);
        setAlpha (alpha);

        if (alpha >= 1.0f)
        {
            fadingIn = false;
            stopTimer();
        }
    }
    else if (fadingOut)
    {
        // Counts down from the current alpha, so leaving during a fade-in reverses the fade from
        // that point.
        alpha = juce::jmax (alpha - fadeStep, 0.0f);
        setAlpha (alpha);

        if (alpha <= 0.0f)
        {
            fadingOut = false;
            setVisible (false);
            stopTimer();

            // The bubble leaves the parent only once it is fully transparent; mouseEnter adds it
            // back.
            if (auto* parent = getParentComponent())
                parent->removeChildComponent (this);
        }
    }
}

//==============================================================================
SliderPopupAttachment::SliderPopupAttachment (juce::Slider& s, juce::Component& p, const juce::String& valueSuffix,
                                              int numDecimals, double valueMultiplier)
    : slider (s), parent (p)
{
    bubble.slider = &slider;
    bubble.suffix = valueSuffix;
    bubble.decimals = numDecimals;
    bubble.multiplier = valueMultiplier;

    // The destructor reaches the slider to remove these listeners, so the slider must outlive the
    // attachment.
    slider.addMouseListener (this, false);
    slider.addListener (this);
    slider.addComponentListener (this);
}

SliderPopupAttachment::~SliderPopupAttachment()
{
    slider.removeMouseListener (this);
    slider.removeListener (this);
    slider.removeComponentListener (this);
}

void SliderPopupAttachment::mouseEnter (const juce::MouseEvent&)
{
    bubble.setVisible (true);
    parent.addChildComponent (bubble);

    bubble.setAlpha (0.0f);
    // Each entry restarts the fade from fully transparent, even if a fade-out was still under way.
    bubble.alpha = 0.0f;
    bubble.fadingIn = true;
    bubble.fadingOut = false;
    bubble.startTimer (SliderPopupBubble::fadeIntervalMs);

    bubble.updatePosition();
    bubble.toFront (false);
}

void SliderPopupAttachment::mouseExit (const juce::MouseEvent&)
{
    bubble.fadingIn = false;
    bubble.fadingOut = true;

    // A fade-in timer that is still running is reused: its next tick takes the fade-out branch.
    if (! bubble.isTimerRunning())
        bubble.startTimer (SliderPopupBubble::fadeIntervalMs);
}

void SliderPopupAttachment::sliderValueChanged (juce::Slider*)
{
    // While the bubble is hidden, its text and place are left alone.
    if (bubble.isVisible())
        bubble.updatePosition();
}

void SliderPopupAttachment::componentMovedOrResized (juce::Component&, bool, bool)
{
    if (bubble.isVisible())
        bubble.updatePosition();
}
