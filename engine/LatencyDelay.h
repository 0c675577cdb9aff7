#pragma once

#include <cstddef>
#include <vector>

/** Delays audio by a whole number of samples, for the bypassed path.

    It always remembers the newest input samples (call remember() on every processed block), so
    that when bypass starts the delayed signal continues exactly where the processed one left off,
    and a change of delay never replays old audio. Sized in prepare; process() never allocates. */
class LatencyDelay
{
public:
    /** Allocates room for delays up to maxDelaySamples on numChannels channels and clears it. */
    void prepare (int numChannels, int maxDelaySamples);

    void setDelay (int samples) noexcept;
    int getDelay() const noexcept { return delay; }

    /** Records the newest input samples without changing them. */
    void remember (const float* const* channels, int numChannels, int numSamples) noexcept;

    /** Replaces the samples in place by the input of `delay` samples earlier. */
    void process (float* const* channels, int numChannels, int numSamples) noexcept;

    void clear() noexcept;

private:
    std::vector<std::vector<float>> history; // one ring per channel, capacity a power of two
    std::size_t mask = 0;
    std::size_t writePos = 0;
    int delay = 0;
};
