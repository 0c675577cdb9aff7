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
