#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

/** The preset bar's heart: filled while the current preset is a favourite, an outline otherwise;
    brighter under the mouse. A release over it is a click. */
class HeartFavButton : public juce::Component,
                       public juce::SettableTooltipClient
{
public:
    HeartFavButton();
    ~HeartFavButton() override;

    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;

    std::function<void()> onClick;
    bool filled = false;   // written by the editor's updateHeartButton
    bool hovered = false;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (HeartFavButton)
};
