#include "LowCutFilter.h"

LowCutFilter::LowCutFilter()
{
    // The first assignment sizes the coefficient array; later ones reuse it.
    setCutoff (44100.0, 20.0f);
}

void LowCutFilter::setCutoff (double sampleRate, float frequency) noexcept
{
    coefficients = juce::dsp::IIR::ArrayCoefficients<float>::makeHighPass (sampleRate, frequency, 1.0f);
}

void LowCutFilter::reset() noexcept
{
    for (auto& channel : state)
        channel[0] = channel[1] = 0.0f;
}

LowCutFilter::Stepper::Stepper (LowCutFilter& owner) noexcept
    : filter (owner)
{
    const auto* c = owner.coefficients.getRawCoefficients();
    b0 = c[0];
    b1 = c[1];
    b2 = c[2];
    a1 = c[3];
    a2 = c[4];

    left1 = owner.state[0][0];
    left2 = owner.state[0][1];
    right1 = owner.state[1][0];
    right2 = owner.state[1][1];
}

void LowCutFilter::Stepper::finish (bool endOfBlock) noexcept
{
    const float values[2][2] = { { left1, left2 }, { right1, right2 } };
    for (int ch = 0; ch < 2; ++ch)
    {
        for (int i = 0; i < 2; ++i)
        {
            auto value = values[ch][i];
            if (endOfBlock)
            {
                JUCE_SNAP_TO_ZERO (value);
            }
            filter.state[ch][i] = value;
        }
    }
}
