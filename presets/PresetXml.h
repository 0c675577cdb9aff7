#pragma once

#include <juce_data_structures/juce_data_structures.h>

/** The preset file's XML form: writing the parameter tree as text (the framework's writer), and
    reading any XML document back as a tree (SafeXml, never the framework's parser). */
namespace PresetXml
{
    /** The tree as preset text: the framework's default XML layout (header, empty line, attributes
        wrapped after 60 bytes, two-space indents), line ends "\r\n". Empty for an invalid tree. */
    juce::String createPresetText (const juce::ValueTree& tree);

    /** The document's root element as a tree, or an invalid tree when the text is no well-formed
        XML or is refused by SafeXml (a DTD, deep nesting, too long). Text content is dropped:
        trees have nothing to hold it. */
    juce::ValueTree parseTree (const juce::String& xmlText);
}
