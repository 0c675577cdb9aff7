#pragma once

#include <cmath>
#include <cstdint>
#include <vector>

/** The benchmark's test signal, made in code: pink noise plus an exponential sine sweep from 20 Hz
    to 20 kHz, stepping by 20 dB every second through 0, -20, -40 and -20 dB (peaks near -6 dBFS at
    the loudest step). Deterministic, so every run processes the same samples. */
struct BenchSignal
{
    static std::vector<float> makeInterleavedStereo (double sampleRate, double seconds)
    {
        const auto frames = static_cast<size_t> (sampleRate * seconds);
        std::vector<float> out (frames * 2);

        uint32_t seed = 0x1234567u;
        auto white = [&seed]
        {
            seed = seed * 1664525u + 1013904223u;
            return static_cast<float> (static_cast<int32_t> (seed)) / 2147483648.0f;
        };

        // Paul Kellet's economy pink filter, one per channel.
        float b[2][3] = {};
        const double f0 = 20.0, f1 = 20000.0, k = std::log (f1 / f0) / seconds;
        const float stepsDb[] = { 0.0f, -20.0f, -40.0f, -20.0f };

        for (size_t i = 0; i < frames; ++i)
        {
            const double t = static_cast<double> (i) / sampleRate;
            const auto phase = 2.0 * 3.141592653589793 * f0 * (std::exp (k * t) - 1.0) / k;
            const auto sweep = static_cast<float> (0.25 * std::sin (phase));
            const auto step = static_cast<size_t> (t) % 4;
            const float gain = std::pow (10.0f, stepsDb[step] / 20.0f);

            for (int ch = 0; ch < 2; ++ch)
            {
                const float w = white();
                b[ch][0] = 0.99765f * b[ch][0] + w * 0.0990460f;
                b[ch][1] = 0.96300f * b[ch][1] + w * 0.2965164f;
                b[ch][2] = 0.57000f * b[ch][2] + w * 1.0526913f;
                const float pink = 0.05f * (b[ch][0] + b[ch][1] + b[ch][2] + w * 0.1848f);
                out[i * 2 + static_cast<size_t> (ch)] = gain * (pink + sweep);
            }
        }

        return out;
    }
};
