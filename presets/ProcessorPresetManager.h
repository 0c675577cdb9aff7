#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

class GuipluginAudioProcessor;

/** The preset store (placeholder until the store lands). */
class ProcessorPresetManager
{
public:
    ProcessorPresetManager (GuipluginAudioProcessor& p, juce::AudioProcessorValueTreeState& s)
        : processor (p), valueTreeState (s) {}

    GuipluginAudioProcessor& processor;
    juce::AudioProcessorValueTreeState& valueTreeState;

    JUCE_DECLARE_NON_COPYABLE (ProcessorPresetManager)
};
