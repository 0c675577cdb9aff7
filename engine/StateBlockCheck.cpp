#include "StateBlockCheck.h"

#include <cstdint>
#include <cstring>

namespace
{
    constexpr int maxNesting = 32;

    // Type markers of the framework's binary var format.
    enum : std::uint8_t
    {
        markerInt = 1, markerBoolTrue = 2, markerBoolFalse = 3, markerDouble = 4,
        markerString = 5, markerInt64 = 6, markerArray = 7, markerBinary = 8
    };

    /** Reads like the framework's InputStream: past the end, bytes read as 0. */
    class Cursor
    {
    public:
        Cursor (const std::uint8_t* d, std::size_t n) noexcept : data (d), size (n) {}

        std::size_t remaining() const noexcept { return size - pos; }

        std::uint8_t readByte() noexcept { return pos < size ? data[pos++] : 0; }

        void skip (std::size_t n) noexcept { pos += n < remaining() ? n : remaining(); }

        /** The framework's compressed int: a size byte (top bit = negative) and up to 4 bytes. */
        std::int64_t readCompressedInt() noexcept
        {
            const auto sizeByte = readByte();
            if (sizeByte == 0)
                return 0;

            const int numBytes = sizeByte & 0x7f;
            if (numBytes > 4)
                return 0;

            if (remaining() < static_cast<std::size_t> (numBytes))
            {
                skip (remaining());
                return 0;
            }

            std::uint32_t value = 0;
            for (int i = 0; i < numBytes; ++i)
                value |= static_cast<std::uint32_t> (readByte()) << (8 * i);

            const auto num = static_cast<std::int64_t> (static_cast<std::int32_t> (value));
            return (sizeByte & 0x80) != 0 ? -num : num;
        }

        /** Skips a zero-terminated string; returns false when it was empty. */
        bool skipString() noexcept
        {
            const auto start = pos;
            while (pos < size && data[pos] != 0)
                ++pos;

            const bool empty = (pos == start);
            skip (1);
            return ! empty;
        }

    private:
        const std::uint8_t* data;
        std::size_t size;
        std::size_t pos = 0;
    };

    bool fits (const Cursor& c, std::int64_t count) noexcept
    {
        return count <= 0 || static_cast<std::uint64_t> (count) <= c.remaining();
    }

    bool checkVar (Cursor& c, int depth) noexcept
    {
        if (depth > maxNesting)
            return false;

        const auto numBytes = c.readCompressedInt();
        if (numBytes <= 0)
            return true;

        if (! fits (c, numBytes - 1))
            return false;

        switch (c.readByte())
        {
            case markerInt:       c.skip (4); return true;
            case markerInt64:
            case markerDouble:    c.skip (8); return true;
            case markerBoolTrue:
            case markerBoolFalse: return true;

            // An empty binary value: the framework compares two of them (a name given twice in a
            // tree, or arrays that hold them) by passing null pointers to memcmp, which is
            // undefined behaviour. No state of ours holds binary values.
            case markerBinary:
                if (numBytes == 1)
                    return false;
                c.skip (static_cast<std::size_t> (numBytes - 1));
                return true;

            case markerArray:
            {
                const auto count = c.readCompressedInt();
                if (! fits (c, count))
                    return false;

                for (std::int64_t i = 0; i < count; ++i)
                    if (! checkVar (c, depth + 1))
                        return false;

                return true;
            }

            default:
                c.skip (static_cast<std::size_t> (numBytes - 1));
                return true;
        }
    }

    enum class TreeResult { unsafe, noTree, tree };

    TreeResult checkTree (Cursor& c, int depth) noexcept
    {
        if (depth > maxNesting)
            return TreeResult::unsafe;

        if (! c.skipString())
            return TreeResult::noTree; // an empty type: the reader yields no tree here

        const auto numProps = c.readCompressedInt();
        if (numProps < 0)
            return TreeResult::tree;

        if (! fits (c, numProps))
            return TreeResult::unsafe;

        for (std::int64_t i = 0; i < numProps; ++i)
            if (c.skipString() && ! checkVar (c, depth + 1))
                return TreeResult::unsafe;

        const auto numChildren = c.readCompressedInt();
        if (! fits (c, numChildren))
            return TreeResult::unsafe;

        for (std::int64_t i = 0; i < numChildren; ++i)
        {
            const auto child = checkTree (c, depth + 1);
            if (child == TreeResult::unsafe)
                return TreeResult::unsafe;
            if (child == TreeResult::noTree)
                break; // the reader stops reading this tree's children at the first invalid one
        }

        return TreeResult::tree;
    }
}

bool isStateBlockSafeToRead (const void* data, std::size_t numBytes) noexcept
{
    if (data == nullptr || numBytes == 0)
        return false;

    Cursor cursor (static_cast<const std::uint8_t*> (data), numBytes);
    return checkTree (cursor, 0) != TreeResult::unsafe;
}
