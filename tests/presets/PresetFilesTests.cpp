// Whole-or-nothing reads and the text codec of the preset store.

#include <gtest/gtest.h>

#include "presets/PresetFiles.h"

#include <cstring>

namespace
{
    /** A stream that announces one length and delivers another. */
    class UnreliableStream : public juce::InputStream
    {
    public:
        // announced is what getTotalLength reports and delivered is how many bytes read will hand
        // out, so a stream can claim 100 bytes and end at 40 or run on to 140.
        UnreliableStream (juce::int64 announced, juce::int64 delivered) : announcedLength (announced), available (delivered) {}

        juce::int64 getTotalLength() override { return announcedLength; }
        bool isExhausted() override { return position >= available; }
        juce::int64 getPosition() override { return position; }
        // Refusing every seek means a reader cannot rewind to check the length; it has to count
        // what read returns.
        bool setPosition (juce::int64) override { return false; }

        int read (void* dest, int maxBytes) override
        {
            ++reads;
            // Each call hands out at most 7 bytes, so a caller must loop: 100 bytes take 15 reads
            // (14 of 7, one of 2) before a read returns 0.
            const auto n = static_cast<int> (juce::jmin (static_cast<juce::int64> (maxBytes), available - position, juce::int64 (7)));
            std::memset (dest, 'x', static_cast<size_t> (juce::jmax (0, n)));
            position += juce::jmax (0, n);
            return juce::jmax (0, n);
        }

        juce::int64 announcedLength, available, position = 0;
        int reads = 0;
    };
}

TEST (PresetFiles, ReadWholeStreamHandsOverAllBytesOrNone)
{
    // whole is true only when exactly the announced length arrives and that length is known and
    // within the limit.
    const struct { const char* what; juce::int64 announced, delivered, limit; bool whole; } rows[] = {
        { "complete",           100, 100, 1000, true },
        { "ends early",         100, 40,  1000, false },
        { "longer than said",   100, 140, 1000, false },
        { "over the limit",     1001, 1001, 1000, false },
        { "unknown length",     -1,  100, 1000, false },
        { "empty",              0,   0,   1000, true },
    };

    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.what);
        UnreliableStream stream (row.announced, row.delivered);
        // The block starts with 5 stale bytes, so a refused read must empty it rather than leave
        // old content behind.
        juce::MemoryBlock dest ("stale", 5);

        EXPECT_EQ (PresetFiles::readWholeStream (stream, row.limit, dest), row.whole);
        EXPECT_EQ (static_cast<juce::int64> (dest.getSize()), row.whole ? row.announced : 0);

        // A length over the limit or unknown (-1) must be refused before any read is made.
        if (row.announced > row.limit || row.announced < 0)
        {
            EXPECT_EQ (stream.reads, 0); // refused unread
        }
    }
}

TEST (PresetFiles, DecodeTextStopsAtZeroAndNeverReadsPastTheEnd)
{
    // A cut sequence keeps its bytes as single characters, exactly as listed in the expected text,
    // instead of dropping them or reading past the buffer.
    const struct { const char* what; std::string bytes; juce::String text; } rows[] = {
        { "UTF-8 with byte-order mark",    "\xef\xbb\xbf" "ab\xc3\xa9",   juce::String::fromUTF8 ("ab\xc3\xa9") },
        { "UTF-16 little-endian",          std::string ("\xff\xfe" "a\0b\0", 6), "ab" },
        { "zero byte ends the text",       std::string ("ab\0\xf0", 4),   "ab" },
        { "cut multi-byte sequence",       "ab\xf0\x9f",                  juce::String ("ab") + juce::String::charToString (0xf0)
                                                                                + juce::String::charToString (0x178) },
    };

    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.what);
        EXPECT_EQ (PresetFiles::decodeText (row.bytes.data(), row.bytes.size()), row.text);
    }
}
