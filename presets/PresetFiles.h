#pragma once

#include <juce_core/juce_core.h>

/** File reading and writing for the preset store: whole files or nothing, and replacements that
    never leave a target half written. */
namespace PresetFiles
{
    /** The largest preset file the store reads (the favourites have a limit of their own). Real
        presets are under 2 KB; anything larger is refused unread, so a huge file costs no time or
        memory. */
    inline constexpr juce::int64 maxFileBytes = 1024 * 1024;

    /** Reads the stream from its current position to its end into dest. Succeeds only when the
        stream's total length is known and at most maxBytes, and exactly that many bytes arrive;
        otherwise dest is left empty. */
    bool readWholeStream (juce::InputStream& stream, juce::int64 maxBytes, juce::MemoryBlock& dest);

    /** What readFile found at a path. */
    enum class ReadResult
    {
        read,       // a regular file (links followed), read whole
        missing,    // nothing there
        folder,     // a folder there
        unreadable  // something there that could not be read whole: no permission, a pipe or a
                    // device, more than maxBytes, a read error
    };

    /** Reads a regular file (links followed) whole into dest; dest is empty unless the result is
        ReadResult::read. Never waits: the path is opened without blocking and only then checked,
        so a pipe or a device put in place of a file at any moment is refused, not waited on. */
    ReadResult readFile (const juce::File& file, juce::int64 maxBytes, juce::MemoryBlock& dest);

    /** readFile, true when it read the file. */
    bool readWholeFile (const juce::File& file, juce::int64 maxBytes, juce::MemoryBlock& dest);

    /** Writes data to a hidden temporary file beside target and moves it over target. The old
        target stays untouched unless the complete new content is on disk; a folder at target is
        left alone. Returns true when target holds the new content. */
    bool replaceFileContent (const juce::File& target, const juce::MemoryBlock& data);

    /** Text as the store writes it: UTF-8 without byte-order mark, every line end CR LF. */
    juce::MemoryBlock encodeText (const juce::String& text);

    /** Text as the store reads it: UTF-16 with a byte-order mark, else UTF-8 (a byte-order mark
        skipped; bytes that are no valid UTF-8 read as Windows-1252). The text ends at the first
        zero byte. */
    juce::String decodeText (const void* data, size_t numBytes);
}
