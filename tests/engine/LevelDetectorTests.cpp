/*
 * Tests the level-measuring helpers. PeakBallistics is a peak follower, and its Pair and Lanes<4>
 * wrappers step several followers at once; those must match single stepping exactly once finish()
 * has been called. RMSLevelDetector keeps a window of block levels and returns the root of their
 * mean square. The window is checked for its length, its fall as levels leave, its agreement with
 * a fresh double sum after a million blocks, and its handling of levels that are not finite
 * numbers. The meter functions are checked for block RMS, the mapping from gain reduction to
 * needle position, and the smoothing of gain reduction.
 */
#include <gtest/gtest.h>

#include "LevelDetectors.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

TEST (PeakBallistics, FullScaleReadsExactlyOne)
{
    PeakBallistics p;
    p.prepare (44100.0f);
    for (float x : { 0.5f, -1.0f, 1.0f, -1.0f })
        p.process (x);
    // Exactly 1, not merely near it, after a sample of -1 or 1.
    EXPECT_EQ (p.envelope, 1.0f);
}

// After one full-scale sample, 0.1 s of silence must leave the envelope at about e^-1 = 0.368:
// 4410 samples at 44.1 kHz, 4800 at 48 kHz.
TEST (PeakBallistics, ReleasesWithOneTenthSecondTimeConstant)
{
    struct Case { float rate; int samples; };
    for (const auto& c : { Case { 44100.0f, 4410 }, Case { 48000.0f, 4800 } })
    {
        PeakBallistics p;
        p.prepare (c.rate);
        p.process (1.0f);
        for (int i = 0; i < c.samples; ++i)
            p.process (0.0f);
        EXPECT_NEAR (p.envelope, 0.368f, 0.001f) << c.rate;
    }
}

TEST (RMSLevelDetector, WindowHoldsTheWholeBlocksOf300Milliseconds)
{
    struct Case { float rate; float block; std::size_t blocks; };
    // The window counts only whole blocks within 0.3 s. At 44.1 kHz, 13230 / 512 = 25.8 gives 25.
    // At 48 kHz, 14400 / 512 = 28.1 gives 28. A 16384-sample block is longer than the window,
    // giving 0. At 96 kHz, 28800 / 64 = 450.
    const Case cases[] = { { 44100.0f, 512.0f, 25 }, { 48000.0f, 512.0f, 28 }, { 44100.0f, 16384.0f, 0 },
                           { 96000.0f, 64.0f, 450 } };

    for (const auto& c : cases)
    {
        RMSLevelDetector d;
        d.initialize (c.rate, c.block);
        EXPECT_EQ (d.getWindowLength(), c.blocks) << c.rate << " / " << c.block;
    }

    RMSLevelDetector empty;
    empty.initialize (44100.0f, 16384.0f);
    EXPECT_EQ (empty.pushBlock (0.7f), 0.0f) << "a zero-length window always reads 0";
}

TEST (RMSLevelDetector, ReadingIsTheRootOfTheMeanSquaresAndFallsBlockByBlock)
{
    RMSLevelDetector d;
    d.initialize (44100.0f, 512.0f); // 25 blocks

    float reading = 0.0f;
    for (int i = 0; i < 25; ++i)
        reading = d.pushBlock (0.5f);
    EXPECT_NEAR (reading, 0.5f, 1e-6f);

    float previous = reading;
    for (int i = 1; i <= 25; ++i)
    {
        reading = d.pushBlock (0.0f);
        EXPECT_LT (reading, previous);
        // After i silent blocks, 25 - i levels of 0.5 remain, so the reading is 0.5 * sqrt((25 -
        // i) / 25). At i = 9 this is 0.4.
        EXPECT_NEAR (reading, 0.5f * std::sqrt ((25.0f - i) / 25.0f), 1e-5f);
        previous = reading;
    }
    // Exactly 0 once every level of 0.5 has left the window.
    EXPECT_EQ (reading, 0.0f);
    EXPECT_EQ (d.getRms(), reading);
}

TEST (RMSLevelDetector, ReadingEqualsAPlainRecomputationAfterManyBlocks)
{
    // The running sum against the window summed afresh: a window of 1-sample blocks at 44.1 kHz
    // (13230 entries), a million loud blocks of every mantissa, then quiet ones 100 dB down, where
    // the rounding of a running sum in floating point would long have swamped the reading; last,
    // silence, which must read exactly 0.
    RMSLevelDetector d;
    d.initialize (44100.0f, 1.0f);
    const std::size_t n = d.getWindowLength();
    ASSERT_EQ (n, 13230u);

    std::vector<float> window (n, 0.0f); // the last n levels, as pushed
    std::size_t next = 0;
    std::uint32_t seed = 7;
    // A linear congruential generator. The top 24 bits divided by 2^24 give a value in [0, 1).
    auto random = [&seed] { seed = seed * 1664525u + 1013904223u; return static_cast<float> (seed >> 8) / 16777216.0f; };

    auto plainReading = [&window]
    {
        // Summed afresh in double over the mirror window, as the reference the running reading
        // must match.
        double sum = 0.0;
        for (float level : window)
        {
            const float square = level * level;
            sum += square;
        }
        return std::sqrt (sum / static_cast<double> (window.size()));
    };

    auto run = [&] (long blocks, float loudest)
    {
        float reading = 0.0f;
        for (long b = 0; b < blocks; ++b)
        {
            const float level = loudest * random();
            window[next] = level;
            next = (next + 1) % n;
            reading = d.pushBlock (level);

            // Checks every 49999 blocks and at the last block of each run.
            if (b % 49999 == 0 || b == blocks - 1)
            {
                const double expected = plainReading();
                ASSERT_NEAR (reading, expected, 2.0e-7 * expected) << "block " << b << " at up to " << loudest;
                ASSERT_EQ (d.getRms(), reading);
            }
        }
    };

    // A million levels up to 4, then 3n levels up to 1e-5 (100 dB below 1), then n zeros, which
    // fill the whole window.
    run (1000000, 4.0f);
    run (static_cast<long> (3 * n), 1.0e-5f);
    run (static_cast<long> (n), 0.0f);
    EXPECT_EQ (d.getRms(), 0.0f);
}

TEST (RMSLevelDetector, ALevelThatIsNoFiniteNumberEntersAsSilence)
{
    for (float bad : { std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                       -std::numeric_limits<float>::infinity(), 1.0e30f /* its square overflows */ })
    {
        RMSLevelDetector d;
        d.initialize (44100.0f, 512.0f); // 25 blocks
        for (int i = 0; i < 24; ++i)
            d.pushBlock (0.5f);

        // The bad level counts as 0, so the window holds 24 levels of 0.5 and one of 0. The
        // reading is 0.5 * sqrt(24 / 25), about 0.49.
        EXPECT_NEAR (d.pushBlock (bad), 0.5f * std::sqrt (24.0f / 25.0f), 1e-6f) << bad;
        for (int i = 0; i < 24; ++i)
            d.pushBlock (0.5f);
        // 24 + 1 more levels of 0.5 push the bad entry out, so the window holds 25 levels of 0.5
        // and reads exactly 0.5.
        EXPECT_NEAR (d.pushBlock (0.5f), 0.5f, 1e-6f) << "once out of the window, as if never there: " << bad;
    }
}

TEST (BlockRms, SquaresAndEmptyBlocks)
{
    const std::vector<float> square { 0.5f, -0.5f, 0.5f, -0.5f };
    // The RMS of ±0.5 is 0.5. A count of 0 or a null pointer reads 0.
    EXPECT_FLOAT_EQ (computeBlockRms (square.data(), 4), 0.5f);
    EXPECT_EQ (computeBlockRms (square.data(), 0), 0.0f);
    EXPECT_EQ (computeBlockRms (nullptr, 4), 0.0f);
}

TEST (GainReductionNeedle, PolynomialMapsReductionToNeedle)
{
    struct Case { float db; float needle; };
    const Case cases[] = { { 0.0f, 0.99942f }, { -1.0f, 0.8851f }, { -3.0f, 0.6453f }, { -6.0f, 0.3959f },
                           { -10.0f, 0.2159f }, { -20.0f, 0.0520f }, { -40.0f, 0.0044f } };

    for (const auto& c : cases)
        EXPECT_NEAR (gainReductionToNeedle (c.db), c.needle, 1e-4f) << c.db << " dB";

    // Very deep reduction reads a small floor, not 0. NaN reads 0.
    EXPECT_EQ (gainReductionToNeedle (-1000.0f), 0.000265126f);
    EXPECT_EQ (gainReductionToNeedle (std::nanf ("")), 0.0f);
}

TEST (GainReductionNeedle, SmoothingIsFasterWhileReductionDeepens)
{
    // Moving from 0 toward -10 takes 15 % of the gap, giving -1.5. Moving back from -10 toward 0
    // takes 6 %, giving -9.4.
    EXPECT_FLOAT_EQ (smoothGainReduction (0.0f, -10.0f), -1.5f);
    EXPECT_FLOAT_EQ (smoothGainReduction (-10.0f, 0.0f), -9.4f);

    float s = 0.0f;
    // After 400 steps toward -6 dB, the needle reads what -6 dB maps to in the table above.
    for (int i = 0; i < 400; ++i)
        s = smoothGainReduction (s, -6.0f);
    EXPECT_NEAR (gainReductionToNeedle (s), 0.3959f, 1e-4f);
}

TEST (PeakBallistics, ASampleThatIsNoFiniteNumberStepsAsSilence)
{
    // One follower alone and four side by side: the envelope after the bad sample is the one that
    // silence gives, and it stays finite.
    for (float bad : { std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                       -std::numeric_limits<float>::infinity() })
    {
        // silent is given 0 wherever single is given the bad sample. Its envelope is what single's
        // must equal.
        PeakBallistics single, silent, lanes[4];
        for (auto* p : { &single, &silent, &lanes[0], &lanes[1], &lanes[2], &lanes[3] })
            p->prepare (48000.0f);

        PeakBallistics::Lanes<4> four (lanes[0], lanes[1], lanes[2], lanes[3]);
        for (float x : { 0.5f, bad, 0.25f, bad, 0.0f })
        {
            single.process (x);
            silent.process (std::isfinite (x) ? x : 0.0f);
            // Lane 0 sees x, lane 1 only the bad value, lane 2 -x, and lane 3 a constant 0.5.
            four.step (x, bad, -x, 0.5f);
            ASSERT_TRUE (std::isfinite (single.envelope)) << bad;
        }
        // The lanes' followers are read only after finish().
        four.finish();

        EXPECT_EQ (single.envelope, silent.envelope) << bad;
        // The last sample stepped is 0, so lastInput must be 0 whatever came before.
        EXPECT_EQ (single.lastInput, 0.0f) << bad;
        EXPECT_EQ (lanes[0].envelope, silent.envelope) << bad;
        EXPECT_EQ (lanes[1].envelope, 0.0f) << "a lane of bad samples alone reads silence: " << bad;
        EXPECT_EQ (lanes[2].envelope, silent.envelope) << bad;
        // A constant 0.5 is held at exactly 0.5.
        EXPECT_EQ (lanes[3].envelope, 0.5f) << bad;
    }
}

TEST (PeakBallistics, PairStepsExactlyAsTwoSingleFollowers)
{
    // The meters step their followers two at a time; that must be the single step, lane for lane.
    PeakBallistics singleLeft, singleRight, pairLeft, pairRight;
    for (auto* p : { &singleLeft, &singleRight, &pairLeft, &pairRight })
        p->prepare (48000.0f);

    // Pair steps both followers together. The followers are compared only after pair.finish().
    PeakBallistics::Pair pair (pairLeft, pairRight);
    std::uint32_t seed = 5;
    for (int i = 0; i < 20000; ++i)
    {
        seed = seed * 1664525u + 1013904223u;
        // l lies in [-1, 1) for 1500 samples, then is scaled by 0.01 for 1500, so attack and
        // release alternate. r follows l with a different scale and an offset.
        const float l = (static_cast<float> (seed >> 8) / 8388608.0f - 1.0f) * (i % 3000 < 1500 ? 1.0f : 0.01f);
        const float r = -0.5f * l + 0.001f;
        singleLeft.process (l);
        singleRight.process (r);
        pair.step (l, r);
    }
    pair.finish();

    EXPECT_EQ (pairLeft.envelope, singleLeft.envelope);
    EXPECT_EQ (pairRight.envelope, singleRight.envelope);
    EXPECT_EQ (pairLeft.lastInput, singleLeft.lastInput);
    EXPECT_EQ (pairRight.lastCoefficient, singleRight.lastCoefficient);
}

TEST (PeakBallistics, FourLanesStepExactlyAsSingleFollowers)
{
    // The direct path steps input and output meters in one vector, at times only one pair of them.
    PeakBallistics single[4], lanes[4];
    for (int i = 0; i < 4; ++i)
    {
        single[i].prepare (48000.0f);
        lanes[i].prepare (48000.0f);
    }

    using Lanes = PeakBallistics::Lanes<4>;
    Lanes four (lanes[0], lanes[1], lanes[2], lanes[3]);
    std::uint32_t seed = 11;
    for (int i = 0; i < 20000; ++i)
    {
        float x[4];
        for (auto& v : x)
        {
            seed = seed * 1664525u + 1013904223u;
            v = (static_cast<float> (seed >> 8) / 8388608.0f - 1.0f) * (i % 2500 < 1200 ? 1.0f : 0.02f);
        }

        // Changes every 700 samples: all four lanes, then lanes 0 and 1, then lanes 2 and 3.
        const int which = (i / 700) % 3; // all four, the first pair only, the second pair only
        for (int lane = 0; lane < 4; ++lane)
            if (which == 0 || (which == 1) == (lane < 2))
                single[lane].process (x[lane]);

        const Lanes::Floats samples { x[0], x[1], x[2], x[3] };
        if (which == 0)
            four.step (x[0], x[1], x[2], x[3]);
        else
            four.step (samples, which == 1 ? Lanes::Mask { -1, -1, 0, 0 } : Lanes::Mask { 0, 0, -1, -1 });
    }
    four.finish();

    for (int lane = 0; lane < 4; ++lane)
    {
        EXPECT_EQ (lanes[lane].envelope, single[lane].envelope) << lane;
        EXPECT_EQ (lanes[lane].lastInput, single[lane].lastInput) << lane;
        EXPECT_EQ (lanes[lane].lastCoefficient, single[lane].lastCoefficient) << lane;
    }
}
