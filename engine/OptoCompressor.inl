// The optical model's per-sample step and its block form, inline for the processor's loops.
#include <algorithm>
#include <cmath>

namespace KVCompEngine::Compressor
{

// 20 * log10 (x) == twentyLog10Of2 * log2 (x), and 10^(dB / 20) == 2^(dB * log2Of10Over20).
inline constexpr float twentyLog10Of2 = 6.0205999132796239f;
inline constexpr float log2Of10Over20 = 0.16609640474436813f;

inline float Opto<float>::detectAndSmooth (float& left, float& right, float sidechain, float& makeUp) noexcept
{
    auto& s = *state;

    const float inGain = s.inputGainSmoother.step();
    left *= inGain;
    right *= inGain;

    const float level = s.sideChain ? std::abs (sidechain)
                                    : (std::abs (left) + std::abs (right)) * 0.5f;

    const float threshold = s.thresholdSmoother.step();
    const float ratio = s.ratioSmoother.step();

    const float levelDb = s.floorLinear > level ? s.floorDb : twentyLog10Of2 * std::log2 (level);

    // (levelDb - threshold) is exactly >= 0 when levelDb >= threshold: max() keeps it branch-free.
    const float target = std::max (levelDb - threshold, 0.0f) * (1.0f - 1.0f / ratio);

    const float reductionDb = followTarget (target);

    makeUp = s.makeUpSmoother.step();
    return reductionDb;
}

namespace Detail
{
    /** The fast and the slow envelope side by side in one vector (lanes 0 and 1), so both move in
        one branch-free step: each lane does exactly envelope += (target - envelope) * k. */
    using EnvelopePair = float __attribute__ ((vector_size (16)));

    inline EnvelopePair stepEnvelopes (EnvelopePair envelopes, float target,
                                       EnvelopePair attack, EnvelopePair release) noexcept
    {
        const EnvelopePair t = EnvelopePair {} + target;
        // An envelope equal to its target moves by (target - envelope) * k = 0: no test needed.
        return envelopes + (t - envelopes) * (t > envelopes ? attack : release);
    }
}

inline float Opto<float>::followTarget (float target) noexcept
{
    auto& s = *state;
    const Detail::EnvelopePair attack { s.fastAttackCoefficient, s.slowAttackCoefficient, 0.0f, 0.0f };
    const Detail::EnvelopePair release { s.fastReleaseCoefficient, s.slowReleaseCoefficient, 0.0f, 0.0f };

    const auto envelopes = Detail::stepEnvelopes (Detail::EnvelopePair { s.fastEnvelope, s.slowEnvelope, 0.0f, 0.0f },
                                                  target, attack, release);
    s.fastEnvelope = envelopes[0];
    s.slowEnvelope = envelopes[1];

    const float reductionDb = 0.6f * s.fastEnvelope + 0.4f * s.slowEnvelope;
    s.gainReduction = -reductionDb;
    return reductionDb;
}

inline void Opto<float>::processStereoInline (float& left, float& right, float sidechain) noexcept
{
    float makeUp;
    const float reductionDb = detectAndSmooth (left, right, sidechain, makeUp);

    const float reduction = reductionDb == 0.0f ? 1.0f : std::exp2 (reductionDb * -log2Of10Over20);
    left *= reduction;
    right *= reduction;

    left *= makeUp;
    right *= makeUp;
}

template <typename OnInput>
void Opto<float>::processBlock (float* left, float* right, std::size_t stride,
                                const float* sidechain, std::size_t sidechainStride, std::size_t numSamples,
                                OnInput&& onInput) noexcept
{
    auto& s = *state;
    const std::size_t room = s.reductionScratch.size();

    if (room == 0)
    {
        for (std::size_t i = 0; i < numSamples; ++i)
        {
            float& l = left[i * stride];
            float copy = l;
            float& r = right != nullptr ? right[i * stride] : copy;
            onInput (l, r);
            processStereoInline (l, r, sidechain[i * sidechainStride]);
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
        const bool gainSettled = inputGain.isSettled(); // then every step would return the target
        const bool listenToSidechain = s.sideChain;

        for (std::size_t i = 0; i < n; ++i)
        {
            float& x = l[i * stride];
            float& y = r != nullptr ? r[i * stride] : x;
            onInput (x, y);

            const float g = gainSettled ? inputGain.target : inputGain.step();
            x *= g;

            float absRight;
            if (r != nullptr)
            {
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
        log2InPlace (level, n);
        for (std::size_t i = 0; i < n; ++i)
            level[i] *= twentyLog10Of2;

        // 3. Threshold, ratio, envelopes and makeup: the recursion, sample by sample, with the
        //    two envelopes kept side by side in a register.
        const Detail::EnvelopePair attack { s.fastAttackCoefficient, s.slowAttackCoefficient, 0.0f, 0.0f };
        const Detail::EnvelopePair release { s.fastReleaseCoefficient, s.slowReleaseCoefficient, 0.0f, 0.0f };
        Detail::EnvelopePair envelopes { s.fastEnvelope, s.slowEnvelope, 0.0f, 0.0f };
        float reductionDb = -s.gainReduction;
        auto threshold = s.thresholdSmoother, ratio = s.ratioSmoother, makeUpGain = s.makeUpSmoother;
        const bool thresholdSettled = threshold.isSettled(), ratioSettled = ratio.isSettled(),
                   makeUpSettled = makeUpGain.isSettled();
        const float floorDb = s.floorDb;
        float slopeRatio = 0.0f, slope = 0.0f;

        for (std::size_t i = 0; i < n; ++i)
        {
            const float thresholdDb = thresholdSettled ? threshold.target : threshold.step();
            const float currentRatio = ratioSettled ? ratio.target : ratio.step();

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
            makeUp[i] = makeUpSettled ? makeUpGain.target : makeUpGain.step();
        }

        s.thresholdSmoother = threshold;
        s.ratioSmoother = ratio;
        s.makeUpSmoother = makeUpGain;
        s.fastEnvelope = envelopes[0];
        s.slowEnvelope = envelopes[1];
        s.gainReduction = -reductionDb;

        // 4. The gains, eight at a time, applied.
        exp2InPlace (reduction, n);

        for (std::size_t i = 0; i < n; ++i)
        {
            l[i * stride] = (l[i * stride] * reduction[i]) * makeUp[i];
            if (r != nullptr)
                r[i * stride] = (r[i * stride] * reduction[i]) * makeUp[i];
        }
    }
}

} // namespace KVCompEngine::Compressor
