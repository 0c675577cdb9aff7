#pragma once

#include <juce_dsp/juce_dsp.h>

#include <array>

/** The sidechain's low-pass: the framework's ladder filter in its 12 dB per octave low-pass mode
    with its default drive of 1.2, for one channel.

    It computes exactly what juce::dsp::LadderFilter<float> computes, sample for sample (a test
    holds the two side by side), with the same smoothers and saturation table; only the per-sample
    step is written inline, so the filter's state stays in registers across a block. */
class SidechainLadder
{
public:
    SidechainLadder();

    /** Sets the rate, snaps the cutoff and resonance smoothing to their targets and clears the
        state, as the framework's prepare() does. */
    void prepare (double sampleRate);

    /** Clears the state and snaps the smoothing to its targets. */
    void reset() noexcept;

    /** Cutoff in Hz, smoothed over 50 ms. */
    void setCutoffFrequencyHz (float newCutoff) noexcept;

    /** Resonance 0 to 1 (mapped to 0.1 to 1), smoothed over 50 ms. */
    void setResonance (float newResonance) noexcept;

    /** Filters numSamples samples in place. */
    void process (float* samples, std::size_t numSamples) noexcept;

private:
    void setSampleRate (float newValue) noexcept;
    void updateCutoffFreq() noexcept;
    void updateResonance() noexcept;

    float drive = 0.0f, drive2 = 0.0f, gain = 0.0f, gain2 = 0.0f;
    static constexpr float comp = 0.5f;
    std::array<float, 5> state {};
    std::array<float, 5> outputMix {};

    juce::SmoothedValue<float> cutoffTransformSmoother, scaledResonanceSmoother;
    float cutoffFreqHz = 200.0f, resonance = 0.0f, cutoffFreqScaler = 0.0f;

    juce::dsp::LookupTableTransform<float> saturationLUT { [] (float x) { return std::tanh (x); }, -5.0f, 5.0f, 128 };
};
