/*
 * Tests two engine parts. LatencyDelay must delay by exactly the set number of samples across
 * blocks of different lengths. After remember() has seen input that bypassed processing, the next
 * process() must continue from that input. isStateBlockSafeToRead is given hand-built byte streams
 * and must accept the well-formed ones and refuse counts, sizes, nesting and empty binary values
 * its cases mark unsafe.
 */
#include <gtest/gtest.h>

#include "LatencyDelay.h"
#include "StateBlockCheck.h"

#include <cstdint>
#include <numeric>
#include <vector>

namespace
{
    // Returns n consecutive values: start, start + 1, and so on.
    std::vector<float> ramp (int n, float start)
    {
        std::vector<float> v (static_cast<std::size_t> (n));
        std::iota (v.begin(), v.end(), start);
        return v;
    }
}

TEST (LatencyDelay, DelaysByExactlyTheSetAmountAcrossBlocks)
{
    for (int delay : { 0, 1, 3, 4 })
    {
        LatencyDelay d;
        d.prepare (1, 4);
        d.setDelay (delay);

        std::vector<float> all;
        for (int block = 0; block < 5; ++block)
        {
            // Blocks alternate between 3 and 7 samples, 23 in all. Each block starts where the
            // previous one ended, so the input runs 1..23 without a gap.
            auto samples = ramp (block % 2 == 0 ? 3 : 7, static_cast<float> (all.size() + 1));
            float* channels[] = { samples.data() };
            d.process (channels, 1, static_cast<int> (samples.size()));
            all.insert (all.end(), samples.begin(), samples.end());
        }

        // Sample i must read 0 for the first delay samples and i + 1 - delay after them. With
        // delay 3, sample 3 reads 1.
        for (std::size_t i = 0; i < all.size(); ++i)
            EXPECT_EQ (all[i], i < static_cast<std::size_t> (delay) ? 0.0f : static_cast<float> (i + 1 - delay))
                << "delay " << delay << " sample " << i;
    }
}

TEST (LatencyDelay, BypassContinuesWhereTheRememberedInputLeftOff)
{
    LatencyDelay d;
    d.prepare (2, 4);
    d.setDelay (3);

    auto left = ramp (100, 1.0f), right = ramp (100, 1001.0f);
    const float* in[] = { left.data(), right.data() };
    // Gives the delay 100 samples of input without producing output from them.
    d.remember (in, 2, 100);

    auto nextLeft = ramp (5, 101.0f), nextRight = ramp (5, 1101.0f);
    float* out[] = { nextLeft.data(), nextRight.data() };
    d.process (out, 2, 5);

    // With delay 3, the first three outputs are the last three remembered inputs: 98, 99 and 100.
    // The new input 101, 102 follows them.
    EXPECT_EQ (nextLeft, (std::vector<float> { 98, 99, 100, 101, 102 }));
    EXPECT_EQ (nextRight, (std::vector<float> { 1098, 1099, 1100, 1101, 1102 }));
}

TEST (StateBlockCheck, RefusesCountsAndNestingThatCannotBeReal)
{
    using Bytes = std::vector<std::uint8_t>;
    // Prepends a one-letter type "T" with its terminating zero to the given body.
    auto tree = [] (Bytes body) { Bytes b { 'T', 0 }; b.insert (b.end(), body.begin(), body.end()); return b; };

    Bytes deep;
    // Each group is a type "a" with no properties and one child. The comment gives this layout.
    for (int i = 0; i < 1000; ++i)
        deep.insert (deep.end(), { 'a', 0, 0, 1, 1 }); // type "a", no properties, one child
    deep.push_back (0);

    struct Case { const char* name; Bytes bytes; bool safe; };
    const Case cases[] = {
        { "a tree with nothing",         tree ({ 0, 0 }),                                       true },
        { "a type alone (ends early)",   { 'a', 'b', 'c' },                                     true },
        { "a property with an int",      tree ({ 1, 1, 'p', 0, 1, 5, 1, 7, 0, 0, 0, 0 }),       true },
        { "two billion children",        tree ({ 0, 4, 0xff, 0xff, 0xff, 0x7f }),               false },
        { "two billion properties",      tree ({ 4, 0xff, 0xff, 0xff, 0x7f }),                  false },
        { "a 2 GB binary property",      tree ({ 1, 1, 'p', 0, 4, 0xff, 0xff, 0xff, 0x7f, 8 }), false },
        { "a huge array",                tree ({ 1, 1, 'p', 0, 1, 9, 7, 4, 0xff, 0xff, 0xff, 0x7f }), false },
        { "trees nested 1000 deep",      deep,                                                  false },
        { "a binary property",           tree ({ 1, 1, 'p', 0, 1, 3, 8, 0xaa, 0xbb, 0 }),       true },
        // Found by fuzzing: the framework's reader compares empty binary values with undefined
        // behaviour (null pointers to memcmp) when a name repeats or arrays hold them.
        { "an empty binary property",    tree ({ 1, 1, 'p', 0, 1, 1, 8, 0 }),                   false },
        { "an empty binary in an array", tree ({ 1, 1, 'p', 0, 1, 6, 7, 1, 1, 1, 1, 8, 0 }),    false },
    };

    // Each case is checked on its own, and its name is printed on a mismatch.
    for (const auto& c : cases)
        EXPECT_EQ (isStateBlockSafeToRead (c.bytes.data(), c.bytes.size()), c.safe) << c.name;

    // A null pointer with length 0 is refused.
    EXPECT_FALSE (isStateBlockSafeToRead (nullptr, 0));
}
