// Per-sample step of the optical model, kept inline so the processor's loop can use it directly.
#include <cmath>

namespace KVCompEngine::Compressor
{

inline void Opto<float>::processStereoInline (float& left, float& right, float sidechain) noexcept
{
    auto& s = *state;

    const float inGain = s.inputGainSmoother.step();
    left *= inGain;
    right *= inGain;

    const float level = s.sideChain ? std::abs (sidechain)
                                    : (std::abs (left) + std::abs (right)) * 0.5f;

    const float levelDb = s.floorLinear > level ? s.floorDb : 20.0f * std::log10 (level);

    const float threshold = s.thresholdSmoother.step();
    const float ratio = s.ratioSmoother.step();
    const float slope = 1.0f - 1.0f / ratio;

    const float target = levelDb >= threshold ? (levelDb - threshold) * slope : 0.0f;

    if (s.fastEnvelope != target)
        s.fastEnvelope += (target - s.fastEnvelope)
                          * (target > s.fastEnvelope ? s.fastAttackCoefficient : s.fastReleaseCoefficient);

    if (s.slowEnvelope != target)
        s.slowEnvelope += (target - s.slowEnvelope)
                          * (target > s.slowEnvelope ? s.slowAttackCoefficient : s.slowReleaseCoefficient);

    const float reductionDb = 0.6f * s.fastEnvelope + 0.4f * s.slowEnvelope;
    s.gainReduction = -reductionDb;

    const float reduction = std::pow (10.0f, reductionDb / -20.0f);
    left *= reduction;
    right *= reduction;

    const float makeUp = s.makeUpSmoother.step();
    left *= makeUp;
    right *= makeUp;
}

} // namespace KVCompEngine::Compressor
