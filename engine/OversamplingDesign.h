#pragma once

#include "HalfBandOversampler.h"

#include <vector>

/** The oversampling filters of the signal chain: the framework's maximum-quality half-band
    polyphase IIR design, stage by stage, for a factor of 2^exponent (exponent 1 to 3). */
namespace OversamplingDesign
{
    std::vector<HalfBandOversampler::StageDesign> stagesFor (int exponent);

    /** The latency of that design in (fractional) samples at the base rate. */
    float latencyFor (int exponent);
}
