#pragma once

#include "FilmStripComponent.h"
#include "engine/PluginProcessor.h"

/** A two-channel level meter: per channel a peak bar at half opacity under an RMS bar, and a clip
    lamp above them that is lit while either reading is over full scale. Its owner calls refresh()
    regularly (the editor's display timer): it decides the lamps and lets each bar repaint if its
    reading selects another frame. */
class MeterComponent : public juce::Component
{
public:
    MeterComponent (GuipluginAudioProcessor::Level& left, GuipluginAudioProcessor::Level& right);
    ~MeterComponent() override;

    void resized() override;
    void refresh();

private:
    GuipluginAudioProcessor::Level& leftLevel;
    GuipluginAudioProcessor::Level& rightLevel;

    juce::ImageComponent clipLeft, clipRight;
    FilmStripComponent peakStripLeft, peakStripRight, rmsStripLeft, rmsStripRight;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MeterComponent)
};
