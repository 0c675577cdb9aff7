/*
 * Converts a tree to preset XML text and back through SafeXml; each direction returns an empty
 * string or invalid tree on failure.
 */
#include "PresetXml.h"

#include "SafeXml.h"

namespace PresetXml
{
    juce::String createPresetText (const juce::ValueTree& tree)
    {
        if (auto xml = tree.createXml())
            return xml->toString (juce::XmlElement::TextFormat());

        return {};
    }

    juce::ValueTree parseTree (const juce::String& xmlText)
    {
        if (auto xml = SafeXml::parse (xmlText))
            return juce::ValueTree::fromXml (*xml);

        return {};
    }
}
