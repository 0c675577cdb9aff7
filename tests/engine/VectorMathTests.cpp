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

// Every build of the render path this processor runs.
INSTANTIATE_TEST_SUITE_P (EveryBuild, VectorMathInBuild,
                          testing::ValuesIn (InstructionSet::supportedBegin(), InstructionSet::supportedEnd()));
