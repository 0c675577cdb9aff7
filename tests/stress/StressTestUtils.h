#pragma once

#include "../engine/ProcessorTestUtils.h"

#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <utility>

/** Sets several parameters, in their own units, as a host's automation would. */
inline void setParameters (const ProcessorHarness& h, std::initializer_list<std::pair<const char*, float>> values)
{
    for (const auto& [id, value] : values)
        h.set (id, value);
}

/** Counts the samples of a buffer that a host must never receive: NaN, infinity and subnormals. */
inline int countUnclean (const juce::AudioBuffer<float>& buffer)
{
    int bad = 0;
    for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
    {
        const float* data = buffer.getReadPointer (ch);
        for (int i = 0; i < buffer.getNumSamples(); ++i)
        {
            const int kind = std::fpclassify (data[i]);
            if (kind == FP_NAN || kind == FP_INFINITE || kind == FP_SUBNORMAL)
                ++bad;
        }
    }
    return bad;
}

/** A small, fast, deterministic generator for test input and random actions. */
struct TestRandom
{
    explicit TestRandom (uint32_t seed) : state (seed) {}

    uint32_t next() noexcept
    {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return state;
    }

    /** Uniform in [0, 1). */
    float unit() noexcept { return static_cast<float> (next() >> 8) / 16777216.0f; }

    /** Uniform in [lo, hi]. */
    int between (int lo, int hi) noexcept { return lo + static_cast<int> (next() % static_cast<uint32_t> (hi - lo + 1)); }

    uint32_t state;
};

/** Fills every channel with noise of the given peak level. */
inline void fillNoise (juce::AudioBuffer<float>& buffer, TestRandom& random, float level)
{
    for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
    {
        float* data = buffer.getWritePointer (ch);
        for (int i = 0; i < buffer.getNumSamples(); ++i)
            data[i] = level * (2.0f * random.unit() - 1.0f);
    }
}
