#include "InstructionSet.h"

#include <atomic>

namespace InstructionSet
{

namespace
{
    Kind detect() noexcept
    {
       #if LUMIDOR_HAS_AVX2_FMA_BUILD
        __builtin_cpu_init();
        if (__builtin_cpu_supports ("avx2") && __builtin_cpu_supports ("fma"))
            return Kind::avx2Fma;
       #endif
        return Kind::baseline;
    }

    const Kind detected = detect();
    std::atomic<Kind> chosen { detected };
}

Kind best() noexcept { return detected; }

Kind active() noexcept { return chosen.load (std::memory_order_relaxed); }

Kind use (Kind kind) noexcept
{
    if (kind == Kind::baseline || kind == detected)
        chosen.store (kind, std::memory_order_relaxed);
    return active();
}

} // namespace InstructionSet
