#pragma once

/** The instruction sets the render path's loops are built for, and the choice between them.

    Every hot loop of the render path is written once, as a lambda marked LUMIDOR_KERNEL, and handed
    to InstructionSet::run(): that compiles it for the baseline of the architecture and (on x86-64)
    for AVX2 with fused multiply-add and for AVX-512 (its 32 vector registers hold the states of the
    longer fused loops), and runs the build the processor chose when the library was loaded. The
    builds compute the same thing; they may differ in rounding only.

    Helpers called from such a loop must be LUMIDOR_INLINE, so that they are compiled into each
    build of the loop rather than called in their baseline form. */
namespace InstructionSet
{
    enum class Kind
    {
        baseline, // what every processor of the architecture runs (x86-64: SSE2)
        avx2Fma,  // x86-64 with AVX2 and fused multiply-add
        avx512    // x86-64 with AVX2, fused multiply-add and AVX-512 (F, VL, DQ, BW)
    };

    /** The best kind this processor runs, found once, when the library is loaded. */
    Kind best() noexcept;

    /** The kind the render path uses: best(), unless changed with use(). */
    Kind active() noexcept;

    /** Makes the render path use another kind, for tests and comparisons. A kind this processor
        cannot run is ignored; returns the kind in use afterwards. */
    Kind use (Kind kind) noexcept;

    /** Whether this processor runs the kind. */
    bool supports (Kind kind) noexcept;

    /** Every kind this processor runs, the baseline first. */
    const Kind* supportedBegin() noexcept;
    const Kind* supportedEnd() noexcept;

    struct KindList
    {
        const Kind* first;
        const Kind* last;
        const Kind* begin() const noexcept { return first; }
        const Kind* end() const noexcept { return last; }
    };

    inline KindList supported() noexcept { return { supportedBegin(), supportedEnd() }; }

    /** "baseline", "AVX2/FMA" or "AVX-512". */
    const char* nameOf (Kind kind) noexcept;
}

#define LUMIDOR_INLINE inline __attribute__ ((always_inline))
#define LUMIDOR_KERNEL __attribute__ ((always_inline))

/** x, rounded to float on its own: a product passed through here is never fused with the addition
    that follows it. For the few recursions that must round exactly as the framework's baseline
    build does (their rounding errors grow too large to allow any other). */
template <typename Value>
LUMIDOR_INLINE Value roundedAlone (Value x) noexcept
{
   #if defined(__x86_64__) || defined(__i386__)
    asm ("" : "+v" (x));
   #elif defined(__aarch64__)
    asm ("" : "+w" (x));
   #endif
    return x;
}

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
 #define LUMIDOR_HAS_AVX2_FMA_BUILD 1
#else
 #define LUMIDOR_HAS_AVX2_FMA_BUILD 0
#endif

// The loops are recursions whose states must stay in scalar registers: gathering them into short
// vectors (straight-line vectorisation) spills them to memory on every step.
#if defined(__GNUC__) && ! defined(__clang__)
 #define LUMIDOR_LOOP_OPTIONS __attribute__ ((optimize ("no-tree-slp-vectorize")))
#else
 #define LUMIDOR_LOOP_OPTIONS
#endif

namespace InstructionSet
{
   #if LUMIDOR_HAS_AVX2_FMA_BUILD
    template <typename Loop>
    __attribute__ ((target ("avx2,fma"))) LUMIDOR_LOOP_OPTIONS void runWithAvx2Fma (Loop& loop) noexcept
    {
        loop();
    }

    template <typename Loop>
    __attribute__ ((target ("avx2,fma,avx512f,avx512vl,avx512dq,avx512bw"))) LUMIDOR_LOOP_OPTIONS
    void runWithAvx512 (Loop& loop) noexcept
    {
        loop();
    }
   #endif

    template <typename Loop>
    LUMIDOR_LOOP_OPTIONS void runWithBaseline (Loop& loop) noexcept
    {
        loop();
    }

    /** Runs loop (a lambda marked LUMIDOR_KERNEL) in the build of the active kind. */
    template <typename Loop>
    void run (Loop&& loop) noexcept
    {
       #if LUMIDOR_HAS_AVX2_FMA_BUILD
        switch (active())
        {
            case Kind::avx512:  runWithAvx512 (loop); return;
            case Kind::avx2Fma: runWithAvx2Fma (loop); return;
            case Kind::baseline: break;
        }
       #endif
        runWithBaseline (loop);
    }
}
