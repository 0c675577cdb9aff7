#pragma once

#include <juce_core/juce_core.h>

#include "PresetFiles.h"

/** Small settings files in the framework's properties format: a PROPERTIES element with one VALUE
    element per key, the key in the attribute "name" and the value in "val" or, for a value that
    is XML, as the VALUE's child element. The editor's settings and the Standalone app's settings
    are such files.

    Read with SafeXml, never with the framework's parser (which can loop for ever on damaged text),
    and written through a temporary file that replaces the old one only when complete. */
namespace SettingsFile
{
    /** A file's values, and what was found at its path. */
    struct Contents
    {
        PresetFiles::ReadResult found = PresetFiles::ReadResult::missing;
        juce::StringPairArray values { false }; // key names compared with case

        /** Whether the file may be written: it was read whole (damaged or not) or is missing.
            Anything else at its path (no permission, a pipe, a folder, more than the read
            limit, a read error) holds what no one has read, and is never written over. */
        bool mayBeWritten() const noexcept
        {
            return found == PresetFiles::ReadResult::read || found == PresetFiles::ReadResult::missing;
        }
    };

    /** The values of the file. Missing, unreadable, damaged or foreign files and files over
        maxBytes give no values; found tells those that were read from those that were not. A
        value that is XML comes back as the framework's own writer puts it, on one line without
        header, so the framework's parser may read it again later; a value that looks like XML
        ('<') but that SafeXml refuses is left out. */
    Contents read (const juce::File& file, juce::int64 maxBytes);

    /** Writes the values to the file (its folder created when missing); values that are XML as
        child elements. The old file stays as it was unless the new content is complete. An empty
        File (no home) is never written. */
    bool write (const juce::File& file, const juce::StringPairArray& values);
}
