#pragma once

#include <juce_core/juce_core.h>

/** Small settings files in the framework's properties format: a PROPERTIES element with one VALUE
    element per key, the key in the attribute "name" and the value in "val" or, for a value that
    is XML, as the VALUE's child element. The editor's settings and the Standalone app's settings
    are such files.

    Read with SafeXml, never with the framework's parser (which can loop for ever on damaged text),
    and written through a temporary file that replaces the old one only when complete. */
namespace SettingsFile
{
    /** The values of the file. Missing, unreadable, damaged or foreign files and files over
        maxBytes give no values. A value that is XML comes back as the framework's own writer
        puts it, on one line without header, so the framework's parser may read it again later;
        a value that looks like XML ('<') but that SafeXml refuses is left out. */
    juce::StringPairArray read (const juce::File& file, juce::int64 maxBytes);

    /** Writes the values to the file (its folder created when missing); values that are XML as
        child elements. The old file stays as it was unless the new content is complete. */
    bool write (const juce::File& file, const juce::StringPairArray& values);
}
