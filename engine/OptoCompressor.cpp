#include "OptoCompressor.h"

#include "VectorMath.h"

#include <algorithm>

#include <cmath>

namespace KVCompEngine::Compressor
{

namespace
{
    constexpr float ln100 = 4.6051702f;

    float decibelsToGain (float dB) noexcept { return std::pow (10.0f, dB / 20.0f); }
}

float timeConstantCoefficient (float timeMs, float sampleRate) noexcept
{
    return 1.0f - std::exp (-ln100 / (timeMs * sampleRate * 0.001f));
}

Opto<float>::Opto() : state (std::make_unique<OptoState>())
{
    state->ratioSmoother.setAll (compressorRatio);
    state->thresholdSmoother.setAll (0.0f);
    state->inputGainSmoother.setAll (1.0f);
    state->makeUpSmoother.setAll (1.0f);
    state->floorLinear = decibelsToGain (state->floorDb);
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
    float copy = sample;
    processStereo (sample, copy, sidechain);
}

void Opto<float>::setSideChain (bool shouldUseSideChain) { state->sideChain = shouldUseSideChain; }

void Opto<float>::setLimiter (bool shouldLimit)
{
    state->ratioSmoother.target = shouldLimit ? limiterRatio : compressorRatio;
}

void Opto<float>::setGain (float gainDb) { state->inputGainSmoother.target = decibelsToGain (gainDb); }

void Opto<float>::setThreshold (float thresholdDb) { state->thresholdSmoother.target = thresholdDb; }

void Opto<float>::setMakeUp (float gainDb) { state->makeUpSmoother.target = decibelsToGain (gainDb); }

float Opto<float>::getGainReduction() const { return state->gainReduction; }

void Opto<float>::setMaximumBlockSize (std::size_t maxSamples)
{
    state->levelScratch.assign (maxSamples, 0.0f);
    state->reductionScratch.assign (maxSamples, 0.0f);
    state->makeUpScratch.assign (maxSamples, 0.0f);
}

void Opto<float>::processBlock (float* left, float* right, std::size_t stride,
                                const float* sidechain, std::size_t sidechainStride, std::size_t numSamples) noexcept
{
    auto& s = *state;
    const std::size_t room = s.reductionScratch.size();

    if (room == 0)
    {
        for (std::size_t i = 0; i < numSamples; ++i)
        {
            float copy = left[i * stride];
            processStereoInline (left[i * stride], right != nullptr ? right[i * stride] : copy, sidechain[i * sidechainStride]);
        }
        return;
    }

    for (std::size_t start = 0; start < numSamples; start += room)
    {
        const std::size_t n = std::min (room, numSamples - start);
        float* l = left + start * stride;
        float* r = right != nullptr ? right + start * stride : nullptr;
        const float* sc = sidechain + start * sidechainStride;
        float* level = s.levelScratch.data();
        float* reduction = s.reductionScratch.data();
        float* makeUp = s.makeUpScratch.data();

        // 1. Input gain and the detector's level, sample by sample. (The smoothers are copied
        //    into locals for the loops: they stay in registers, away from the arrays.)
        auto inputGain = s.inputGainSmoother;
        const bool listenToSidechain = s.sideChain;

        for (std::size_t i = 0; i < n; ++i)
        {
            const float g = inputGain.step();
            float& x = l[i * stride];
            x *= g;

            float absRight;
            if (r != nullptr)
            {
                float& y = r[i * stride];
                y *= g;
                absRight = std::abs (y);
            }
            else
            {
                absRight = std::abs (x);
            }

            level[i] = listenToSidechain ? std::abs (sc[i * sidechainStride]) : (std::abs (x) + absRight) * 0.5f;
        }

        s.inputGainSmoother = inputGain;

        // 2. The levels in dB, eight at a time; below the floor the floor counts.
        VectorMath::log2InPlace (level, n);
        for (std::size_t i = 0; i < n; ++i)
            level[i] *= twentyLog10Of2;

        // 3. Threshold, ratio, envelopes and makeup: the recursion, sample by sample, with the
        //    two envelopes kept side by side in a register.
        const Detail::EnvelopePair attack { s.fastAttackCoefficient, s.slowAttackCoefficient, 0.0f, 0.0f };
        const Detail::EnvelopePair release { s.fastReleaseCoefficient, s.slowReleaseCoefficient, 0.0f, 0.0f };
        Detail::EnvelopePair envelopes { s.fastEnvelope, s.slowEnvelope, 0.0f, 0.0f };
        float reductionDb = -s.gainReduction;
        auto threshold = s.thresholdSmoother, ratio = s.ratioSmoother, makeUpGain = s.makeUpSmoother;
        const float floorDb = s.floorDb;
        float slopeRatio = 0.0f, slope = 0.0f;

        for (std::size_t i = 0; i < n; ++i)
        {
            const float thresholdDb = threshold.step();
            const float currentRatio = ratio.step();

            if (currentRatio != slopeRatio) // the ratio rarely moves: divide only when it does
            {
                slopeRatio = currentRatio;
                slope = 1.0f - 1.0f / currentRatio;
            }

            const float levelDb = std::max (level[i], floorDb);
            const float target = std::max (levelDb - thresholdDb, 0.0f) * slope;

            envelopes = Detail::stepEnvelopes (envelopes, target, attack, release);
            reductionDb = 0.6f * envelopes[0] + 0.4f * envelopes[1];
            reduction[i] = -log2Of10Over20 * reductionDb;
            makeUp[i] = makeUpGain.step();
        }

        s.thresholdSmoother = threshold;
        s.ratioSmoother = ratio;
        s.makeUpSmoother = makeUpGain;
        s.fastEnvelope = envelopes[0];
        s.slowEnvelope = envelopes[1];
        s.gainReduction = -reductionDb;

        // 4. The gains, eight at a time, applied.
        VectorMath::exp2InPlace (reduction, n);

        for (std::size_t i = 0; i < n; ++i)
        {
            l[i * stride] = (l[i * stride] * reduction[i]) * makeUp[i];
            if (r != nullptr)
                r[i * stride] = (r[i * stride] * reduction[i]) * makeUp[i];
        }
    }
}

} // namespace KVCompEngine::Compressor
