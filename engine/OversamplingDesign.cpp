#include "OversamplingDesign.h"

#include <juce_dsp/juce_dsp.h>

namespace OversamplingDesign
{

std::vector<HalfBandOversampler::StageDesign> stagesFor (int exponent)
{
    using Design = juce::dsp::FilterDesign<float>;

    // Allpass coefficients of a polyphase structure: the direct chain, then the delayed chain
    // without its leading delay.
    auto coefficientsOf = [] (const Design::IIRPolyphaseAllpassStructure& structure)
    {
        std::vector<float> result;
        for (int i = 0; i < structure.directPath.size(); ++i)
            result.push_back (structure.directPath.getObjectPointer (i)->coefficients[0]);
        for (int i = 1; i < structure.delayedPath.size(); ++i)
            result.push_back (structure.delayedPath.getObjectPointer (i)->coefficients[0]);
        return result;
    };

    std::vector<HalfBandOversampler::StageDesign> stages;

    for (int n = 0; n < exponent; ++n)
    {
        // Maximum quality: the first stage has the narrowest transition bands, each later stage
        // relaxes its stopband by 10 dB.
        const float transitionUp = 0.10f * (n == 0 ? 0.5f : 1.0f);
        const float transitionDown = 0.12f * (n == 0 ? 0.5f : 1.0f);
        const float stopbandUp = -90.0f + 10.0f * static_cast<float> (n);
        const float stopbandDown = -75.0f + 10.0f * static_cast<float> (n);

        stages.push_back ({ coefficientsOf (Design::designIIRLowpassHalfBandPolyphaseAllpassMethod (transitionUp, stopbandUp)),
                            coefficientsOf (Design::designIIRLowpassHalfBandPolyphaseAllpassMethod (transitionDown, stopbandDown)) });
    }

    return stages;
}

float latencyFor (int exponent)
{
    const juce::dsp::Oversampling<float> reference (1, static_cast<size_t> (exponent),
                                                     juce::dsp::Oversampling<float>::filterHalfBandPolyphaseIIR,
                                                     true, false);
    return reference.getLatencyInSamples();
}

} // namespace OversamplingDesign
