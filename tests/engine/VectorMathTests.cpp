#include <gtest/gtest.h>

#include "ScopedInstructionSet.h"
#include "VectorMath.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

namespace
{
    std::int64_t ulpDistance (float a, float b)
    {
        std::int32_t ia, ib;
        std::memcpy (&ia, &a, sizeof a);
        std::memcpy (&ib, &b, sizeof b);
        if (ia < 0) ia = std::numeric_limits<std::int32_t>::min() - ia;
        if (ib < 0) ib = std::numeric_limits<std::int32_t>::min() - ib;
        return std::llabs (static_cast<std::int64_t> (ia) - ib);
    }

    /** lanes() over every value, in place, in the active build; the last vector's unused lanes
        hold 1. */
    template <VectorMath::Floats (*lanes) (VectorMath::Floats)>
    void inPlace (float* values, std::size_t count)
    {
        InstructionSet::run ([&] () LUMIDOR_KERNEL
        {
            for (std::size_t i = 0; i < count; i += 8)
            {
                const std::size_t n = std::min<std::size_t> (8, count - i);
                VectorMath::Floats v = VectorMath::splat (1.0f);
                std::memcpy (&v, values + i, n * sizeof (float));
                v = lanes (v);
                std::memcpy (values + i, &v, n * sizeof (float));
            }
        });
    }
}

class VectorMathInBuild : public testing::TestWithParam<InstructionSet::Kind>
{
protected:
    const ScopedInstructionSet build { GetParam() };
};

TEST_P (VectorMathInBuild, AgreesWithTheStandardLibraryWithinTwoUnitsInTheLastPlace)
{
    // Sweeps that cover the gain computer's ranges, in lengths that exercise the 8-wide body and
    // the tail alike.
    std::vector<float> x, y;
    for (float v = -126.0f; v <= 126.0f; v += 0.0137f)
        x.push_back (v);
    y = x;
    inPlace<VectorMath::exp2Lanes> (y.data(), y.size());
    for (std::size_t i = 0; i < x.size(); ++i)
        ASSERT_LE (ulpDistance (y[i], std::exp2 (x[i])), 2) << "exp2 " << x[i];

    x.clear();
    for (float v = 1.0e-30f; v < 1.0e30f; v *= 1.0173f)
        x.push_back (v);
    y = x;
    inPlace<VectorMath::log2Lanes> (y.data(), y.size());
    for (std::size_t i = 0; i < x.size(); ++i)
    {
        const float expected = std::log2 (x[i]);
        // Near 1 the logarithm approaches 0: there the error is judged against 1e-7 absolute.
        if (std::abs (expected) > 0.5f)
            ASSERT_LE (ulpDistance (y[i], expected), 2) << "log2 " << x[i];
        else
            ASSERT_NEAR (y[i], expected, 1.0e-7f) << "log2 " << x[i];
    }

    float zero[3] = { 0.0f, -0.0f, 0.0f };
    inPlace<VectorMath::exp2Lanes> (zero, 3);
    EXPECT_EQ (zero[0], 1.0f) << "no reduction must mean a gain of exactly 1";
    EXPECT_EQ (zero[1], 1.0f);
}

TEST_P (VectorMathInBuild, SilencesExactlyTheSamplesBeyondTheBoundAndThoseThatAreNoFiniteNumber)
{
    // Every kind of value at every position of blocks that end in the 8-wide body and in the tail:
    // NaNs (quiet, signalling, negative), infinities, values just and far beyond the bound; the
    // bound itself and everything within it keep their bits.
    constexpr float bound = 4096.0f;
    const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
    const float largest = std::numeric_limits<float>::max();
    const float bad[] = { nan, -nan, std::numeric_limits<float>::signaling_NaN(), inf, -inf, largest, -largest,
                          std::nextafter (bound, inf), -std::nextafter (bound, inf), 1e10f };
    const float kept[] = { 0.0f, -0.0f, 0.25f, -1.0f, bound, -bound, std::nextafter (bound, 0.0f),
                           std::numeric_limits<float>::min(), std::numeric_limits<float>::denorm_min() };

    auto sameBits = [] (float a, float b) { return std::memcmp (&a, &b, sizeof a) == 0; };

    for (std::size_t length : { 0u, 1u, 7u, 8u, 9u, 17u, 64u })
    {
        std::vector<float> clean (length);
        for (std::size_t i = 0; i < length; ++i)
            clean[i] = kept[i % std::size (kept)];

        std::vector<float> block = clean;
        InstructionSet::run ([&] () LUMIDOR_KERNEL { VectorMath::silenceBeyond (block.data(), length, bound); });
        for (std::size_t i = 0; i < length; ++i)
            ASSERT_TRUE (sameBits (block[i], clean[i])) << "a block without a bad sample is left as it is, " << i;

        for (std::size_t at = 0; at < length; ++at)
            for (float value : bad)
            {
                block = clean;
                block[at] = value;
                block[length - 1 - at] = value; // two bad samples, one of them maybe in the tail
                InstructionSet::run ([&] () LUMIDOR_KERNEL { VectorMath::silenceBeyond (block.data(), length, bound); });

                for (std::size_t i = 0; i < length; ++i)
                {
                    const bool wasBad = i == at || i == length - 1 - at;
                    ASSERT_TRUE (sameBits (block[i], wasBad ? 0.0f : clean[i]))
                        << "length " << length << ", bad sample " << value << " at " << at << ", sample " << i;
                }
            }
    }
}

// Every build of the render path this processor runs.
INSTANTIATE_TEST_SUITE_P (EveryBuild, VectorMathInBuild,
                          testing::ValuesIn (InstructionSet::supportedBegin(), InstructionSet::supportedEnd()));
