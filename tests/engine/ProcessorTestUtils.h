/*
 * Wraps a GuipluginAudioProcessor in a ScopedTestHome for tests. Its methods set and read
 * parameters by ID, choose a mono or stereo layout, prepare the processor, push a generated signal
 * through processBlock in blocks, and return the saved state. toDb gives the decibel level of a
 * sample's magnitude.
 */
#pragma once

#include "engine/PluginProcessor.h"
#include "TestHome.h"

#include <cmath>
#include <functional>
#include <memory>

/** A processor in a scratch home, with helpers to drive it the way a host does. */
struct ProcessorHarness
{
    /* Declared before processor, so the home exists before the processor is built and outlives its
       destruction. */
    ScopedTestHome home;
    std::unique_ptr<GuipluginAudioProcessor> processor = std::make_unique<GuipluginAudioProcessor>();

    juce::RangedAudioParameter& param (const char* id) const
    {
        auto* p = processor->apvts->getParameter (id);
        /* An unknown ID throws, so a mistyped parameter fails the test instead of being silently
           skipped. */
        if (p == nullptr)
            throw std::runtime_error (std::string ("no parameter ") + id);
        return *p;
    }

    void set (const char* id, float value) const
    {
        auto& p = param (id);
        /* Values are given in plain units and converted to the parameter's 0 to 1 range before the
           host is notified. */
        p.setValueNotifyingHost (p.convertTo0to1 (value));
    }

    float get (const char* id) const { return processor->apvts->getRawParameterValue (id)->load(); }

    void setStereo (bool stereo) const
    {
        /* Input and output always get the same channel set. */
        const auto set = stereo ? juce::AudioChannelSet::stereo() : juce::AudioChannelSet::mono();
        juce::AudioProcessor::BusesLayout layout;
        layout.inputBuses.add (set);
        layout.outputBuses.add (set);
        if (! processor->setBusesLayout (layout))
            throw std::runtime_error ("layout refused");
    }

    void prepare (double rate = 48000.0, int block = 512) const { processor->prepareToPlay (rate, block); }

    /** Runs a whole signal through in blocks; fill(channel, sampleIndex) gives the input. */
    juce::AudioBuffer<float> run (int numSamples, int block,
                                  const std::function<float (int, int)>& fill) const
    {
        /* The buffer has as many channels as the processor outputs, and fill is called for each of
           them. */
        const int channels = processor->getTotalNumOutputChannels();
        juce::AudioBuffer<float> out (channels, numSamples);
        juce::AudioBuffer<float> buffer (channels, block);
        juce::MidiBuffer midi;

        for (int start = 0; start < numSamples; start += block)
        {
            const int n = std::min (block, numSamples - start);
            /* The last block may be shorter; the buffer is resized to n without reallocating. */
            buffer.setSize (channels, n, false, false, true);
            for (int ch = 0; ch < channels; ++ch)
                for (int i = 0; i < n; ++i)
                    buffer.setSample (ch, i, fill (ch, start + i));

            processor->processBlock (buffer, midi);

            for (int ch = 0; ch < channels; ++ch)
                out.copyFrom (ch, start, buffer, ch, 0, n);
        }
        return out;
    }

    juce::MemoryBlock state() const
    {
        juce::MemoryBlock block;
        processor->getStateInformation (block);
        return block;
    }
};

/* Uses the magnitude, so negative samples work; zero gives negative infinity. */
inline float toDb (float gain) { return 20.0f * std::log10 (std::abs (gain)); }
