/*
 * Sets up the float Opto compressor: it fills its state with starting values and derives
 * time-constant coefficients from the sample rate. The per-sample work is forwarded to
 * processStereoInline(). Every setter except setSideChain() only moves a smoother's target, so
 * changes of gain, threshold, makeup and ratio glide in over 20 to 30 ms instead of jumping.
 */
#include "OptoCompressor.h"

#include <algorithm>

#include <cmath>

namespace KVCompEngine::Compressor
{

namespace
{
    constexpr float ln100 = 4.6051702f;

    float decibelsToGain (float dB) noexcept { return std::pow (10.0f, dB / 20.0f); }
}

// After N = timeMs * sampleRate / 1000 steps, (1 - c)^N = exp(-ln100) = 1/100. For example, 10 ms
// at 44100 Hz gives N = 441 and c ≈ 0.0104.
float timeConstantCoefficient (float timeMs, float sampleRate) noexcept
{
    return 1.0f - std::exp (-ln100 / (timeMs * sampleRate * 0.001f));
}

Opto<float>::Opto() : state (std::make_unique<OptoState>())
{
    // setAll() sets current to the target, so nothing glides on the first samples.
    state->ratioSmoother.setAll (compressorRatio);
    state->thresholdSmoother.setAll (0.0f);
    state->inputGainSmoother.setAll (1.0f);
    state->makeUpSmoother.setAll (1.0f);
    state->floorLinear = decibelsToGain (state->floorDb);
    // Gives valid coefficients before the host calls init() with its real rate.
    init (44100.0f);
}

Opto<float>::~Opto() = default;

void Opto<float>::init (float sampleRate)
{
    auto& s = *state;
    s.fastAttackCoefficient = timeConstantCoefficient (10.0f, sampleRate);
    s.fastReleaseCoefficient = timeConstantCoefficient (60.0f, sampleRate);
    s.slowAttackCoefficient = timeConstantCoefficient (10.0f, sampleRate);
    s.slowReleaseCoefficient = timeConstantCoefficient (15000.0f, sampleRate);
    s.ratioSmoother.coefficient = timeConstantCoefficient (30.0f, sampleRate);
    s.thresholdSmoother.coefficient = timeConstantCoefficient (30.0f, sampleRate);
    s.inputGainSmoother.coefficient = timeConstantCoefficient (20.0f, sampleRate);
    s.makeUpSmoother.coefficient = timeConstantCoefficient (20.0f, sampleRate);
}

void Opto<float>::processStereo (float& left, float& right, float sidechain)
{
    processStereoInline (left, right, sidechain);
}

void Opto<float>::processMono (float& sample, float sidechain)
{
    // Mono runs the stereo step with both channels equal; the copy's result is discarded.
    float copy = sample;
    processStereo (sample, copy, sidechain);
}

void Opto<float>::setSideChain (bool shouldUseSideChain) { state->sideChain = shouldUseSideChain; }

void Opto<float>::setLimiter (bool shouldLimit)
{
    state->ratioSmoother.target = shouldLimit ? limiterRatio : compressorRatio;
}

// Gains are smoothed as linear factors, while the threshold is smoothed in dB.
void Opto<float>::setGain (float gainDb) { state->inputGainSmoother.target = decibelsToGain (gainDb); }

void Opto<float>::setThreshold (float thresholdDb) { state->thresholdSmoother.target = thresholdDb; }

void Opto<float>::setMakeUp (float gainDb) { state->makeUpSmoother.target = decibelsToGain (gainDb); }

float Opto<float>::getGainReduction() const { return state->gainReduction; }

} // namespace KVCompEngine::Compressor
