#include "SidechainLadder.h"

#include <algorithm>
#include <cmath>

namespace
{
    constexpr float f (double value) noexcept { return static_cast<float> (value); }
}

SidechainLadder::SaturationTable::SaturationTable()
{
    // As the framework's LookupTableTransform builds it: tanh at points spread evenly over the
    // range, the last point repeated as a guard.
    scaler = static_cast<float> (points - 1) / (highest - lowest);
    offset = -lowest * scaler;

    for (int i = 0; i < points; ++i)
        value[i] = std::tanh (juce::jlimit (lowest, highest,
                                                                  juce::jmap (static_cast<float> (i), 0.0f, static_cast<float> (points - 1),
                                                                              lowest, highest)));
    value[points] = value[points - 1];

    for (int i = 0; i < points; ++i)
        slope[i] = value[i + 1] - value[i];
    slope[points] = 0.0f;
}

SidechainLadder::SidechainLadder()
{
    setSampleRate (1000.0f); // as the framework's filter: unrealistic until prepared
    setResonance (0.0f);

    // The constants are written as the framework writes them (double literals made float).
    drive = f (1.2);
    gain = std::pow (drive, f (-2.642)) * f (0.6103) + f (0.3903);
    drive2 = drive * f (0.04) + f (0.96);
    gain2 = std::pow (drive2, f (-2.642)) * f (0.6103) + f (0.3903);

    inputIndexScale = saturation.scaler * drive;
    feedbackIndexScale = saturation.scaler * drive2;
    shiftedOffset = (saturation.offset - 0.5f) + SaturationTable::magic; // both sums exact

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
    fastFourth = 0.0f;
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

std::size_t SidechainLadder::samplesStillGliding() const noexcept
{
    return static_cast<std::size_t> (std::max (cutoffTransformSmoother.stepsLeft(), scaledResonanceSmoother.stepsLeft()));
}

SidechainLadder::LookAhead SidechainLadder::lookAheadFor (Coefficients k) noexcept
{
    // The known part of the fourth stage is linear in the state before the sample, which is in
    // turn linear in the state before the previous sample and that sample's first stage: the
    // weights are read off the two steps applied to unit states, in double precision.
    auto knownPart = [&k] (const std::array<double, 5>& state, double first)
    {
        const double g0 = k.direct, g1 = k.delayed, p = k.pole;
        auto stage = [g0, g1, p] (double previousIn, double previousOut, double in) { return g1 * previousIn + p * previousOut + g0 * in; };

        std::array<double, 5> next;
        next[0] = first;
        for (size_t i = 1; i < 5; ++i)
            next[i] = stage (state[i - 1], state[i], next[i - 1]);

        double known = 0.0; // the fourth stage of the sample after, its first stage taken as 0
        double in = 0.0;
        for (size_t i = 1; i < 5; ++i)
        {
            known = stage (next[i - 1], next[i], in);
            in = known;
        }
        return known;
    };

    LookAhead weights;
    float* out[] = { &weights.a, &weights.b, &weights.c, &weights.d, &weights.e };
    for (size_t i = 0; i < 5; ++i)
    {
        std::array<double, 5> unit {};
        unit[i] = 1.0;
        *out[i] = static_cast<float> (knownPart (unit, 0.0));
    }
    weights.first = static_cast<float> (knownPart ({}, 1.0));
    return weights;
}

void SidechainLadder::process (const float* input, float* output, std::size_t numSamples) noexcept
{
    // Each part in a loop of its own: the stepper's state then stays in registers, and its
    // recursion runs undisturbed.
    InstructionSet::run ([&] () LUMIDOR_KERNEL
    {
        const std::size_t gliding = std::min (numSamples, samplesStillGliding());
        std::size_t i = 0;

        if (gliding > 0)
        {
            Stepper<true> stepper (*this);
            for (; i < gliding; ++i)
                output[i] = stepper.step (input[i]);
            stepper.finish();
        }

        if (i < numSamples)
        {
            Stepper<false> stepper (*this);
            for (; i < numSamples; ++i)
                output[i] = stepper.step (input[i]);
            stepper.finish();
        }
    });
}
