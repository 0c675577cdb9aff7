#pragma once

#include "InstructionSet.h"

#include <juce_dsp/juce_dsp.h>

/** The low cut of one or two channels: the framework's second-order IIR high-pass with a Q of 1,
    in the framework's transposed direct form II, with its snapping of tiny states to zero after
    every block. A test holds it to juce::dsp::IIR::Filter, sample for sample.

    The cutoff may be set every block: the coefficients are recomputed in place, without
    allocating. The filter runs inside a caller's loop, a frame at a time, through a Stepper. */
class LowCutFilter
{
public:
    LowCutFilter();

    void setCutoff (double sampleRate, float frequency) noexcept;

    void reset() noexcept;

    /** Holds the coefficients and both channels' states in locals, one channel per lane of a small
        vector (the same arithmetic per lane as the framework's filter); finish() gives the states
        back, snapped to zero where tiny at the end of a block. All inline, so that a loop keeps
        them in registers. */
    class Stepper
    {
    public:
        using Pair = float __attribute__ ((vector_size (16))); // lanes: left, right, unused, unused

        explicit Stepper (LowCutFilter& owner) noexcept
            : filter (owner),
              b0 (Pair {} + owner.coefficients.getRawCoefficients()[0]), b1 (Pair {} + owner.coefficients.getRawCoefficients()[1]),
              b2 (Pair {} + owner.coefficients.getRawCoefficients()[2]), a1 (Pair {} + owner.coefficients.getRawCoefficients()[3]),
              a2 (Pair {} + owner.coefficients.getRawCoefficients()[4]),
              s1 { owner.state[0][0], owner.state[1][0], 0.0f, 0.0f },
              s2 { owner.state[0][1], owner.state[1][1], 0.0f, 0.0f }
        {
        }

        /** One frame of both channels. Exactly the framework's arithmetic, products never fused
            with the sums: at low cutoffs this form amplifies any change of rounding far beyond
            float resolution. */
        LUMIDOR_INLINE Pair step (Pair input) noexcept
        {
            const Pair output = roundedAlone (input * b0) + s1;
            s1 = roundedAlone (input * b1) - roundedAlone (output * a1) + s2;
            s2 = roundedAlone (input * b2) - roundedAlone (output * a2);
            return output;
        }

        void finish (bool endOfBlock = true) noexcept
        {
            auto snapped = [endOfBlock] (float value)
            {
                if (endOfBlock)
                {
                    JUCE_SNAP_TO_ZERO (value);
                }
                return value;
            };

            for (int ch = 0; ch < 2; ++ch)
            {
                filter.state[ch][0] = snapped (s1[ch]);
                filter.state[ch][1] = snapped (s2[ch]);
            }
        }

    private:
        LowCutFilter& filter;
        const Pair b0, b1, b2, a1, a2;
        Pair s1, s2; // each channel's two states
    };

private:
    juce::dsp::IIR::Coefficients<float> coefficients;
    float state[2][2] {};
};
