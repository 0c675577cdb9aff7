/*
 * Keeps one ring of floats per channel, each sized to a power of two, with a single write position
 * shared by all channels. remember() copies input into the rings unchanged, while process() swaps
 * each sample for the ring entry `delay` samples back and then stores the input. Both advance
 * writePos by the number of samples stored, so the two calls can alternate block by block and the
 * rings always end on the newest input. prepare() must run first; until then both calls return at
 * once.
 */
#include "LatencyDelay.h"

#include <algorithm>

void LatencyDelay::prepare (int numChannels, int maxDelaySamples)
{
    // Smallest power of two strictly above maxDelaySamples, so mask is at least the largest delay:
    // 480 gives 512 (mask 511), 512 gives 1024, and 0 or less gives 1 (mask 0).
    std::size_t capacity = 1;
    while (capacity <= static_cast<std::size_t> (std::max (0, maxDelaySamples)))
        capacity <<= 1;

    history.assign (static_cast<std::size_t> (std::max (0, numChannels)), std::vector<float> (capacity, 0.0f));
    mask = capacity - 1;
    writePos = 0;
    // A delay set before a smaller prepare is cut down to fit the new rings.
    delay = std::min (delay, static_cast<int> (mask));
}

void LatencyDelay::setDelay (int samples) noexcept
{
    delay = std::clamp (samples, 0, static_cast<int> (mask));
}

void LatencyDelay::clear() noexcept
{
    for (auto& ring : history)
        std::fill (ring.begin(), ring.end(), 0.0f);
}

void LatencyDelay::remember (const float* const* channels, int numChannels, int numSamples) noexcept
{
    if (history.empty() || numSamples <= 0)
        return;

    // Only the newest (capacity) samples can ever be read back.
    const int capacity = static_cast<int> (mask + 1);
    // A block longer than the ring keeps only its tail: with capacity 512 and 600 samples, the
    // first 88 are skipped.
    const int first = std::max (0, numSamples - capacity);
    const int channelsToUse = std::min (numChannels, static_cast<int> (history.size()));

    std::size_t pos = writePos;
    for (int ch = 0; ch < channelsToUse; ++ch)
    {
        auto& ring = history[static_cast<std::size_t> (ch)];
        // Every channel starts at the same writePos, so the channels stay aligned.
        pos = writePos;
        for (int i = first; i < numSamples; ++i)
        {
            ring[pos] = channels[ch][i];
            pos = (pos + 1) & mask;
        }
    }

    writePos = (writePos + static_cast<std::size_t> (numSamples - first)) & mask;
}

void LatencyDelay::process (float* const* channels, int numChannels, int numSamples) noexcept
{
    if (history.empty() || numSamples <= 0)
        return;

    // No delay means output equals input, but the rings still record it for a later change of
    // delay.
    if (delay == 0)
    {
        remember (channels, numChannels, numSamples);
        return;
    }

    const int channelsToUse = std::min (numChannels, static_cast<int> (history.size()));
    const auto d = static_cast<std::size_t> (delay);

    for (int ch = 0; ch < channelsToUse; ++ch)
    {
        auto& ring = history[static_cast<std::size_t> (ch)];
        auto pos = writePos;
        for (int i = 0; i < numSamples; ++i)
        {
            const float input = channels[ch][i];
            // The subtraction may wrap below zero, and the mask folds it back: writePos 3, delay 5
            // and mask 511 read entry 510.
            channels[ch][i] = ring[(pos - d) & mask];
            ring[pos] = input;
            pos = (pos + 1) & mask;
        }
    }

    writePos = (writePos + static_cast<std::size_t> (numSamples)) & mask;
}
