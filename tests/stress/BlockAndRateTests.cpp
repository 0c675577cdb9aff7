#include <gtest/gtest.h>

#include "StressTestUtils.h"

#include <vector>

namespace
{
    namespace ID = LumidorParameters::ID;

    constexpr double pi = 3.14159265358979323846;

    /** Phase in radians of the component of x at w radians per sample, over whole periods. */
    double phaseAt (const float* x, int start, int length, double w)
    {
        double re = 0.0, im = 0.0;
        for (int n = start; n < start + length; ++n)
        {
            re += x[n] * std::cos (w * n);
            im -= x[n] * std::sin (w * n);
        }
        return std::atan2 (im, re);
    }

    /** The delay in samples that the processor puts on a low sine (a 96-sample period), measured
        from the phase of its output. At that frequency the oversamplers' filters delay by their
        low-frequency latency, which the processor reports truncated to whole samples. */
    double measuredDelay (ProcessorHarness& h, double sampleRate)
    {
        constexpr int period = 96;
        const double w = 2.0 * pi / period;
        const int length = static_cast<int> (sampleRate / 4);
        const auto sine = [w] (int, int i) { return 0.25f * static_cast<float> (std::sin (w * i)); };

        std::vector<float> input (static_cast<size_t> (length));
        for (int i = 0; i < length; ++i)
            input[static_cast<size_t> (i)] = sine (0, i);

        const auto out = h.run (length, 512, sine);
        const int window = (length / 2) / period * period;
        double lag = phaseAt (input.data(), length - window, window, w) - phaseAt (out.getReadPointer (0), length - window, window, w);
        lag = std::remainder (lag, 2.0 * pi);
        return lag / w;
    }
}

class RateStress : public ::testing::TestWithParam<double> {};

TEST_P (RateStress, EveryBlockSizeGivesCleanOutputAndTheRightLatency)
{
    const double sampleRate = GetParam();

    // Blocks of 0 samples, odd sizes and blocks up to 16 times the prepared size.
    const int sizes[] = { 512, 0, 1, 2, 3, 5, 17, 64, 127, 511, 513, 1000, 0, 2048, 4096, 8191, 8192, 1, 512 };

    for (int os = 0; os < 4; ++os)
    {
        SCOPED_TRACE ("os " + std::to_string (os));

        // Working hard: low cut, sidechain, limiter, input gain and automatic makeup, half dry.
        ProcessorHarness h;
        setParameters (h, { { ID::oversampling, static_cast<float> (os) }, { ID::lowCutFreq, 40.0f },
                            { ID::sidechain, 1.0f }, { ID::compLimit, 1.0f }, { ID::threshold, 20.0f },
                            { ID::inputGain, 12.0f }, { ID::autoGain, 1.0f }, { ID::wetDry, 50.0f } });
        h.prepare (sampleRate, 512);

        TestRandom random (static_cast<uint32_t> (sampleRate) + static_cast<uint32_t> (os));
        juce::AudioBuffer<float> buffer;
        juce::MidiBuffer midi;

        for (int n : sizes)
        {
            buffer.setSize (2, n, false, false, false);
            fillNoise (buffer, random, n % 2 == 0 ? 0.5f : 2.0f);
            h.processor->processBlock (buffer, midi);

            ASSERT_EQ (buffer.getNumSamples(), n);
            ASSERT_EQ (countUnclean (buffer), 0) << "block of " << n;
        }

        // The reported latency is the real delay of the signal, truncated to whole samples.
        ProcessorHarness quiet;
        quiet.set (ID::oversampling, static_cast<float> (os));
        quiet.prepare (sampleRate, 512);
        const int reported = quiet.processor->getLatencySamples();
        const double delay = measuredDelay (quiet, sampleRate);

        EXPECT_EQ (h.processor->getLatencySamples(), reported);
        EXPECT_GE (delay, reported - 0.01);
        EXPECT_LT (delay, reported + 1.0);
        if (os == 0)
            EXPECT_EQ (reported, 0);
        else
            EXPECT_GT (reported, 0);
    }
}

INSTANTIATE_TEST_SUITE_P (SampleRates, RateStress,
                          ::testing::Values (22050.0, 32000.0, 44100.0, 48000.0, 88200.0, 96000.0, 176400.0, 192000.0),
                          [] (const auto& rate) { return std::to_string (static_cast<int> (rate.param)) + "Hz"; });
