#pragma once

#include <cstddef>

/** Screens a state block before the framework's value-tree reader sees it.

    The reader trusts the counts and lengths inside the block: a damaged or hostile block can make
    it reserve gigabytes, loop billions of times or recurse until the stack runs out. This walks
    the same binary layout, following the reader's own rules for data that ends early, and says
    no when a count or length is larger than the bytes that are left, or when trees or arrays nest
    deeper than any state of ours could. */
bool isStateBlockSafeToRead (const void* data, std::size_t numBytes) noexcept;
