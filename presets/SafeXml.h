#pragma once

#include <juce_core/juce_core.h>

#include <memory>

/** Reads XML that comes from outside the plug-in (preset files, the editor's settings file) with
    pugixml, a parser written for untrusted input: it does not recurse per nesting level, expands
    no DTD entities and always ends. The framework's own XML parser can loop for ever on damaged
    text, so nothing read from disk goes near it. */
namespace SafeXml
{
    /** Deeper element nesting than this is refused; presets nest two levels, settings one. */
    inline constexpr int maxNesting = 64;

    /** Longer text than this is refused unread; real presets are under 2 KB. */
    inline constexpr size_t maxTextBytes = 1024 * 1024;

    /** The document element with its attributes and child elements, or nullptr when the text is no
        well-formed XML, declares a DTD, nests deeper than maxNesting or is longer than
        maxTextBytes. Text content, comments and processing instructions are dropped: neither
        value trees nor properties have a place for them. */
    std::unique_ptr<juce::XmlElement> parse (const juce::String& text);
    std::unique_ptr<juce::XmlElement> parse (const void* utf8, size_t numBytes);
}
