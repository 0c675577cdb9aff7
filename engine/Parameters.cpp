/*
 * Describes the plugin's parameters from the specs table. It finds a spec by id and builds the
 * host-facing parameter layout with one float, bool or choice parameter per spec, in table order.
 */
#include "Parameters.h"

namespace LumidorParameters
{

const Spec& specFor (const juce::String& id)
{
    for (const auto& spec : specs)
        if (id == spec.id)
            return spec;

    // An unknown id trips a debug assertion and then falls back to the first spec, so callers
    // still get a valid reference.
    jassertfalse;
    return specs.front();
}

juce::AudioProcessorValueTreeState::ParameterLayout createLayout (const juce::StringArray& oversamplingChoices)
{
    juce::AudioProcessorValueTreeState::ParameterLayout layout;

    for (const auto& spec : specs)
    {
        const juce::ParameterID id { spec.id, 0 };

        switch (spec.kind)
        {
            case Kind::floating:
                layout.add (std::make_unique<juce::AudioParameterFloat> (
                    id, spec.name,
                    juce::NormalisableRange<float> (spec.start, spec.end, spec.interval, spec.skew),
                    spec.defaultValue,
                    juce::AudioParameterFloatAttributes().withLabel (spec.label)));
                break;

            case Kind::toggle:
                // The toggle's default is stored as a float, and any value above 0.5 means on.
                layout.add (std::make_unique<juce::AudioParameterBool> (
                    id, spec.name, spec.defaultValue > 0.5f,
                    juce::AudioParameterBoolAttributes().withLabel (spec.label)));
                break;

            case Kind::choice:
                // Every choice parameter takes the oversampling choice list, and defaultValue is
                // truncated to an index into it.
                layout.add (std::make_unique<juce::AudioParameterChoice> (
                    id, spec.name, oversamplingChoices, static_cast<int> (spec.defaultValue),
                    juce::AudioParameterChoiceAttributes().withLabel (spec.label)));
                break;
        }
    }

    return layout;
}

} // namespace LumidorParameters
