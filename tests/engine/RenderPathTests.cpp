/*
 * Compares the processor with ReferenceChain, block by block, on the same input.
 * compareWithReference feeds each block to both sides, reading the reference settings from the
 * processor after each block, and keeps the largest differences in output samples, gain reduction
 * and meters. expectWithinTolerance checks those maxima and report prints them. One parameterised
 * suite holds the settings still and runs each oversampling factor with each supported instruction
 * set build; the other moves the controls during playback and runs each host block size with each
 * build.
 */
#include <gtest/gtest.h>

#include "ProcessorTestUtils.h"
#include "ReferenceChain.h"
#include "ScopedInstructionSet.h"
#include "engine/InstructionSet.h"
#include "bench/BenchSignal.h"

#include <cstdio>
#include <functional>
#include <tuple>

// The processor's optimised render path against the plain reference chain: the output within
// 1e-5 sample for sample and the gain reduction within 0.001 dB, at every factor and over a table
// of settings, with the benchmark's signal.

namespace
{
    constexpr double rate = 48000.0;
    constexpr float outputTolerance = 1.0e-5f;
    constexpr float reductionToleranceDb = 0.001f;

    // Holds the largest deviations seen; include merges two sets field by field.
    struct Deviation
    {
        float output = 0.0f, reductionDb = 0.0f, meters = 0.0f;

        void include (const Deviation& other)
        {
            output = std::max (output, other.output);
            reductionDb = std::max (reductionDb, other.reductionDb);
            meters = std::max (meters, other.meters);
        }
    };

    float relativeDifference (float a, float b)
    {
        // The denominator is never below 1e-3, so values close to silence are measured against
        // 1e-3 and not against their own size: a = 0, b = 1e-7 gives 1e-4.
        return std::abs (a - b) / std::max (1.0e-3f, std::max (std::abs (a), std::abs (b)));
    }

    /** Runs the signal through the processor and the reference side by side; before each block
        `automate` may change parameters (block index given). Returns the largest deviations. */
    Deviation compareWithReference (ProcessorHarness& h, const std::vector<float>& signal, int blockSize,
                                    const std::function<void (int)>& automate = {})
    {
        auto& processor = *h.processor;
        const int channels = processor.getTotalNumOutputChannels();
        // The processor is prepared first, so the reference's initial settings, including its
        // factor, are read from the prepared processor.
        h.prepare (rate, blockSize);

        ReferenceChain reference;
        reference.prepare (rate, blockSize, channels, ReferenceChain::Settings::of (processor));

        // The signal is interleaved stereo; a mono bus takes only the left samples (ch 0 at index
        // 2*(start+i)).
        const int frames = static_cast<int> (signal.size() / 2);
        juce::AudioBuffer<float> ours (channels, blockSize), theirs (channels, blockSize);
        juce::MidiBuffer midi;
        Deviation worst;

        // The final block may be shorter than blockSize; setSize with avoidReallocating keeps the
        // buffers' storage.
        for (int start = 0, index = 0; start < frames; start += blockSize, ++index)
        {
            if (automate)
                automate (index);

            const int n = std::min (blockSize, frames - start);
            ours.setSize (channels, n, false, false, true);
            theirs.setSize (channels, n, false, false, true);
            for (int ch = 0; ch < channels; ++ch)
                for (int i = 0; i < n; ++i)
                    ours.setSample (ch, i, signal[static_cast<size_t> (2 * (start + i) + ch)]);
            theirs.makeCopyOf (ours, true);

            processor.processBlock (ours, midi);
            // automate runs before both sides process, and the reference reads its settings after
            // processBlock, so both sides use the same values for the block.
            reference.process (theirs, ReferenceChain::Settings::of (processor));

            for (int ch = 0; ch < channels; ++ch)
                for (int i = 0; i < n; ++i)
                    worst.output = std::max (worst.output, std::abs (ours.getSample (ch, i) - theirs.getSample (ch, i)));

            // Gain reduction is compared only at the end of each block.
            worst.reductionDb = std::max (worst.reductionDb,
                                          std::abs (processor.getCompressor().getGainReduction() - reference.getGainReduction()));

            const auto& m = reference.getMeters();
            // The processor's four meters are matched to the reference's entries by index: inputs
            // in 0 and 1, outputs in 2 and 3.
            const GuipluginAudioProcessor::Level* levels[] = { &processor.inputLevelLeft, &processor.inputLevelRight,
                                                               &processor.outputLevelLeft, &processor.outputLevelRight };
            for (int ch = 0; ch < 2; ++ch)
            {
                for (const auto& pair : { std::make_pair (levels[ch], m.inputPeak[ch]), std::make_pair (levels[2 + ch], m.outputPeak[ch]) })
                    worst.meters = std::max (worst.meters, relativeDifference (pair.first->peak.load(), pair.second));
                for (const auto& pair : { std::make_pair (levels[ch], m.inputRms[ch]), std::make_pair (levels[2 + ch], m.outputRms[ch]) })
                    worst.meters = std::max (worst.meters, relativeDifference (pair.first->rms.load(), pair.second));
            }
        }

        return worst;
    }

    void expectWithinTolerance (const Deviation& d, const std::string& what)
    {
        EXPECT_LE (d.output, outputTolerance) << what;
        EXPECT_LE (d.reductionDb, reductionToleranceDb) << what;
        // Meters must agree within a relative 1e-4, using relativeDifference.
        EXPECT_LE (d.meters, 1.0e-4f) << what;
    }

    /** The builds this processor runs. */
    testing::internal::ParamGenerator<InstructionSet::Kind> everyBuild()
    {
        // Only the instruction set kinds that InstructionSet lists as supported are used.
        return testing::ValuesIn (InstructionSet::supportedBegin(), InstructionSet::supportedEnd());
    }

    void report (const char* name, const Deviation& d)
    {
        std::printf ("[ deviation ] %s: output %.3g, gain reduction %.3g dB, meters %.3g (relative)\n",
                     name, static_cast<double> (d.output), static_cast<double> (d.reductionDb), static_cast<double> (d.meters));
    }
}

// The benchmark's settings (low cut 40 Hz, half dry, threshold 15 dB) at one factor, with the
// sidechain filter on across its resonance and cutoff ranges and off, as compressor and limiter;
// a mono bus with the filter off and on. The settings hold still, so at 1x the single-pass path
// runs most of the time.
class RenderPathAtFactor : public testing::TestWithParam<std::tuple<int, InstructionSet::Kind>> {};

TEST_P (RenderPathAtFactor, MatchesTheReferenceChainOverTheSettingsTable)
{
    const int os = std::get<0> (GetParam());
    // The chosen build stays in force until kind goes out of scope at the end of the test.
    const ScopedInstructionSet kind (std::get<1> (GetParam()));
    const auto signal = BenchSignal::makeInterleavedStereo (rate, 3.0);
    Deviation overall;

    struct Case { bool sidechain; float knob4, knob3; bool stereo = true; };
    // Three fixed cases plus nine from the loops below make 12, each run with the limiter off and
    // on: 24 runs per factor and build.
    std::vector<Case> cases { { false, 0.0f, 60.0f }, { false, 0.0f, 60.0f, false }, { true, 0.5f, 60.0f, false } };
    for (float knob4 : { 0.0f, 0.5f, 1.0f })
        for (float knob3 : { 20.0f, 60.0f, 200.0f })
            cases.push_back ({ true, knob4, knob3 });

    for (const auto& c : cases)
        for (bool limiter : { false, true })
        {
            // A new harness for each case, so no filter or compressor state carries over from one
            // case to the next.
            ProcessorHarness h;
            h.setStereo (c.stereo);
            h.set ("knob5", 40.0f);
            h.set ("knob7", 50.0f);
            h.set ("knob6", 15.0f);
            h.set ("os", static_cast<float> (os));
            h.set ("filter power", c.sidechain ? 1.0f : 0.0f);
            h.set ("knob4", c.knob4);
            h.set ("knob3", c.knob3);
            h.set ("comp power", limiter ? 1.0f : 0.0f);

            const auto d = compareWithReference (h, signal, 512);
            expectWithinTolerance (d, std::string (c.stereo ? "stereo" : "mono") + " sidechain " + std::to_string (c.sidechain) + " knob4 " + std::to_string (c.knob4)
                                          + " knob3 " + std::to_string (c.knob3) + " limiter " + std::to_string (limiter));
            overall.include (d);
        }

    report (("settings table at " + std::to_string (1 << os) + "x, " + kind.name()).c_str(), overall);
}

// Factors 1x, 2x, 4x and 8x (os 0 to 3), each with every supported build.
INSTANTIATE_TEST_SUITE_P (EveryFactor, RenderPathAtFactor, testing::Combine (testing::Range (0, 4), everyBuild()));

// Parameters moving every few blocks (so the smoothing of the gains, the ladder and the model is
// under way much of the time), the factor switched while playing, mono and stereo, in blocks of
// one size.
class RenderPathInBlocks : public testing::TestWithParam<std::tuple<int, InstructionSet::Kind>> {};

TEST_P (RenderPathInBlocks, MatchesTheReferenceChainWhileEveryControlMoves)
{
    const int blockSize = std::get<0> (GetParam());
    const ScopedInstructionSet kind (std::get<1> (GetParam()));
    const auto signal = BenchSignal::makeInterleavedStereo (rate, 2.0);
    Deviation overall;

    for (bool stereo : { true, false })
    {
        ProcessorHarness h;
        h.setStereo (stereo);
        h.set ("filter power", 1.0f);
        // The controls change about every 2500 samples: every 4 blocks of 512, 7 of 333, 39 of 64
        // and 357 of 7.
        const int every = std::max (1, 2500 / blockSize);

        auto automate = [&h, every] (int index)
        {
            if (index % every != 0)
                return;
            // step counts the changes; the factor moves on every third step and cycles 0, 1, 2, 3.
            const int step = index / every;
            h.set ("knob2", static_cast<float> (step % 5) * 0.8f);
            h.set ("knob3", 20.0f + static_cast<float> ((step * 37) % 180));
            h.set ("knob4", static_cast<float> (step % 11) / 10.0f);
            h.set ("knob5", step % 3 == 0 ? 20.0f : 30.0f + static_cast<float> (step % 7) * 10.0f);
            h.set ("knob6", static_cast<float> ((step * 7) % 31));
            h.set ("knob7", static_cast<float> ((step * 13) % 101));
            h.set ("knob9", static_cast<float> ((step * 5) % 49) - 24.0f);
            h.set ("knob10", static_cast<float> (step % 4) * 3.0f);
            h.set ("drive power", step % 2 == 0 ? 1.0f : 0.0f);
            h.set ("comp power", step % 4 < 2 ? 1.0f : 0.0f);
            h.set ("filter power", step % 5 == 4 ? 0.0f : 1.0f);
            h.set ("os", static_cast<float> ((step / 3) % 4));
        };

        // The same processor goes through stereo and mono, and the comparison reports the worst of
        // each.
        const auto d = compareWithReference (h, signal, blockSize, automate);
        expectWithinTolerance (d, stereo ? "stereo" : "mono");
        overall.include (d);
    }

    report (("moving controls, blocks of " + std::to_string (blockSize) + ", " + kind.name()).c_str(), overall);
}

// 512 and 64 are powers of two, while 333 and 7 leave a shorter final block and split differently
// within the chunk limit.
INSTANTIATE_TEST_SUITE_P (HostBlockSizes, RenderPathInBlocks, testing::Combine (testing::Values (512, 333, 64, 7), everyBuild()));
