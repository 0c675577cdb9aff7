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

    /** Holds the coefficients and both channels' states in locals; finish() gives the states back,
        snapped to zero where tiny at the end of a block. All inline, so that a loop keeps them in
        registers. */
    class Stepper
    {
    public:
        explicit Stepper (LowCutFilter& owner) noexcept
            : filter (owner),
              b0 (owner.coefficients.getRawCoefficients()[0]), b1 (owner.coefficients.getRawCoefficients()[1]),
              b2 (owner.coefficients.getRawCoefficients()[2]), a1 (owner.coefficients.getRawCoefficients()[3]),
              a2 (owner.coefficients.getRawCoefficients()[4]),
              left1 (owner.state[0][0]), left2 (owner.state[0][1]), right1 (owner.state[1][0]), right2 (owner.state[1][1])
        {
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

            filter.state[0][0] = snapped (left1);
            filter.state[0][1] = snapped (left2);
            filter.state[1][0] = snapped (right1);
            filter.state[1][1] = snapped (right2);
        }

        template <int channel>
        LUMIDOR_INLINE float step (float input) noexcept
        {
            return channel == 0 ? stepWith (input, left1, left2) : stepWith (input, right1, right2);
        }

    private:
        // Exactly the framework's arithmetic, products never fused with the sums: at low cutoffs
        // this form amplifies any change of rounding far beyond float resolution.
        LUMIDOR_INLINE float stepWith (float input, float& s1, float& s2) const noexcept
        {
            const float output = roundedAlone (input * b0) + s1;
            s1 = roundedAlone (input * b1) - roundedAlone (output * a1) + s2;
            s2 = roundedAlone (input * b2) - roundedAlone (output * a2);
            return output;
        }

        LowCutFilter& filter;
        float b0, b1, b2, a1, a2;
        float left1, left2, right1, right2; // each channel's two states
    };

private:
    juce::dsp::IIR::Coefficients<float> coefficients;
    float state[2][2] {};
};
