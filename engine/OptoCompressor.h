#pragma once

#include "InstructionSet.h"

#include <cstddef>
#include <memory>

namespace KVCompEngine
{

/** A per-sample processor of one or two channels. Holds no data of its own. */
template <typename SampleType>
class Processor
{
public:
    virtual ~Processor() = default;

    virtual void init (SampleType sampleRate) = 0;
    virtual void processMono (SampleType& sample, SampleType sidechain) = 0;
    virtual void processStereo (SampleType& left, SampleType& right, SampleType sidechain) = 0;
};

namespace Compressor
{

/** Moves a value towards a target by a fixed fraction of the remaining distance per step. */
struct OnePoleSmoother
{
    float target = 0.0f;
    float current = 0.0f;
    float coefficient = 0.0f;
    float previous = 0.0f;

    /** One step; the result is used at once. Snaps to the target once the value stops moving. */
    float step() noexcept
    {
        const float next = (target - current) * coefficient + current;

        if (next == previous)
        {
            previous = current = target;
            return target;
        }

        previous = current;
        current = next;
        return next;
    }

    void setAll (float value) noexcept { target = current = previous = value; }

    /** At its target for good: every step() returns the target and changes nothing, until the
        target moves. */
    bool isSettled() const noexcept { return current == target && previous == target; }
};

/** Everything the optical model remembers between samples. */
struct OptoState
{
    float gainReduction = 0.0f;
    bool sideChain = false;
    float floorDb = -96.0f;

    float fastAttackCoefficient = 0.0f;
    float fastReleaseCoefficient = 0.0f;
    float fastEnvelope = 0.0f;

    float slowAttackCoefficient = 0.0f;
    float slowReleaseCoefficient = 0.0f;
    float slowEnvelope = 0.0f;

    OnePoleSmoother ratioSmoother;
    OnePoleSmoother thresholdSmoother;
    OnePoleSmoother inputGainSmoother;
    OnePoleSmoother makeUpSmoother;

    // Derived once from floorDb: the detector level below which the floor is reported.
    float floorLinear = 0.0f;

};

/** Coefficient that covers 99 % of a step in timeMs milliseconds at the given rate. */
float timeConstantCoefficient (float timeMs, float sampleRate) noexcept;

/** Feed-forward optical-style compressor: two envelopes of the target reduction, a fast one
    (10 ms attack, 60 ms release) and a slow one (10 ms attack, 15 s release), mixed 60 to 40.
    Ratio 3 as a compressor, 100 as a limiter. */
template <typename SampleType>
class Opto;

template <>
class Opto<float> final : public Processor<float>
{
public:
    static constexpr float compressorRatio = 3.0f;
    static constexpr float limiterRatio = 100.0f;

    Opto();
    ~Opto() override;

    Opto (const Opto&) = delete;
    Opto& operator= (const Opto&) = delete;

    /** Recomputes the time-constant coefficients for a new rate; envelopes and targets carry on. */
    void init (float sampleRate) override;

    void processMono (float& sample, float sidechain) override;
    void processStereo (float& left, float& right, float sidechain) override;

    virtual void setSideChain (bool shouldUseSideChain);
    virtual void setLimiter (bool shouldLimit);
    virtual void setGain (float gainDb);
    virtual void setThreshold (float thresholdDb);
    virtual void setMakeUp (float gainDb);
    virtual float getGainReduction() const;

    /** Read access for tests and diagnostics. */
    const OptoState& getState() const noexcept { return *state; }

    /** The per-sample step itself, without the virtual call. */
    inline void processStereoInline (float& left, float& right, float sidechain) noexcept;

    /** processStereo() (right == nullptr: processMono()) over numSamples samples found every
        stride floats, the sidechain every sidechainStride floats, with the same results within
        float rounding, computed in pieces of 64 samples and passes over each: the levels, their
        logarithms eight at a time, the recursion of the envelopes, the gains eight at a time, and
        the gains applied. onInput (left, right) sees each input sample as it enters (right == left
        without a right channel). Never allocates. Inlined into the caller's loop: call it inside
        InstructionSet::run(). */
    template <typename OnInput>
    LUMIDOR_INLINE void processBlock (float* left, float* right, std::size_t stride,
                       const float* sidechain, std::size_t sidechainStride, std::size_t numSamples,
                       OnInput&& onInput) noexcept;

    /** True while every smoother (input gain, threshold, ratio, makeup) is at rest: then a
        SteadyStepper may run. */
    bool isSteady() const noexcept;

    /** The model in a caller's loops while every smoother is at rest (isSteady()), with the same
        arithmetic as processBlock(): targetsOf() turns eight detector levels (after the input
        gain) into targets, step() moves the envelopes one sample towards a target and returns the
        reduction as a power of two; the caller takes exp2 of it eight at a time and applies
        ((x * inputGain) * gain) * makeUp. The state lives in the stepper until finish(). */
    class SteadyStepper;

private:
    /** Input gain, detector, envelopes: returns the reduction in dB (>= 0) and the makeup gain. */
    inline float detectAndSmooth (float& left, float& right, float sidechain, float& makeUp) noexcept;

    /** Moves both envelopes towards a target reduction; returns the mixed reduction in dB. */
    inline float followTarget (float target) noexcept;

    std::unique_ptr<OptoState> state;
};

} // namespace Compressor
} // namespace KVCompEngine

#include "OptoCompressor.inl"
