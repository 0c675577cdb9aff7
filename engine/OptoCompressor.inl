// Per-sample step of the optical model, kept inline so the processor's loop can use it directly.
#include <cmath>

namespace KVCompEngine::Compressor
{

// 20 * log10 (x) == twentyLog10Of2 * log2 (x), and 10^(dB / 20) == 2^(dB * log2Of10Over20).
inline constexpr float twentyLog10Of2 = 6.0205999132796239f;
inline constexpr float log2Of10Over20 = 0.16609640474436813f;

inline void Opto<float>::processStereoInline (float& left, float& right, float sidechain) noexcept
{
    auto& s = *state;

    const float inGain = s.inputGainSmoother.step();
    left *= inGain;
    right *= inGain;

    const float level = s.sideChain ? std::abs (sidechain)
                                    : (std::abs (left) + std::abs (right)) * 0.5f;

    const float threshold = s.thresholdSmoother.step();
    const float ratio = s.ratioSmoother.step();

    // Below the threshold the target is 0 and the level's logarithm is not needed; the linear
    // threshold is recomputed only when the threshold moves.
    if (threshold != s.thresholdForLinear)
    {
        s.thresholdForLinear = threshold;
        s.thresholdLinearBelow = std::exp2 (threshold * log2Of10Over20) * (1.0f - 1.0e-5f);
    }

    float target = 0.0f;

    const bool atFloor = s.floorLinear > level;

    if ((atFloor ? s.floorLinear : level) >= s.thresholdLinearBelow)
    {
        const float levelDb = atFloor ? s.floorDb : twentyLog10Of2 * std::log2 (level);

        if (levelDb >= threshold)
            target = (levelDb - threshold) * (1.0f - 1.0f / ratio);
    }

    if (s.fastEnvelope != target)
        s.fastEnvelope += (target - s.fastEnvelope)
                          * (target > s.fastEnvelope ? s.fastAttackCoefficient : s.fastReleaseCoefficient);

    if (s.slowEnvelope != target)
        s.slowEnvelope += (target - s.slowEnvelope)
                          * (target > s.slowEnvelope ? s.slowAttackCoefficient : s.slowReleaseCoefficient);

    const float reductionDb = 0.6f * s.fastEnvelope + 0.4f * s.slowEnvelope;
    s.gainReduction = -reductionDb;

    const float reduction = reductionDb == 0.0f ? 1.0f : std::exp2 (reductionDb * -log2Of10Over20);
    left *= reduction;
    right *= reduction;

    const float makeUp = s.makeUpSmoother.step();
    left *= makeUp;
    right *= makeUp;
}

} // namespace KVCompEngine::Compressor
