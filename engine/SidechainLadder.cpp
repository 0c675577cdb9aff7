#include "SidechainLadder.h"

namespace
{
    constexpr float f (double value) noexcept { return static_cast<float> (value); }
}

SidechainLadder::SidechainLadder()
{
    setSampleRate (1000.0f); // as the framework's filter: unrealistic until prepared
    setResonance (0.0f);

    // The constants are written as the framework writes them (double literals made float), so
    // that every value rounds the same way.
    drive = f (1.2);
    gain = std::pow (drive, f (-2.642)) * f (0.6103) + f (0.3903);
    drive2 = drive * f (0.04) + f (0.96);
    gain2 = std::pow (drive2, f (-2.642)) * f (0.6103) + f (0.3903);

    // Low-pass, 12 dB per octave: the output is the second stage, times the output gain of 1.2.
    outputMix = { 0.0f, 0.0f, f (1.2), 0.0f, 0.0f };

    reset();
}

void SidechainLadder::prepare (double sampleRate)
{
    setSampleRate (static_cast<float> (sampleRate));
    reset();
}

void SidechainLadder::reset() noexcept
{
    state.fill (0.0f);
    cutoffTransformSmoother.setCurrentAndTargetValue (cutoffTransformSmoother.getTargetValue());
    scaledResonanceSmoother.setCurrentAndTargetValue (scaledResonanceSmoother.getTargetValue());
}

void SidechainLadder::setSampleRate (float newValue) noexcept
{
    cutoffFreqScaler = static_cast<float> (-2.0 * juce::MathConstants<double>::pi) / newValue;
    constexpr float smootherRampTimeSec = f (0.05);
    cutoffTransformSmoother.reset (newValue, smootherRampTimeSec);
    scaledResonanceSmoother.reset (newValue, smootherRampTimeSec);
    updateCutoffFreq();
}

void SidechainLadder::setCutoffFrequencyHz (float newCutoff) noexcept
{
    cutoffFreqHz = newCutoff;
    updateCutoffFreq();
}

void SidechainLadder::setResonance (float newResonance) noexcept
{
    resonance = newResonance;
    updateResonance();
}

void SidechainLadder::updateCutoffFreq() noexcept
{
    cutoffTransformSmoother.setTargetValue (std::exp (cutoffFreqHz * cutoffFreqScaler));
}

void SidechainLadder::updateResonance() noexcept
{
    scaledResonanceSmoother.setTargetValue (juce::jmap (resonance, f (0.1), f (1.0)));
}

void SidechainLadder::process (float* samples, std::size_t numSamples) noexcept
{
    auto s = state;
    const auto A = outputMix;

    for (std::size_t n = 0; n < numSamples; ++n)
    {
        const float a1 = cutoffTransformSmoother.getNextValue();
        const float scaledResonance = scaledResonanceSmoother.getNextValue();

        const float g = a1 * -1.0f + 1.0f;
        const float b0 = g * f (0.76923076923);
        const float b1 = g * f (0.23076923076);

        const float dx = gain * saturationLUT (drive * samples[n]);
        const float a = dx + scaledResonance * -4.0f * (gain2 * saturationLUT (drive2 * s[4]) - dx * comp);

        const float b = b1 * s[0] + a1 * s[1] + b0 * a;
        const float c = b1 * s[1] + a1 * s[2] + b0 * b;
        const float d = b1 * s[2] + a1 * s[3] + b0 * c;
        const float e = b1 * s[3] + a1 * s[4] + b0 * d;

        s = { a, b, c, d, e };
        samples[n] = a * A[0] + b * A[1] + c * A[2] + d * A[3] + e * A[4];
    }

    state = s;
}
