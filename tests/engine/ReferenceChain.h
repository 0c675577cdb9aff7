#pragma once

#include "engine/LevelDetectors.h"
#include "engine/OptoCompressor.h"

#include <juce_dsp/juce_dsp.h>

#include <array>
#include <memory>

class GuipluginAudioProcessor;

/** The processor's signal chain written plainly, step by step, from the framework's own parts:
    its IIR low cut, its ladder filter (12 dB per octave low-pass, drive 1.2), its half-band
    polyphase IIR oversampler, its gain stages, and the optical model's per-sample step. This is the
    chain as it stood before the render path was optimised (that render path matched these parts
    bit for bit, and the model's per-sample step within float rounding); the processor's render
    path is held to it within a stated tolerance.

    It reads the same parameter values as the processor, once per block, and keeps the same meters. */
class ReferenceChain
{
public:
    /** The parameter values one block is processed with. */
    struct Settings
    {
        float sidechainGain = 1.5f, sidechainFreq = 60.0f, sidechainQ = 0.0f, lowCutFreq = 20.0f,
              threshold = 0.0f, wetDry = 0.0f, inputGain = 0.0f, outputGain = 0.0f;
        bool sidechain = false, autoGain = false, limiter = false;
        int os = 0;

        /** The values the processor's parameters hold now. */
        static Settings of (GuipluginAudioProcessor& processor);
    };

    struct Meters
    {
        float inputPeak[2] {}, inputRms[2] {}, outputPeak[2] {}, outputRms[2] {};
    };

    ReferenceChain();
    ~ReferenceChain();

    /** As the processor's prepareToPlay, for a mono or stereo bus. */
    void prepare (double sampleRate, int samplesPerBlock, int numChannels, const Settings& settings);

    /** One host block, in place. */
    void process (juce::AudioBuffer<float>& buffer, const Settings& settings);

    float getGainReduction() const { return compressor.getGainReduction(); }
    const Meters& getMeters() const noexcept { return meters; }

private:
    void processChunk (juce::dsp::AudioBlock<float> block, const Settings& settings);

    double sampleRate = 48000.0;
    int maxBlockSize = 0, channels = 2, currentOs = 0;

    KVCompEngine::Compressor::Opto<float> compressor;
    juce::dsp::IIR::Filter<float> lowCut[2];
    juce::dsp::LadderFilter<float> ladder;
    std::array<std::unique_ptr<juce::dsp::Oversampling<float>>, 3> oversamplers;
    juce::dsp::Gain<float> inputGain, outputGain, dryGain, wetGain;
    juce::AudioBuffer<float> dry, sidechain, lanes;

    PeakBallistics inputPeaks[2], outputPeaks[2];
    RMSLevelDetector inputRms[2], outputRms[2];
    Meters meters;
};
