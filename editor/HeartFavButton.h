#pragma once

#include "EditorWidgets.h"

/** The preset bar's heart: filled while the current preset is a favourite, an outline otherwise;
    brighter under the mouse. A release over it is a click. */
class HeartFavButton : public ClickableWidget
{
public:
    HeartFavButton();
    ~HeartFavButton() override;

    void paint (juce::Graphics&) override;

    bool filled = false;   // written by the editor's updateHeartButton

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (HeartFavButton)
};
