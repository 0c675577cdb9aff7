#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>
#include <memory>

/** Loads and drives a built plug-in bundle through the framework's hosting code. */
namespace LumidorHost
{
    /** Loads the first plug-in of an LV2 bundle folder or a VST3 bundle, prepared for playback
        with stereo in and out. Returns nullptr and sets error when it cannot. */
    std::unique_ptr<juce::AudioPluginInstance> loadPlugin (const juce::File& bundle, double sampleRate,
                                                           int blockSize, juce::String& error);

    /** The host-side parameter with this name (names are what every format keeps). */
    juce::AudioProcessorParameter* findParameter (juce::AudioPluginInstance& plugin, const juce::String& name);

    /** Sets a parameter to a normalised value 0..1 (a switch: 0 or 1; choice k of n: k / (n - 1)),
        the one scale that every format shares. */
    bool setParameterNormalised (juce::AudioPluginInstance& plugin, const juce::String& name, float value);

    /** Sets a parameter to a plain value of a range [start, end] (for formats that only know 0..1). */
    bool setParameterPlain (juce::AudioPluginInstance& plugin, const juce::String& name, float value, float start, float end);

    /** Renders numSamples of stereo input, given per (channel, sample), through the plug-in in
        blocks of blockSize; returns the output. */
    juce::AudioBuffer<float> render (juce::AudioPluginInstance& plugin, int numSamples, int blockSize,
                                     const std::function<float (int, int)>& input);

    struct Levels { float peakDb, rmsDb; };
    Levels measure (const juce::AudioBuffer<float>& buffer, int startSample, int numSamples);
}
