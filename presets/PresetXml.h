#pragma once

#include <juce_data_structures/juce_data_structures.h>

/** The preset file's XML form: writing the parameter tree as text, and reading any XML document
    back as a tree once it is known to be safe for the framework's parser. */
namespace PresetXml
{
    /** Deeper element nesting than this is refused unparsed; presets nest two levels. */
    inline constexpr int maxNesting = 64;

    /** The tree as preset text: the framework's default XML layout (header, empty line, attributes
        wrapped after 60 bytes, two-space indents), line ends "\r\n". Empty for an invalid tree. */
    juce::String createPresetText (const juce::ValueTree& tree);

    /** Whether the framework's XML parser may be given this text. Its parser, the element and tree
        classes all recurse once per nesting level, and its DTD handling expands entities without
        bound, so text that nests deeper than maxNesting or declares a DTD (any "<!" other than a
        comment or CDATA) is refused. The check is linear and errs on the side of refusing. */
    bool isSafeToParse (const juce::String& xmlText);

    /** The document's root element as a tree, or an invalid tree when the text is unsafe, no XML, or
        its root does not convert. Text content is dropped: trees have nothing to hold it. */
    juce::ValueTree parseTree (const juce::String& xmlText);
}
