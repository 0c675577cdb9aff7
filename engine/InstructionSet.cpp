/*
 * Finds once, at static initialisation, which instruction sets the CPU offers. It lists them in
 * ascending order with baseline first and makes the last one active; use() switches only to a
 * listed kind.
 */
#include "InstructionSet.h"

#include <algorithm>
#include <atomic>

namespace InstructionSet
{

namespace
{
    struct Support
    {
        // Holds at most three kinds, and baseline is always the first.
        Kind kinds[3] { Kind::baseline, Kind::baseline, Kind::baseline };
        int count = 1;
    };

    Support detect() noexcept
    {
        Support support;
       #if LUMIDOR_HAS_AVX2_FMA_BUILD
        __builtin_cpu_init();
        if (__builtin_cpu_supports ("avx2") && __builtin_cpu_supports ("fma"))
        {
            support.kinds[support.count++] = Kind::avx2Fma;

            // AVX-512 is tested only after AVX2/FMA is found, which keeps the list ascending and
            // the best kind last.
            if (__builtin_cpu_supports ("avx512f") && __builtin_cpu_supports ("avx512vl")
                && __builtin_cpu_supports ("avx512dq") && __builtin_cpu_supports ("avx512bw"))
                support.kinds[support.count++] = Kind::avx512;
        }
       #endif
        return support;
    }

    const Support support = detect();
    // Relaxed ordering is used because only this value is read; no other data is published with
    // it.
    std::atomic<Kind> chosen { support.kinds[support.count - 1] };
}

Kind best() noexcept { return support.kinds[support.count - 1]; }

Kind active() noexcept { return chosen.load (std::memory_order_relaxed); }

bool supports (Kind kind) noexcept
{
    return std::find (supportedBegin(), supportedEnd(), kind) != supportedEnd();
}

const Kind* supportedBegin() noexcept { return support.kinds; }
const Kind* supportedEnd() noexcept { return support.kinds + support.count; }

const char* nameOf (Kind kind) noexcept
{
    switch (kind)
    {
        case Kind::avx512:  return "AVX-512";
        case Kind::avx2Fma: return "AVX2/FMA";
        case Kind::baseline: break;
    }
    return "baseline";
}

Kind use (Kind kind) noexcept
{
    // A kind that is not listed leaves the choice unchanged; the return value tells the caller
    // which kind is in effect.
    if (supports (kind))
        chosen.store (kind, std::memory_order_relaxed);
    return active();
}

} // namespace InstructionSet
