#pragma once

#include "InstructionSet.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

/** Logarithms and exponentials eight values at a time, for the compressor's gain computer (both
    agree with std::log2 and std::exp2 within two units in the last place over the ranges given),
    and the screening of incoming samples that are no finite number or far too loud to be signal.
    Nothing here allocates; all of it is inlined into the caller's loop, and so into each build of
    it. */
namespace VectorMath
{
    using Floats = float __attribute__ ((vector_size (32)));
    using Ints = std::int32_t __attribute__ ((vector_size (32)));

    LUMIDOR_INLINE Floats splat (float v) noexcept { return Floats {} + v; }

    LUMIDOR_INLINE Floats load (const float* p) noexcept
    {
        Floats v;
        std::memcpy (&v, p, sizeof v);
        return v;
    }

    LUMIDOR_INLINE void store (float* p, Floats v) noexcept { std::memcpy (p, &v, sizeof v); }

    template <typename To, typename From>
    LUMIDOR_INLINE To bitCast (From from) noexcept
    {
        To to;
        std::memcpy (&to, &from, sizeof to);
        return to;
    }

    /** The larger, the smaller and the magnitude, lane by lane. */
    LUMIDOR_INLINE Floats maxOf (Floats a, Floats b) noexcept { return a > b ? a : b; }
    LUMIDOR_INLINE Floats minOf (Floats a, Floats b) noexcept { return a < b ? a : b; }
    LUMIDOR_INLINE Floats absOf (Floats x) noexcept { return bitCast<Floats> (bitCast<Ints> (x) & 0x7fffffff); }

    /** Whether x is no finite number (a NaN, +Inf or -Inf), judged by its bits alone, so that no
        floating-point mode or compiler assumption can change the answer. */
    LUMIDOR_INLINE bool isNonFinite (float x) noexcept
    {
        return (bitCast<std::uint32_t> (x) & 0x7f800000u) == 0x7f800000u;
    }

    /** Lane by lane: all bits set where |x| lies above the positive bound whose bits are given, or
        where x is no finite number (whose magnitude bits lie above those of any finite float). */
    LUMIDOR_INLINE Ints beyondLanes (Floats x, std::int32_t boundBits) noexcept
    {
        return (bitCast<Ints> (x) & 0x7fffffff) > boundBits;
    }

    /** Sets every one of count samples whose magnitude lies above bound (a positive finite number),
        and every one that is no finite number, to 0, in place; the others keep their bits. A block
        without one (the usual case) is only read. */
    LUMIDOR_INLINE void silenceBeyond (float* samples, std::size_t count, float bound) noexcept
    {
        const auto boundBits = bitCast<std::int32_t> (bound);
        auto isBeyond = [boundBits] (float x) { return static_cast<std::int32_t> (bitCast<std::uint32_t> (x) & 0x7fffffffu) > boundBits; };

        const std::size_t whole = count & ~static_cast<std::size_t> (7);
        Ints found {};
        for (std::size_t i = 0; i < whole; i += 8)
            found |= beyondLanes (load (samples + i), boundBits);

        bool any = false;
        for (int lane = 0; lane < 8; ++lane)
            any |= found[lane] != 0;
        for (std::size_t i = whole; i < count; ++i)
            any |= isBeyond (samples[i]);

        if (! any)
            return;

        for (std::size_t i = 0; i < whole; i += 8)
        {
            const Floats x = load (samples + i);
            store (samples + i, beyondLanes (x, boundBits) ? Floats {} : x);
        }
        for (std::size_t i = whole; i < count; ++i)
            if (isBeyond (samples[i]))
                samples[i] = 0.0f;
    }

    /** x -> 2^x, for x in [-126, 126] (values outside are clamped to it). 2^0 is exactly 1. */
    LUMIDOR_INLINE Floats exp2Lanes (Floats x) noexcept
    {
        x = minOf (maxOf (x, splat (-126.0f)), splat (126.0f));

        // Round to the nearest integer (1.5 * 2^23 pushes the fraction out of the mantissa).
        const Floats k = (x + 12582912.0f) - 12582912.0f;
        const Floats f = x - k;

        // 2^f = e^(f ln 2) for f in [-0.5, 0.5]: the Taylor series to the 7th power is exact to
        // about 5e-9, far below float resolution.
        Floats p = f * 1.525273380405984e-05f + 0.00015403530393381606f;
        p = p * f + 0.0013333558146428443f;
        p = p * f + 0.009618129107628477f;
        p = p * f + 0.05550410866482158f;
        p = p * f + 0.2402265069591007f;
        p = p * f + 0.6931471805599453f;
        p = p * f + 1.0f;

        const Ints exponent = (__builtin_convertvector (k, Ints) + 127) << 23;
        return p * bitCast<Floats> (exponent);
    }

    /** x -> log2 (x), for positive normal x. Other values give finite results of no meaning. */
    LUMIDOR_INLINE Floats log2Lanes (Floats x) noexcept
    {
        // x = m * 2^e with m in [sqrt(1/2), sqrt(2)).
        const Ints bits = bitCast<Ints> (x);
        Ints e = ((bits >> 23) & 0xff) - 127;
        Floats m = bitCast<Floats> ((bits & 0x7fffff) | 0x3f800000);

        const auto high = m > splat (1.41421356f);
        m = high ? m * 0.5f : m;
        e = e - high; // a true comparison is -1

        // ln m = 2 artanh u with u = (m - 1) / (m + 1), |u| < 0.1716: the odd series to u^11.
        const Floats u = (m - 1.0f) / (m + 1.0f);
        const Floats u2 = u * u;
        Floats p = u2 * (1.0f / 11.0f) + (1.0f / 9.0f);
        p = p * u2 + (1.0f / 7.0f);
        p = p * u2 + (1.0f / 5.0f);
        p = p * u2 + (1.0f / 3.0f);
        p = p * u2 + 1.0f;

        // 2 / ln 2 turns the doubled natural logarithm into a base-2 one.
        return __builtin_convertvector (e, Floats) + (u * p) * 2.8853900817779268f;
    }
}

