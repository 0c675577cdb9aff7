// The optical model's per-sample step and its block form, inline for the processor's loops.
#include "VectorMath.h"

#include <algorithm>
#include <cmath>
#include <cstring>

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

    /** Eight detector levels in dB (below the floor the floor counts), then the targets the
        envelopes move towards for a threshold and the slope 1 - 1 / ratio. */
    LUMIDOR_INLINE VectorMath::Floats levelsInDb (VectorMath::Floats levels, float floorDb) noexcept
    {
        return VectorMath::maxOf (VectorMath::log2Lanes (levels) * twentyLog10Of2, VectorMath::splat (floorDb));
    }

    LUMIDOR_INLINE VectorMath::Floats targetsOf (VectorMath::Floats levels, float floorDb, float threshold, float slope) noexcept
    {
        return VectorMath::maxOf (levelsInDb (levels, floorDb) - threshold, VectorMath::splat (0.0f)) * slope;
    }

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

inline bool Opto<float>::isSteady() const noexcept
{
    const auto& s = *state;
    return s.inputGainSmoother.isSettled() && s.thresholdSmoother.isSettled() && s.ratioSmoother.isSettled()
           && s.makeUpSmoother.isSettled();
}

class Opto<float>::SteadyStepper
{
public:
    LUMIDOR_INLINE explicit SteadyStepper (Opto<float>& owner) noexcept
        : inputGain (owner.state->inputGainSmoother.target), makeUp (owner.state->makeUpSmoother.target),
          s (*owner.state), floorDb (s.floorDb), threshold (s.thresholdSmoother.target),
          slope (1.0f - 1.0f / s.ratioSmoother.target),
          attack { s.fastAttackCoefficient, s.slowAttackCoefficient, 0.0f, 0.0f },
          release { s.fastReleaseCoefficient, s.slowReleaseCoefficient, 0.0f, 0.0f },
          envelopes { s.fastEnvelope, s.slowEnvelope, 0.0f, 0.0f },
          reductionDb (-s.gainReduction)
    {
    }

    /** The targets (reductions in dB the envelopes move towards) of eight detector levels. */
    LUMIDOR_INLINE VectorMath::Floats targetsOf (VectorMath::Floats levels) const noexcept
    {
        return Detail::targetsOf (levels, floorDb, threshold, slope);
    }

    /** One step of the envelopes towards a target; returns the reduction as a power of two
        (exp2 of it is the gain). */
    LUMIDOR_INLINE float step (float target) noexcept
    {
        envelopes = Detail::stepEnvelopes (envelopes, target, attack, release);
        reductionDb = 0.6f * envelopes[0] + 0.4f * envelopes[1];
        return -log2Of10Over20 * reductionDb;
    }

    LUMIDOR_INLINE void finish() noexcept
    {
        s.fastEnvelope = envelopes[0];
        s.slowEnvelope = envelopes[1];
        s.gainReduction = -reductionDb;
    }

    const float inputGain, makeUp;

private:
    OptoState& s;
    const float floorDb, threshold, slope;
    const Detail::EnvelopePair attack, release;
    Detail::EnvelopePair envelopes;
    float reductionDb;
};

template <typename OnInput>
LUMIDOR_INLINE void Opto<float>::processBlock (float* left, float* right, std::size_t stride,
                                              const float* sidechain, std::size_t sidechainStride, std::size_t numSamples,
                                              OnInput&& onInput) noexcept
{
    using VectorMath::Floats;
    auto& s = *state;

    // Pieces short enough for the scratch arrays to stay in the first-level cache.
    constexpr std::size_t piece = 64;
    alignas (32) float level[piece]; // levels, then targets in dB
    alignas (32) float gain[piece];  // reductions in log2 units, then gains

    auto inputGain = s.inputGainSmoother, threshold = s.thresholdSmoother, ratio = s.ratioSmoother, makeUpGain = s.makeUpSmoother;
    const bool listenToSidechain = s.sideChain;
    const float floorDb = s.floorDb;

    const Detail::EnvelopePair attack { s.fastAttackCoefficient, s.slowAttackCoefficient, 0.0f, 0.0f };
    const Detail::EnvelopePair release { s.fastReleaseCoefficient, s.slowReleaseCoefficient, 0.0f, 0.0f };
    Detail::EnvelopePair envelopes { s.fastEnvelope, s.slowEnvelope, 0.0f, 0.0f };
    float reductionDb = -s.gainReduction;
    float slopeRatio = 0.0f, slope = 0.0f;

    for (std::size_t start = 0; start < numSamples; start += piece)
    {
        const std::size_t n = std::min (piece, numSamples - start);
        float* l = left + start * stride;
        float* r = right != nullptr ? right + start * stride : nullptr;
        const float* sc = sidechain + start * sidechainStride;

        // 1. The detector's level, after the input gain (applied to the audio in step 5).
        const bool gainSettled = inputGain.isSettled(); // then every step would return the target
        const float settledGain = inputGain.target;

        if (listenToSidechain)
        {
            for (std::size_t i = 0; i < n; ++i)
                level[i] = std::abs (sc[i * sidechainStride]);
            if (! gainSettled)
                for (std::size_t i = 0; i < n; ++i)
                    gain[i] = inputGain.step();
        }
        else
        {
            for (std::size_t i = 0; i < n; ++i)
            {
                const float g = gainSettled ? settledGain : inputGain.step();
                const float x = l[i * stride] * g;
                const float y = r != nullptr ? r[i * stride] * g : x;
                level[i] = (std::abs (x) + std::abs (y)) * 0.5f;
                gain[i] = g;
            }
        }

        // 2. The levels in dB, eight at a time; below the floor the floor counts. With threshold
        //    and ratio at rest, the targets too.
        const bool curveSettled = threshold.isSettled() && ratio.isSettled();
        if (curveSettled && ratio.target != slopeRatio) // the ratio rarely moves: divide only when it does
        {
            slopeRatio = ratio.target;
            slope = 1.0f - 1.0f / slopeRatio;
        }

        const std::size_t vectors = (n + 7) / 8;
        for (std::size_t i = n; i < vectors * 8; ++i)
            level[i] = 1.0f; // the last vector's unused lanes: any finite level will do

        for (std::size_t i = 0; i < vectors * 8; i += 8)
        {
            const Floats levels = VectorMath::load (level + i);
            VectorMath::store (level + i, curveSettled ? Detail::targetsOf (levels, floorDb, threshold.target, slope)
                                                       : Detail::levelsInDb (levels, floorDb));
        }

        // 3. The recursion, sample by sample, with the two envelopes side by side in a register;
        //    the input meters step beside it.
        if (curveSettled)
        {
            for (std::size_t i = 0; i < n; ++i)
            {
                const float x = l[i * stride];
                onInput (x, r != nullptr ? r[i * stride] : x);
                envelopes = Detail::stepEnvelopes (envelopes, level[i], attack, release);
                reductionDb = 0.6f * envelopes[0] + 0.4f * envelopes[1];
                level[i] = -log2Of10Over20 * reductionDb;
            }
        }
        else
        {
            for (std::size_t i = 0; i < n; ++i)
            {
                const float x = l[i * stride];
                onInput (x, r != nullptr ? r[i * stride] : x);

                const float thresholdDb = threshold.step();
                const float currentRatio = ratio.step();
                if (currentRatio != slopeRatio)
                {
                    slopeRatio = currentRatio;
                    slope = 1.0f - 1.0f / currentRatio;
                }

                const float target = std::max (level[i] - thresholdDb, 0.0f) * slope;
                envelopes = Detail::stepEnvelopes (envelopes, target, attack, release);
                reductionDb = 0.6f * envelopes[0] + 0.4f * envelopes[1];
                level[i] = -log2Of10Over20 * reductionDb;
            }
        }

        // 4. The gains, eight at a time, with the input gain and the makeup.
        const bool makeUpSettled = makeUpGain.isSettled();
        const bool unity = gainSettled && settledGain == 1.0f && makeUpSettled && makeUpGain.target == 1.0f;

        for (std::size_t i = 0; i < vectors * 8; i += 8)
            VectorMath::store (level + i, VectorMath::exp2Lanes (VectorMath::load (level + i)));

        // 5. Applied: (x * input gain * reduction) * makeup, as the per-sample step does.
        if (unity)
        {
            for (std::size_t i = 0; i < n; ++i)
            {
                l[i * stride] *= level[i];
                if (r != nullptr)
                    r[i * stride] *= level[i];
            }
        }
        else
        {
            for (std::size_t i = 0; i < n; ++i)
            {
                const float g = gainSettled ? settledGain : gain[i];
                const float m = makeUpSettled ? makeUpGain.target : makeUpGain.step();
                l[i * stride] = ((l[i * stride] * g) * level[i]) * m;
                if (r != nullptr)
                    r[i * stride] = ((r[i * stride] * g) * level[i]) * m;
            }
        }
    }

    s.inputGainSmoother = inputGain;
    s.thresholdSmoother = threshold;
    s.ratioSmoother = ratio;
    s.makeUpSmoother = makeUpGain;
    s.fastEnvelope = envelopes[0];
    s.slowEnvelope = envelopes[1];
    s.gainReduction = -reductionDb;
}


} // namespace KVCompEngine::Compressor
