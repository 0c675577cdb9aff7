#include <gtest/gtest.h>

#include "ProcessorTestUtils.h"

#include <limits>
#include <vector>

namespace
{
    constexpr double rate = 48000.0;
    constexpr int block = 512;

    float sine (int i, float level = 0.25f, float hz = 440.0f)
    {
        return level * std::sin (2.0f * juce::MathConstants<float>::pi * hz * static_cast<float> (i) / static_cast<float> (rate));
    }

    /** Skips the first 20 ms fade-in of the gain stages after the first prepare. */
    constexpr int settled = 4096;

    float lastDb (const juce::AudioBuffer<float>& b, int ch = 0) { return toDb (b.getSample (ch, b.getNumSamples() - 1)); }
}

TEST (SignalChain, DefaultsPassTheSignalUnchangedOnceFadedIn)
{
    ProcessorHarness h;
    h.prepare (rate, block);
    const auto out = h.run (8192, block, [] (int, int i) { return sine (i); });

    EXPECT_LT (std::abs (out.getSample (0, 1)), 0.01f) << "the gains fade in from 0";
    for (int i = 960; i < 8192; ++i) // 20 ms at 48 kHz
        ASSERT_EQ (out.getSample (0, i), sine (i)) << i;
}

TEST (SignalChain, LowCutActsOnlyAbove21Hz)
{
    struct Case { float knob5; bool filters; };
    for (const auto& c : { Case { 20.0f, false }, Case { 21.0f, false }, Case { 21.1f, true }, Case { 100.0f, true } })
    {
        ProcessorHarness h;
        h.set ("knob5", c.knob5);
        h.prepare (rate, block);
        const auto out = h.run (16384, block, [] (int, int i) { return sine (i, 0.25f, 15.0f); });

        float maxDifference = 0.0f;
        for (int i = settled; i < 16384; ++i)
            maxDifference = std::max (maxDifference, std::abs (out.getSample (1, i) - sine (i, 0.25f, 15.0f)));

        if (c.filters)
            EXPECT_GT (maxDifference, 0.01f) << c.knob5;
        else
            EXPECT_EQ (maxDifference, 0.0f) << c.knob5;
    }
}

TEST (SignalChain, CompressesAndLimitsByTheStaticCurveAtEveryFactor)
{
    // A steady level 12 dB over the threshold: 8 dB of reduction as a compressor, 11.88 as a limiter.
    const float inputDb = toDb (0.5f);
    for (int os = 0; os < 4; ++os)
    {
        for (bool limiter : { false, true })
        {
            ProcessorHarness h;
            h.set ("knob6", 12.0f - inputDb); // threshold 12 dB below the input
            h.set ("comp power", limiter ? 1.0f : 0.0f);
            h.set ("os", static_cast<float> (os));
            h.prepare (rate, block);

            const auto out = h.run (static_cast<int> (rate) * 2, block, [] (int, int) { return 0.5f; });
            EXPECT_NEAR (lastDb (out), inputDb - (limiter ? 11.88f : 8.0f), 0.05f) << "os " << os << " limiter " << limiter;
            EXPECT_NEAR (h.processor->getCompressor().getGainReduction(), limiter ? -11.88f : -8.0f, 0.05f);
        }
    }
}

TEST (SignalChain, InputGainMovesThresholdAndAutomaticMakeupFollows)
{
    struct Case { float knob6, knob9, knob10; bool autoGain; float inputDb; float expectedGainDb; };
    const Case cases[] = {
        { 30.0f, 0.0f, 0.0f, true, -40.0f, 5.0f },     // below threshold: only the makeup of +5 dB
        { 30.0f, 0.0f, 0.0f, false, -40.0f, 0.0f },
        { 0.0f, -24.0f, 0.0f, false, -6.0f, -24.0f },  // attenuated, and the threshold rose to +24 dB
        { 0.0f, -24.0f, 0.0f, true, -6.0f, -28.0f },   // makeup (0 - 24) / 6 = -4 dB
        { 0.0f, 0.0f, 6.0f, false, -20.0f, 6.0f },
    };

    for (const auto& c : cases)
    {
        ProcessorHarness h;
        h.set ("knob6", c.knob6);
        h.set ("knob9", c.knob9);
        h.set ("knob10", c.knob10);
        h.set ("drive power", c.autoGain ? 1.0f : 0.0f);
        h.prepare (rate, block);

        const float level = juce::Decibels::decibelsToGain (c.inputDb);
        const auto out = h.run (8192, block, [level] (int, int) { return level; });
        EXPECT_NEAR (lastDb (out) - c.inputDb, c.expectedGainDb, 0.01f)
            << "knob6 " << c.knob6 << " knob9 " << c.knob9 << " auto " << c.autoGain;
        EXPECT_EQ (h.processor->getCompressor().getGainReduction(), 0.0f);
    }
}

TEST (SignalChain, LatencyIsTheTruncatedOversamplerLatency)
{
    for (double sampleRate : { 44100.0, 48000.0, 96000.0 })
    {
        for (int os = 0; os < 4; ++os)
        {
            ProcessorHarness h;
            h.set ("os", static_cast<float> (os));
            h.prepare (sampleRate, block);

            int expected = 0;
            if (os > 0)
            {
                juce::dsp::Oversampling<float> reference (2, static_cast<size_t> (os),
                    juce::dsp::Oversampling<float>::filterHalfBandPolyphaseIIR, true, false);
                expected = static_cast<int> (reference.getLatencyInSamples());
            }
            EXPECT_EQ (h.processor->getLatencySamples(), expected) << sampleRate << " os " << os;
            const int truncatedLatency[] = { 0, 3, 4, 4 };
            EXPECT_EQ (h.processor->getLatencySamples(), truncatedLatency[os]);

            const auto& state = h.processor->getCompressor().getState();
            EXPECT_FLOAT_EQ (state.fastAttackCoefficient,
                             KVCompEngine::Compressor::timeConstantCoefficient (10.0f, static_cast<float> (sampleRate * (1 << os))));
        }
    }
}

TEST (SignalChain, OversamplingChangeWhilePlayingTakesEffectNextBlock)
{
    ProcessorHarness h;
    h.prepare (rate, block);
    h.run (2048, block, [] (int, int i) { return sine (i); });
    ASSERT_EQ (h.processor->getLatencySamples(), 0);

    h.set ("os", 2.0f);
    EXPECT_EQ (h.processor->getLatencySamples(), 0) << "nothing changes until the render thread sees it";
    h.run (block, block, [] (int, int i) { return sine (i); });

    EXPECT_EQ (h.processor->getCurrentOversamplingIndex(), 2);
    EXPECT_EQ (h.processor->getLatencySamples(), 4);
    EXPECT_FLOAT_EQ (h.processor->getCompressor().getState().fastAttackCoefficient,
                     KVCompEngine::Compressor::timeConstantCoefficient (10.0f, 4.0f * static_cast<float> (rate)));
}

TEST (SignalChain, DryAndWetStayAlignedWhenOversampled)
{
    // With the compressor idle the dry copy must leave with exactly the wet path's delay and band
    // limit: then half dry and half wet is one impulse, the fully wet one, and not two.
    for (int os = 1; os < 4; ++os)
    {
        auto impulseResponse = [os] (float knob7)
        {
            ProcessorHarness h;
            h.set ("os", static_cast<float> (os));
            h.set ("knob7", knob7);
            h.prepare (rate, block);
            return h.run (8192, block, [] (int, int i) { return i == 6000 ? 0.5f : 0.0f; });
        };

        const auto wet = impulseResponse (0.0f);
        const auto mixed = impulseResponse (50.0f);
        const auto dry = impulseResponse (100.0f);

        float peak = 0.0f;
        for (int i = 5000; i < 8192; ++i)
        {
            ASSERT_NEAR (mixed.getSample (0, i), wet.getSample (0, i), 1e-5f) << "os " << os << " sample " << i;
            ASSERT_NEAR (dry.getSample (0, i), wet.getSample (0, i), 1e-5f) << "os " << os << " sample " << i;
            peak = std::max (peak, std::abs (wet.getSample (0, i)));
        }
        EXPECT_GT (peak, 0.2f) << "the impulse came through";
    }
}

TEST (SignalChain, MonoBusMirrorsStereo)
{
    for (int os : { 0, 2 })
    {
        ProcessorHarness mono, stereo;
        mono.setStereo (false);
        for (auto* h : { &mono, &stereo })
        {
            h->set ("os", static_cast<float> (os));
            h->set ("knob6", 20.0f);
            h->set ("knob5", 40.0f);
            h->set ("filter power", 1.0f);
            h->set ("knob2", 3.0f);
            h->prepare (rate, block);
        }

        auto input = [] (int, int i) { return sine (i, 0.8f, 100.0f) * (i < 12000 ? 1.0f : 0.1f); };
        const auto m = mono.run (24000, block, input);
        const auto s = stereo.run (24000, block, input);

        ASSERT_EQ (m.getNumChannels(), 1);
        for (int i = 0; i < 24000; ++i)
            ASSERT_NEAR (m.getSample (0, i), s.getSample (0, i), 1e-6f) << "os " << os << " sample " << i;

        auto& p = *mono.processor;
        EXPECT_EQ (p.inputLevelLeft.peak.load(), p.inputLevelRight.peak.load());
        EXPECT_EQ (p.inputLevelLeft.rms.load(), p.inputLevelRight.rms.load());
        EXPECT_EQ (p.outputLevelLeft.peak.load(), p.outputLevelRight.peak.load());
        EXPECT_EQ (p.outputLevelLeft.rms.load(), p.outputLevelRight.rms.load());
        EXPECT_LT (p.getCompressor().getGainReduction(), -1.0f) << "the sidechain drove the compressor";
    }
}

TEST (SignalChain, MetersReadFullScaleAndNeedleRestsWithoutReduction)
{
    ProcessorHarness h;
    h.prepare (44100.0, block);
    h.run (44100, block, [] (int, int i) { return (i % 2 == 0) ? 1.0f : -1.0f; });

    auto& p = *h.processor;
    EXPECT_EQ (p.inputLevelLeft.peak.load(), 1.0f);
    EXPECT_EQ (p.outputLevelRight.peak.load(), 1.0f);
    EXPECT_NEAR (p.outputLevelLeft.rms.load(), 1.0f, 1e-6f);
    EXPECT_NEAR (p.gainReductionNeedle.load(), 0.99942f, 1e-5f);
}

TEST (SignalChain, BypassKeepsLatencyFreezesMetersAndPlaysNoStaleAudio)
{
    ProcessorHarness h;
    h.set ("os", 2.0f);
    h.set ("knob6", 20.0f);
    h.prepare (rate, block);
    h.run (8192, block, [] (int, int i) { return sine (i, 0.9f); });

    auto& p = *h.processor;
    const float peak = p.outputLevelLeft.peak.load(), rms = p.inputLevelRight.rms.load(), needle = p.gainReductionNeedle.load();

    // What is bypassed passes untouched, even samples that the processing would screen out.
    auto bypassedIn = [] (int i)
    {
        return i == 1000 ? std::numeric_limits<float>::max()
                         : (i == 2000 ? -std::numeric_limits<float>::infinity() : static_cast<float> (i + 1) * 1.0e-4f);
    };
    p.bypassed = true;
    const auto bypassedOut = h.run (4096, block, [&] (int, int i) { return bypassedIn (i); });
    EXPECT_EQ (p.getLatencySamples(), 4);
    for (int i = 8; i < 4096; ++i)
        ASSERT_EQ (bypassedOut.getSample (0, i), bypassedIn (i - 4)) << "delayed by the reported 4 samples";
    EXPECT_EQ (p.outputLevelLeft.peak.load(), peak);
    EXPECT_EQ (p.inputLevelRight.rms.load(), rms);
    EXPECT_EQ (p.gainReductionNeedle.load(), needle);

    // Back from bypass with silence coming in: nothing of the loud audio from before may return.
    h.run (8, 8, [] (int, int) { return 0.0f; }); // the bypass line empties its last samples
    p.bypassed = false;
    const auto after = h.run (block, block, [] (int, int) { return 0.0f; });
    for (int i = 0; i < block; ++i)
        ASSERT_EQ (after.getSample (0, i), 0.0f) << i;
}

TEST (SignalChain, HostBypassAlsoKeepsTheReportedLatency)
{
    ProcessorHarness h;
    h.set ("os", 1.0f);
    h.prepare (rate, block);
    ASSERT_EQ (h.processor->getLatencySamples(), 3);

    juce::AudioBuffer<float> buffer (2, 64);
    juce::MidiBuffer midi;
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < 64; ++i)
            buffer.setSample (ch, i, static_cast<float> (i + 1));

    h.processor->processBlockBypassed (buffer, midi);
    for (int i = 0; i < 64; ++i)
        EXPECT_EQ (buffer.getSample (1, i), i < 3 ? 0.0f : static_cast<float> (i - 2)) << i;
}

TEST (SignalChain, AHugePreparedBlockSizeIsProcessedInPieces)
{
    // A host may announce any block size; the render path's memory must not follow it.
    ProcessorHarness h;
    h.set ("os", 3.0f);
    h.set ("knob6", 20.0f);
    h.prepare (48000.0, 1 << 28);

    const auto out = h.run (40000, 40000, [] (int, int i) { return sine (i, 0.8f); });
    EXPECT_EQ (h.processor->getLatencySamples(), 4);
    for (int i = 0; i < 40000; ++i)
        ASSERT_TRUE (std::isfinite (out.getSample (0, i)));
    EXPECT_LT (h.processor->getCompressor().getGainReduction(), -5.0f);
}

TEST (SignalChain, OneBadInputSampleCostsThatSampleAndNothingAfterIt)
{
    // An upstream glitch in a programme of two sines and noise, compressed: one sample (in the left
    // channel) that is no finite number or is far beyond any real signal, or a whole block of the
    // largest float at the highest frequency in both channels; at the factors where the filters
    // would carry it on (and at 1x with the low cut on), and with every gain at its end. No output
    // sample is anything but a finite number, the meters, the needle and the model's envelopes stay
    // finite numbers throughout, and the output a while later is as loud as without it: one to two
    // seconds later for a glitch; for a real peak just inside the bound, which is compressed as any
    // peak, a few seconds later. A block at the bound itself, the loudest the chain ever takes in,
    // holds the slow envelope down for many seconds, as real audio that loud would: there only the
    // finite numbers count.
    struct Setting { const char* name; int os; float knob5; bool gainsAtEnds; };
    const Setting settings[] = { { "1x, low cut on", 0, 40.0f, false }, { "2x", 1, 20.0f, false }, { "4x", 2, 20.0f, false },
                                 { "8x", 3, 20.0f, false }, { "1x, gains at their ends", 0, 20.0f, true },
                                 { "8x, gains at their ends", 3, 20.0f, true } };

    const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
    const float largest = std::numeric_limits<float>::max();
    struct Glitch { const char* name; float value; bool wholeBlock; int secondsToRecover; }; // 0: not checked
    const Glitch glitches[] = { { "NaN", nan, false, 1 }, { "+Inf", inf, false, 1 }, { "-Inf", -inf, false, 1 },
                                { "1e5", 1e5f, false, 1 }, { "-1e10", -1e10f, false, 1 }, { "1e30", 1e30f, false, 1 },
                                { "largest float", largest, false, 1 }, { "-largest float", -largest, false, 1 },
                                { "a block of the largest float", largest, true, 1 },
                                { "a real peak at the bound", 4096.0f, false, 4 },
                                { "a block at the bound", 4096.0f, true, 0 } };

    constexpr int badAt = 24100; // in the middle of a block, half a second in
    const int second = static_cast<int> (rate);
    const int length = badAt + 5 * second + block;

    juce::Random noise (3);
    std::vector<float> programme (static_cast<size_t> (2 * length));
    for (int i = 0; i < length; ++i)
        for (int ch = 0; ch < 2; ++ch)
            programme[static_cast<size_t> (2 * i + ch)] = sine (i, 0.35f, 110.0f) + sine (i, 0.2f, 1250.0f + 10.0f * static_cast<float> (ch))
                                                          + 0.1f * (noise.nextFloat() * 2.0f - 1.0f);

    // The output, and the number of blocks after which a meter, the needle or an envelope of the
    // model was no finite number.
    struct Run { juce::AudioBuffer<float> out { 2, length }; int stateFaults = 0; };
    auto render = [&] (const Setting& setting, const Glitch* glitch)
    {
        Run run;
        ProcessorHarness h;
        h.set ("os", static_cast<float> (setting.os));
        h.set ("knob5", setting.knob5);
        h.set ("knob6", setting.gainsAtEnds ? 30.0f : 12.0f);
        if (setting.gainsAtEnds)
        {
            h.set ("knob9", 24.0f);
            h.set ("knob10", 24.0f);
            h.set ("drive power", 1.0f);
        }
        h.prepare (rate, block);

        auto& p = *h.processor;
        juce::AudioBuffer<float> buffer (2, block);
        juce::MidiBuffer midi;
        for (int start = 0; start < length; start += block)
        {
            const int n = std::min (block, length - start);
            const bool blockOfGlitches = glitch != nullptr && glitch->wholeBlock && start <= badAt && badAt < start + n;
            buffer.setSize (2, n, false, false, true);
            for (int ch = 0; ch < 2; ++ch)
                for (int i = 0; i < n; ++i)
                {
                    const bool bad = blockOfGlitches || (glitch != nullptr && ch == 0 && start + i == badAt);
                    const float glitchValue = blockOfGlitches && i % 2 != 0 ? -glitch->value : (glitch != nullptr ? glitch->value : 0.0f);
                    buffer.setSample (ch, i, bad ? glitchValue : programme[static_cast<size_t> (2 * (start + i) + ch)]);
                }

            p.processBlock (buffer, midi);
            for (int ch = 0; ch < 2; ++ch)
                run.out.copyFrom (ch, start, buffer, ch, 0, n);

            const auto& model = p.getCompressor().getState();
            bool finite = std::isfinite (p.gainReductionNeedle.load()) && std::isfinite (model.fastEnvelope)
                          && std::isfinite (model.slowEnvelope) && std::isfinite (model.gainReduction);
            for (const auto* level : { &p.inputLevelLeft, &p.inputLevelRight, &p.outputLevelLeft, &p.outputLevelRight })
                finite = finite && std::isfinite (level->peak.load()) && std::isfinite (level->rms.load());
            run.stateFaults += finite ? 0 : 1;
        }
        return run;
    };

    auto levelDb = [second] (const juce::AudioBuffer<float>& b, int from)
    {
        double sum = 0.0;
        for (int ch = 0; ch < 2; ++ch)
            for (int i = from; i < from + second; ++i)
                sum += static_cast<double> (b.getSample (ch, i)) * b.getSample (ch, i);
        return 10.0 * std::log10 (sum / (2.0 * second));
    };

    for (const auto& setting : settings)
    {
        const auto clean = render (setting, nullptr).out;

        for (const auto& glitch : glitches)
        {
            SCOPED_TRACE (std::string (setting.name) + ", " + glitch.name);
            const auto [out, stateFaults] = render (setting, &glitch);
            EXPECT_EQ (stateFaults, 0) << "blocks after which a meter, the needle or an envelope was no finite number";

            int unclean = 0;
            for (int ch = 0; ch < 2; ++ch)
                for (int i = 0; i < length; ++i)
                    unclean += std::isfinite (out.getSample (ch, i)) ? 0 : 1;
            EXPECT_EQ (unclean, 0) << "output samples that are no finite number";

            if (glitch.secondsToRecover == 0)
                continue;

            const int from = badAt + glitch.secondsToRecover * second;
            EXPECT_NEAR (levelDb (out, from), levelDb (clean, from), 1.0)
                << "level " << glitch.secondsToRecover << " to " << glitch.secondsToRecover + 1 << " s after the glitch, against the run without it";
        }
    }
}
