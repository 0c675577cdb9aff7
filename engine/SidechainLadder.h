#pragma once

#include "InstructionSet.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <array>
#include <cstdint>
#include <cstring>

#if defined(__SSE__)
 #include <immintrin.h>
#endif

/** The sidechain's low-pass: the framework's ladder filter in its 12 dB per octave low-pass mode
    with its default drive of 1.2, for one channel.

    It computes what juce::dsp::LadderFilter<float> computes, with the same smoothing of cutoff and
    resonance and the same saturation table, within float rounding (a test holds the two side by
    side). The arithmetic is arranged for speed: the fourth stage's output is an affine function of
    the one table look-up on the feedback loop, so the loop from one sample to the next is a
    multiply-add for the table index, the look-up and two multiply-adds back; everything else
    overlaps with it.

    The filter runs on its own (process()) or inside a caller's loop, one sample at a time, through
    a Stepper (see below). */
class SidechainLadder
{
    /** The framework's linear smoothing, telling how many steps it has left. */
    struct Smoother : juce::SmoothedValue<float>
    {
        int stepsLeft() const noexcept { return this->countdown; }
    };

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

    /** Filters numSamples samples of input into output (the same array, or one that does not
        overlap it), in the active build: while the controls glide each sample takes its own
        coefficients, after that constant ones. */
    void process (const float* input, float* output, std::size_t numSamples) noexcept;

    /** How many of the next samples still see the cutoff or resonance glide; after them both are
        constant until they are set again. */
    std::size_t samplesStillGliding() const noexcept;

    /** The tanh table of the framework's ladder (128 points over -5 to 5, linear interpolation),
        with the slope of each segment stored beside its value. */
    struct SaturationTable
    {
        static constexpr int points = 128;
        static constexpr float lowest = -5.0f, highest = 5.0f;

        SaturationTable();

        /** The framework's look-up at scaler * x + offset, for any x (clamped to the table). */
        LUMIDOR_INLINE float atIndex (float index) const noexcept
        {
            index = clampIndex (index);
            const auto i = static_cast<int> (index);
            return value[i] + (index - static_cast<float> (i)) * slope[i];
        }

        /** The same look-up, quicker on a loop: the index comes from one multiply-add, x * scale +
            offset; shiftedOffset must be offset + 1.5 * 2^23 - 0.5. Indexes
            outside the table take a branch the processor predicts as not taken. */
        LUMIDOR_INLINE float atScaled (float x, float scale, float shiftedOffset) const noexcept
        {
            const float index = x * scale + offset;
            const float rounded = x * scale + shiftedOffset; // 1.5 * 2^23 + the integer below index

            if (__builtin_expect (! (index >= 0.0f && index <= maxIndex), 0))
                return atIndex (index);

            std::uint32_t bits;
            std::memcpy (&bits, &rounded, sizeof bits);
            const std::uint32_t i = bits - magicBits;
            return value[i] + (index - (rounded - magic)) * slope[i];
        }

        /** The index limited to the table, without a branch; not a number gives 0. */
        static LUMIDOR_INLINE float clampIndex (float index) noexcept
        {
           #if defined(__SSE__)
            return _mm_cvtss_f32 (_mm_min_ss (_mm_max_ss (_mm_set_ss (index), _mm_setzero_ps()), _mm_set_ss (maxIndex)));
           #else
            index = index > 0.0f ? index : 0.0f;
            return index < maxIndex ? index : maxIndex;
           #endif
        }

        static constexpr float maxIndex = static_cast<float> (points - 1);
        static constexpr float magic = 12582912.0f; // 1.5 * 2^23: its neighbours are the integers
        static constexpr std::uint32_t magicBits = 0x4b400000;

        float scaler = 0.0f, offset = 0.0f;
        alignas (64) float value[points + 1] {}; // the last one repeats the one before
        alignas (64) float slope[points + 1] {};
    };

    /** The coefficients of one sample, from the smoothed cutoff transform and resonance. */
    struct Coefficients
    {
        float pole = 0.0f;                // a1 of the one-pole stages
        float direct = 0.0f, delayed = 0.0f; // their b0 and b1
        float direct4 = 0.0f;             // b0 to the fourth
        float inputScale = 0.0f;          // the driven input's weight in the first stage's input
        float feedback = 0.0f;            // the saturated fourth stage's weight there
    };

    /** The fourth stage's part known before a sample n + 1, from the state before sample n (the
        weights a to e) and the first stage of sample n (first), for constant coefficients. */
    struct LookAhead
    {
        float a = 0.0f, b = 0.0f, c = 0.0f, d = 0.0f, e = 0.0f, first = 0.0f;
    };

    /** Steps the filter sample by sample inside a caller's loop, with its state in locals until
        finish(). Gliding (true while the cutoff or resonance move) takes every sample's own
        coefficients; otherwise they are constant.

        The stages are computed as the framework computes them, in the same order, so that their
        rounding is the same (near self-oscillation the filter is sensitive to it). Only the value
        the next sample's table look-up needs, the fourth stage, is computed a second time by a
        shorter way: as the part of it known before this sample plus b0^4 times this sample's first
        stage, itself a multiply-add of the table look-up. With constant coefficients the known part
        is taken one sample further ahead still, from the state before the previous sample and the
        previous first stage, so that it is ready in time; the loop from one sample to the next is
        then the table index, the look-up and one multiply-add. The stages overlap with it. */
    template <bool gliding>
    class Stepper
    {
    public:
        explicit Stepper (SidechainLadder& owner) noexcept
            : filter (owner), cutoff (owner.cutoffTransformSmoother), resonance (owner.scaledResonanceSmoother),
              k (owner.coefficientsFor (cutoff.getTargetValue(), resonance.getTargetValue())),
              s0 (owner.state[0]), s1 (owner.state[1]), s2 (owner.state[2]), s3 (owner.state[3]), s4 (owner.state[4]),
              fourth (owner.fastFourth)
        {
            if constexpr (! gliding)
            {
                ahead = lookAheadFor (k);
                knownFourth = knownPartOfFourth (k, owner.state);
            }
        }

        void finish() noexcept
        {
            filter.state = { s0, s1, s2, s3, s4 };
            filter.fastFourth = fourth;
            filter.cutoffTransformSmoother = cutoff;
            filter.scaledResonanceSmoother = resonance;
        }

        LUMIDOR_INLINE float step (float input) noexcept
        {
            if constexpr (gliding)
            {
                k = filter.coefficientsFor (cutoff.getNextValue(), resonance.getNextValue());
                knownFourth = knownPartOfFourth (k, { s0, s1, s2, s3, s4 });
            }

            const float u = filter.drivenInput (input) * k.inputScale;
            const float saturated = filter.saturatedFeedback (fourth);
            fourth = (knownFourth + k.direct4 * u) + k.direct4 * k.feedback * saturated;
            const float a = u + k.feedback * saturated;

            if constexpr (! gliding)
                knownFourth = ((ahead.a * s0 + ahead.b * s1) + (ahead.c * s2 + ahead.d * s3)) + ahead.e * s4
                              + ahead.first * a;

            // The stages, as the framework computes them.
            const float b = k.delayed * s0 + k.pole * s1 + k.direct * a;
            const float c = k.delayed * s1 + k.pole * s2 + k.direct * b;
            const float d = k.delayed * s2 + k.pole * s3 + k.direct * c;
            const float e = k.delayed * s3 + k.pole * s4 + k.direct * d;
            s0 = a;
            s1 = b;
            s2 = c;
            s3 = d;
            s4 = e;
            return c * outputGain;
        }

    private:
        SidechainLadder& filter;
        Smoother cutoff, resonance;
        Coefficients k;
        float s0, s1, s2, s3, s4; // the five stages' last outputs, as kept by the framework
        float fourth, knownFourth = 0.0f;
        LookAhead ahead;
    };

private:
    void setSampleRate (float newValue) noexcept;
    void updateCutoffFreq() noexcept;
    void updateResonance() noexcept;

    /** The fourth stage's part known before a sample: all but b0^4 times its first stage. */
    static LUMIDOR_INLINE float knownPartOfFourth (const Coefficients& k, const std::array<float, 5>& s) noexcept
    {
        const float b0 = k.delayed * s[0] + k.pole * s[1];
        const float c0 = k.delayed * s[1] + k.pole * s[2] + k.direct * b0;
        const float d0 = k.delayed * s[2] + k.pole * s[3] + k.direct * c0;
        return k.delayed * s[3] + k.pole * s[4] + k.direct * d0;
    }

    static LookAhead lookAheadFor (Coefficients k) noexcept; // by value: no address of a stepper escapes

    LUMIDOR_INLINE Coefficients coefficientsFor (float cutoffTransform, float scaledResonance) const noexcept
    {
        Coefficients k;
        k.pole = cutoffTransform;
        const float g = cutoffTransform * -1.0f + 1.0f;
        k.direct = g * 0.76923076923f;
        k.delayed = g * 0.23076923076f;
        k.direct4 = (k.direct * k.direct) * (k.direct * k.direct);
        const float resonanceGain = scaledResonance * -4.0f;
        k.inputScale = gain * (1.0f - resonanceGain * comp);
        k.feedback = resonanceGain * gain2;
        return k;
    }

    /** The saturated, driven input, before the input scale. */
    LUMIDOR_INLINE float drivenInput (float x) const noexcept
    {
        return saturation.atScaled (x, inputIndexScale, shiftedOffset);
    }

    /** The saturated, driven fourth stage: the one look-up on the feedback loop. */
    LUMIDOR_INLINE float saturatedFeedback (float fourth) const noexcept
    {
        return saturation.atScaled (fourth, feedbackIndexScale, shiftedOffset);
    }

    static constexpr float comp = 0.5f;
    static constexpr float outputGain = 1.2f; // low-pass, 12 dB per octave: the second stage, times 1.2

    float drive = 0.0f, drive2 = 0.0f, gain = 0.0f, gain2 = 0.0f;
    float inputIndexScale = 0.0f, feedbackIndexScale = 0.0f, shiftedOffset = 0.0f;
    std::array<float, 5> state {};
    float fastFourth = 0.0f; // the fourth stage as the look-up saw it: state[4] within rounding

    Smoother cutoffTransformSmoother, scaledResonanceSmoother;
    float cutoffFreqHz = 200.0f, resonance = 0.0f, cutoffFreqScaler = 0.0f;

    SaturationTable saturation;
};
