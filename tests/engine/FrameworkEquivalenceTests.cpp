/*
 * Compares three engine DSP parts with juce::dsp reference processors: the eight-lane half-band
 * oversampler, the sidechain ladder and the low-cut filter. Each comparison loops over every
 * supported InstructionSet, and a ScopedInstructionSet selects that build for the scope. Both
 * sides are fed the same seeded random blocks of changing length, and the worst difference is
 * kept. The oversampler and ladder tests print their worst deviation for each build before
 * checking it against a bound. The low cut must match exactly. A further test checks that
 * resetting the oversampler clears its filter memory.
 */
#include <gtest/gtest.h>

#include "engine/InstructionSet.h"
#include "engine/OversamplingDesign.h"
#include "ScopedInstructionSet.h"

#include <juce_dsp/juce_dsp.h>

#include <cstdio>
#include <random>

// Our eight-lane oversampler computes what the framework's half-band polyphase IIR oversampler
// computes with the same design, within float rounding, lane for lane, across blocks of changing
// length, in every build of the render path.
TEST (HalfBandOversampler, MatchesTheFrameworkOversamplerWithinFloatRounding)
{
    // Every supported build is paired with factors 2, 4 and 8 (exponent 1 to 3).
    for (auto kind : InstructionSet::supported())
    for (int exponent = 1; exponent <= 3; ++exponent)
    {
        SCOPED_TRACE (exponent);
        const ScopedInstructionSet build (kind);
        SCOPED_TRACE (build.name());
        // One channel per lane, so all eight lanes carry audio.
        constexpr int maxBlock = 256, channels = HalfBandOversampler::maxLanes;

        // The flags select maximum quality and non-integer latency in the framework's
        // Oversampling.
        juce::dsp::Oversampling<float> reference (channels, static_cast<size_t> (exponent),
                                                  juce::dsp::Oversampling<float>::filterHalfBandPolyphaseIIR, true, false);
        reference.initProcessing (maxBlock);

        HalfBandOversampler ours;
        // Built from the same stage design for this exponent. The factor is asserted equal first,
        // because the sample-count checks below rely on it.
        ours.prepare (OversamplingDesign::stagesFor (exponent), maxBlock);
        ASSERT_EQ (ours.getFactor(), reference.getOversamplingFactor());
        EXPECT_EQ (OversamplingDesign::latencyFor (exponent), reference.getLatencyInSamples());

        // Seeded with the exponent, so each run of a factor sees the same input.
        std::mt19937 random (static_cast<unsigned> (exponent));
        std::uniform_real_distribution<float> amplitude (-1.0f, 1.0f);
        juce::AudioBuffer<float> a (channels, maxBlock), b (channels, maxBlock);
        float worstUp = 0.0f, worstDown = 0.0f;

        for (int blockIndex = 0; blockIndex < 40; ++blockIndex)
        {
            // The length runs from 1 to 256 and changes every block. Block 0 has 1 sample, block 1
            // has 38, and block 7 has 260 % 256 + 1 = 5.
            const int n = (blockIndex * 37) % maxBlock + 1;
            for (int ch = 0; ch < channels; ++ch)
                for (int i = 0; i < n; ++i)
                    a.setSample (ch, i, (blockIndex % 9 == 8) ? 0.0f : amplitude (random) * 0.5f);
            // b gets the same input as a, so each side processes its own copy.
            b.makeCopyOf (a, true);

            juce::dsp::AudioBlock<float> blockA (a.getArrayOfWritePointers(), channels, static_cast<size_t> (n));
            auto up = reference.processSamplesUp (blockA);

            // Returns interleaved frames: frame i of lane ch sits at i * maxLanes + ch.
            auto* frames = ours.processUp (b.getArrayOfReadPointers(), channels, static_cast<size_t> (n));
            ASSERT_EQ (up.getNumSamples(), static_cast<size_t> (n) * ours.getFactor());

            for (size_t i = 0; i < up.getNumSamples(); ++i)
                for (int ch = 0; ch < channels; ++ch)
                {
                    auto& ourSample = frames[i * HalfBandOversampler::maxLanes + static_cast<size_t> (ch)];
                    // The upsampling error is taken before the shaping below changes either
                    // signal.
                    worstUp = std::max (worstUp, std::abs (ourSample - up.getSample (ch, static_cast<int> (i))));

                    // Something done to the oversampled signal in between, the same on both sides.
                    up.setSample (ch, static_cast<int> (i), std::tanh (2.0f * up.getSample (ch, static_cast<int> (i))));
                    // Written back through the reference into our frame buffer, just as the
                    // framework's up block is changed in place.
                    ourSample = std::tanh (2.0f * ourSample);
                }

            // The framework writes into a and ours into b, so the worst down difference compares
            // the two buffers directly.
            reference.processSamplesDown (blockA);
            ours.processDown (b.getArrayOfWritePointers(), channels, static_cast<size_t> (n));

            for (int ch = 0; ch < channels; ++ch)
                for (int i = 0; i < n; ++i)
                    worstDown = std::max (worstDown, std::abs (b.getSample (ch, i) - a.getSample (ch, i)));
        }

        // 1 << exponent is the factor that gets printed: 2, 4 or 8.
        std::printf ("[ deviation ] oversampler %dx, %s build: up %.3g, down %.3g\n", 1 << exponent,
                     InstructionSet::nameOf (kind), (double) worstUp, (double) worstDown);
        // Both bounds are absolute.
        EXPECT_LT (worstUp, 2.0e-6f);
        EXPECT_LT (worstDown, 2.0e-6f);
    }
}

TEST (HalfBandOversampler, ResetForgetsEarlierAudio)
{
    HalfBandOversampler os;
    // Factor 4, so 64 input samples make 256 frames.
    os.prepare (OversamplingDesign::stagesFor (2), 64);

    std::vector<float> loud (64, 0.9f), silence (64, 0.0f);
    const float* in[] = { loud.data() };
    // In place: the output pointer aliases the input.
    float* out[] = { loud.data() };
    os.processUp (in, 1, 64);
    os.processDown (out, 1, 64);

    // After reset, silence must produce exactly zero. Any filter memory left from the loud block
    // would show as a non-zero value.
    os.reset();
    const float* quiet[] = { silence.data() };
    float* quietOut[] = { silence.data() };
    auto* frames = os.processUp (quiet, 1, 64);
    // Only lane 0 is checked, since only one channel was given.
    for (size_t i = 0; i < 64 * 4; ++i)
        ASSERT_EQ (frames[i * HalfBandOversampler::maxLanes], 0.0f);
    os.processDown (quietOut, 1, 64);
    for (float v : silence)
        ASSERT_EQ (v, 0.0f);
}

#include "engine/SidechainLadder.h"

// The sidechain's ladder computes what the framework's ladder computes, within float rounding:
// while the controls glide and while they hold still, across blocks of changing length.
TEST (SidechainLadder, MatchesTheFrameworkLadderWithinFloatRounding)
{
    for (auto kind : InstructionSet::supported())
    {
        const ScopedInstructionSet build (kind);
        SCOPED_TRACE (build.name());
        juce::dsp::LadderFilter<float> reference; // its default: 12 dB/octave low-pass, drive 1.2
        reference.prepare ({ 48000.0, 512, 1 });
        SidechainLadder ours;
        // Ours takes only the sample rate. The reference's block size of 512 matches the largest
        // block used below.
        ours.prepare (48000.0);

        std::mt19937 random (3);
        std::uniform_real_distribution<float> amplitude (-2.0f, 2.0f);
        std::vector<float> a (512), b (512);
        float worst = 0.0f, largest = 0.0f;

        for (int blockIndex = 0; blockIndex < 200; ++blockIndex)
        {
            // Controls moving now and then, as the knobs do, with the smoothing between.
            if (blockIndex % 7 == 0)
            {
                // Cutoff 20 + (b * 37) % 180 Hz covers 20 to 199 Hz; block 7 gives 20 + 79 = 99
                // Hz. Resonance (b % 11) / 10 lies between 0 and 1; block 7 gives 0.7.
                const float cutoff = 20.0f + static_cast<float> ((blockIndex * 37) % 180);
                const float q = static_cast<float> (blockIndex % 11) / 10.0f;
                reference.setCutoffFrequencyHz (cutoff);
                reference.setResonance (q);
                ours.setCutoffFrequencyHz (cutoff);
                ours.setResonance (q);
            }
            // A reset in the middle of a run checks that both sides clear their state the same
            // way.
            if (blockIndex == 30)
            {
                reference.reset();
                ours.reset();
            }

            // n = 1 + (b * 97) % 512, so lengths range from 1 to 512.
            const int n = 1 + (blockIndex * 97) % 512;
            for (int i = 0; i < n; ++i)
                a[(size_t) i] = b[(size_t) i] = amplitude (random) * (blockIndex % 13 == 12 ? 8.0f : 1.0f);

            float* channels[] = { a.data() };
            juce::dsp::AudioBlock<float> block (channels, 1, static_cast<size_t> (n));
            reference.process (juce::dsp::ProcessContextReplacing<float> (block));
            // Processed in place, as the reference is.
            ours.process (b.data(), b.data(), static_cast<size_t> (n));

            for (int i = 0; i < n; ++i)
            {
                worst = std::max (worst, std::abs (b[(size_t) i] - a[(size_t) i]));
                largest = std::max (largest, std::abs (a[(size_t) i]));
            }
        }

        std::printf ("[ deviation ] ladder, %s build: %.3g (largest output %.3g)\n",
                     InstructionSet::nameOf (kind), (double) worst, (double) largest);
        // The bound is relative to the largest output seen, not absolute.
        EXPECT_LT (worst, 1.0e-4f * largest);
    }
}

#include "engine/LowCutFilter.h"

// The low cut computes exactly what the framework's IIR filter computes, in every build of the
// render path (at low cutoffs its form magnifies any other rounding far beyond float resolution),
// with the cutoff moving between blocks of changing length.
TEST (LowCutFilter, MatchesTheFrameworkFilterSampleForSample)
{
    for (auto kind : InstructionSet::supported())
    {
        const ScopedInstructionSet build (kind);
        SCOPED_TRACE (build.name());
        // Two independent framework filters, one per channel, each keeping its own state from
        // block to block.
        juce::dsp::IIR::Filter<float> reference[2];
        LowCutFilter ours;

        std::mt19937 random (5);
        std::uniform_real_distribution<float> amplitude (-1.0f, 1.0f);
        std::vector<float> expected[2], actual[2];

        for (int blockIndex = 0; blockIndex < 50; ++blockIndex)
        {
            // Cutoff 21.5 + (b * 13) % 79 Hz covers 21.5 to 99.5 Hz; block 1 gives 34.5 Hz.
            const float cutoff = 21.5f + static_cast<float> ((blockIndex * 13) % 79);
            const int n = 1 + (blockIndex * 97) % 512;
            // Set before this block's processing on both sides, so both use the new cutoff from
            // the first sample.
            ours.setCutoff (48000.0, cutoff);

            for (int ch = 0; ch < 2; ++ch)
            {
                *reference[ch].coefficients = juce::dsp::IIR::ArrayCoefficients<float>::makeHighPass (48000.0, cutoff, 1.0f);
                expected[ch].resize (static_cast<size_t> (n));
                for (auto& x : expected[ch])
                    x = amplitude (random) * (blockIndex % 10 == 9 ? 1.0e-9f : 1.0f); // now and then tiny, to be snapped
                actual[ch] = expected[ch];

                float* channel[] = { expected[ch].data() };
                juce::dsp::AudioBlock<float> block (channel, 1, static_cast<size_t> (n));
                reference[ch].process (juce::dsp::ProcessContextReplacing<float> (block));
            }

            // The stepping runs through InstructionSet::run, so it uses the build selected above.
            InstructionSet::run ([&] () LUMIDOR_KERNEL
            {
                // A Stepper is made for each block from the filter. It steps channels 0 and 1
                // together, with the other two lanes fed zeros, and finish() closes the block.
                LowCutFilter::Stepper stepper (ours);
                for (size_t i = 0; i < static_cast<size_t> (n); ++i)
                {
                    const auto y = stepper.step (LowCutFilter::Stepper::Pair { actual[0][i], actual[1][i], 0.0f, 0.0f });
                    actual[0][i] = y[0];
                    actual[1][i] = y[1];
                }
                stepper.finish();
            });

            for (int ch = 0; ch < 2; ++ch)
                for (size_t i = 0; i < static_cast<size_t> (n); ++i)
                    ASSERT_EQ (actual[ch][i], expected[ch][i]) << "block " << blockIndex << " channel " << ch << " sample " << i;
        }

    }
}
