#pragma once

#include <cstddef>

/** Logarithms and exponentials of whole arrays, eight values at a time, for the compressor's
    gain computer. Both agree with std::log2 and std::exp2 within two units in the last place over
    the ranges given; neither allocates. */
namespace VectorMath
{
    /** x -> 2^x, for x in [-126, 126] (values outside are clamped to it). 2^0 is exactly 1. */
    void exp2InPlace (float* values, std::size_t count) noexcept;

    /** x -> log2 (x), for positive normal x. Other values give finite results of no meaning. */
    void log2InPlace (float* values, std::size_t count) noexcept;
}
