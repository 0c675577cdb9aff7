/*
 * Checks the Opto compressor model against worked numbers: its time-constant coefficients, the
 * static gain curve, attack and two-stage release timing, the detector floor, ratio gliding, and
 * how mono, sidechain and re-initialisation behave. The helpers drive a model with constant levels
 * for a given time and read back its gain reduction or its last output. ReferenceOpto restates the
 * per-sample model with plain log10 and pow calls. Two tests run it or the sample-by-sample path
 * alongside the model's optimised paths on random signals, with the controls changing, and require
 * agreement within float rounding.
 */
#include <gtest/gtest.h>

#include "OptoCompressor.h"
#include "InstructionSet.h"
#include "ScopedInstructionSet.h"

#include <cmath>
#include <cstdint>
#include <vector>

using Opto = KVCompEngine::Compressor::Opto<float>;

namespace
{
    // Sample rate behind every expected coefficient below; samplesFor converts seconds at this
    // rate unless told otherwise.
    constexpr float fs = 44100.0f;

    // Amplitude decibels: -8 dB gives a gain of about 0.398, and gainToDb turns it back into -8.
    float dbToGain (float dB) { return std::pow (10.0f, dB / 20.0f); }
    float gainToDb (float g) { return 20.0f * std::log10 (g); }

    // Rounds to the nearest whole sample, so 0.01 s at 44100 Hz is 441 samples and 0.03 s is 1323.
    int samplesFor (float seconds, float rate = fs) { return static_cast<int> (std::lround (seconds * rate)); }

    /** Feeds a constant level to both channels; returns the last output of the left channel. */
    float hold (Opto& c, float level, int numSamples, float sidechain = 0.0f)
    {
        // The processed left sample is returned, while the right output is discarded.
        float left = 0.0f;
        for (int i = 0; i < numSamples; ++i)
        {
            // The input is written into left again on every pass, so only the final processed
            // sample comes back.
            left = level;
            float right = level;
            c.processStereo (left, right, sidechain);
        }
        return left;
    }

    /** A model with the threshold smoother already at -20 dB. */
    void settleThreshold (Opto& c, float thresholdDb)
    {
        c.setThreshold (thresholdDb);
        // Half a second is many times the 30 ms that the threshold smoother's coefficient stands
        // for, so the smoothed threshold has reached its target before a test measures anything.
        hold (c, 0.0f, samplesFor (0.5f));
    }
}

TEST (OptoCompressor, TimeConstantCoefficientsAt44100)
{
    const Opto model;
    const auto& s = model.getState();

    struct Case { const char* name; float value; float expected; };
    // Each value follows 1 - exp(-4.6051702 / (ms * 44.1)), the form ReferenceOpto uses: 10 ms
    // gives 1 - exp(-4.6051702 / 441) ≈ 0.0103883, and 30 ms gives 1 - exp(-4.6051702 / 1323) ≈
    // 0.0034748.
    const Case cases[] = {
        { "fast attack",     s.fastAttackCoefficient,              0.0103883f },
        { "fast release",    s.fastReleaseCoefficient,             0.0017389f },
        { "slow attack",     s.slowAttackCoefficient,              0.0103883f },
        { "slow release",    s.slowReleaseCoefficient,             6.974e-6f },
        { "ratio",           s.ratioSmoother.coefficient,          0.0034748f },
        { "threshold",       s.thresholdSmoother.coefficient,      0.0034748f },
        { "input gain",      s.inputGainSmoother.coefficient,      0.0052077f },
        { "makeup",          s.makeUpSmoother.coefficient,         0.0052077f },
    };

    // The tolerance is relative, 0.1% of each expected value.
    for (const auto& c : cases)
        EXPECT_NEAR (c.value, c.expected, c.expected * 1e-3f) << c.name;
}

TEST (OptoCompressor, NewModelPassesSignalBelowThresholdUnchanged)
{
    Opto c;
    EXPECT_EQ (c.getGainReduction(), 0.0f);

    for (float x : { 0.0f, 0.25f, -0.5f, 0.99f })
    {
        float left = x, right = -x;
        // Every input is at or below 0.99 in magnitude, which is under 0 dB, so with a 6 dB
        // threshold no reduction starts and both channels must come back exactly as they went in.
        c.setThreshold (6.0f); // above any of these levels
        c.processStereo (left, right, 0.0f);
        EXPECT_FLOAT_EQ (left, x);
        EXPECT_FLOAT_EQ (right, -x);
    }
    EXPECT_EQ (c.getGainReduction(), 0.0f);
}

TEST (OptoCompressor, SettlesAtTheStaticCurve)
{
    struct Case { bool limiter; float expectedReduction; };
    // At ratio 3 the slope is 1 - 1/3, so 12 dB over gives 8 dB of reduction; the limiter's ratio
    // of 100 gives a slope of 0.99, so 12 dB over gives 11.88 dB.
    for (const auto& tc : { Case { false, 8.0f }, Case { true, 11.88f } })
    {
        Opto c;
        c.setLimiter (tc.limiter);
        settleThreshold (c, -20.0f);

        // 12 dB above the threshold; the slow release never acts while the level is steady.
        const float out = hold (c, dbToGain (-8.0f), samplesFor (2.0f));

        // Gain reduction is reported as a negative number of decibels, hence the minus sign.
        EXPECT_NEAR (c.getGainReduction(), -tc.expectedReduction, 0.01f) << "limiter " << tc.limiter;
        EXPECT_NEAR (gainToDb (out), -8.0f - tc.expectedReduction, 0.01f);
    }

    Opto c;
    settleThreshold (c, -20.0f);
    hold (c, dbToGain (-8.0f), samplesFor (2.0f));
    // With 8 dB of reduction settled, one more -8 dB sample comes out at -16 dB, which is 4 dB
    // above the -20 dB threshold.
    EXPECT_NEAR (gainToDb (hold (c, dbToGain (-8.0f), 1)), -16.0f, 0.01f) << "4 dB above the threshold";
}

TEST (OptoCompressor, ReleaseIsFastThenSlow)
{
    Opto c;
    settleThreshold (c, -20.0f);
    // Two seconds of steady level leave both envelopes at the 10 dB target.
    hold (c, dbToGain (-5.0f), samplesFor (2.0f)); // 15 dB over at ratio 3: 10 dB of reduction
    ASSERT_NEAR (c.getGainReduction(), -10.0f, 0.01f);

    struct Point { float seconds; float expectedReduction; float tolerance; };
    // At 0.06 s the fast envelope has released 99% of its 10 dB, leaving 0.6 * 0.1, while the 15 s
    // slow release still holds about 9.8 dB, weighted 0.4, for about 4 dB in all; by 15 s the slow
    // envelope is down to about 0.1 dB, which gives 0.04.
    const Point curve[] = { { 0.06f, 4.0f, 0.02f }, { 0.3f, 3.65f, 0.01f }, { 15.0f, 0.04f, 0.002f } };

    float elapsed = 0.0f;
    for (const auto& p : curve)
    {
        // Silence is fed only for the time since the previous point, so every point is measured
        // from the moment the input stopped.
        hold (c, 0.0f, samplesFor (p.seconds - elapsed));
        elapsed = p.seconds;
        EXPECT_NEAR (-c.getGainReduction(), p.expectedReduction, p.tolerance) << p.seconds << " s";
    }
}

TEST (OptoCompressor, AttackReachesNinetyNinePercentInTenMilliseconds)
{
    Opto c;
    settleThreshold (c, -20.0f);
    hold (c, dbToGain (-8.0f), samplesFor (0.01f)); // a sudden 8 dB target
    // Attack coefficients are tuned to 99% in 10 ms: 0.99 * 8 dB = 7.92 dB.
    EXPECT_NEAR (-c.getGainReduction(), 7.92f, 0.02f);
    // Fast and slow attack use the same coefficient and both start at zero, so they rise together.
    EXPECT_NEAR (c.getState().fastEnvelope, c.getState().slowEnvelope, 1e-4f);
}

TEST (OptoCompressor, DetectorFloorIsMinus96Decibels)
{
    Opto c;
    settleThreshold (c, -100.0f); // below the floor: silence still reads as -96 dB
    hold (c, 0.0f, samplesFor (1.0f));
    // Silence reads as -96 dB, 4 dB above the -100 dB threshold, and at ratio 3 that gives 4 * 2/3
    // ≈ 2.667 dB of reduction.
    EXPECT_NEAR (-c.getGainReduction(), 4.0f * (2.0f / 3.0f), 1e-3f);

    Opto d;
    settleThreshold (d, -100.0f);
    hold (d, dbToGain (-90.0f), samplesFor (1.0f)); // above the floor goes through the logarithm
    // -90 dB is 10 dB over the threshold, so the reduction is 10 * 2/3 ≈ 6.667 dB.
    EXPECT_NEAR (-d.getGainReduction(), 10.0f * (2.0f / 3.0f), 1e-2f);
}

TEST (OptoCompressor, LimiterSwitchGlidesTheRatio)
{
    Opto c;
    c.setLimiter (true);
    hold (c, 0.0f, samplesFor (0.03f));
    // After 30 ms the ratio has covered 99% of the 97 steps from 3 to 100, so it reads about
    // 99.03.
    EXPECT_NEAR (c.getState().ratioSmoother.current, 3.0f + 0.99f * 97.0f, 0.1f);

    hold (c, 0.0f, samplesFor (1.0f));
    EXPECT_EQ (c.getState().ratioSmoother.current, 100.0f) << "snaps onto the target once it stops moving";

    c.setLimiter (false);
    hold (c, 0.0f, samplesFor (0.03f));
    // Switching back glides the same way, to about 3.97 after 30 ms.
    EXPECT_NEAR (c.getState().ratioSmoother.current, 100.0f - 0.99f * 97.0f, 0.1f);
}

TEST (OptoCompressor, MonoEqualsLeftOfStereoPair)
{
    Opto mono, stereo;
    for (auto* c : { &mono, &stereo })
    {
        c->setThreshold (-30.0f);
        c->setGain (3.0f);
        c->setMakeUp (2.0f);
    }

    for (int i = 0; i < 20000; ++i)
    {
        // A slow sine that spends 2500 samples at 0.8 and then 2500 at 0.04, so the model both
        // compresses and releases; mono must equal the left of an identical stereo pair exactly.
        const float x = 0.8f * std::sin (0.01f * static_cast<float> (i)) * (i % 5000 < 2500 ? 1.0f : 0.05f);
        float m = x, l = x, r = x;
        mono.processMono (m, 0.0f);
        stereo.processStereo (l, r, 0.0f);
        ASSERT_EQ (m, l) << "sample " << i;
    }
}

TEST (OptoCompressor, InitChangesOnlyTheCoefficients)
{
    Opto c;
    settleThreshold (c, -20.0f);
    hold (c, dbToGain (-8.0f), samplesFor (0.005f));
    const auto before = c.getState();

    // Re-initialising at four times the rate recomputes the coefficients and leaves the envelopes,
    // gain reduction and smoothed threshold as they were.
    c.init (4.0f * fs);
    const auto& after = c.getState();

    EXPECT_EQ (after.fastEnvelope, before.fastEnvelope);
    EXPECT_EQ (after.slowEnvelope, before.slowEnvelope);
    EXPECT_EQ (after.gainReduction, before.gainReduction);
    EXPECT_EQ (after.thresholdSmoother.current, before.thresholdSmoother.current);
    // 10 ms at 176400 Hz spans 1764 samples, so the coefficient is smaller than at 44100 Hz.
    EXPECT_NEAR (after.fastAttackCoefficient, 1.0f - std::exp (-4.6051702f / (10.0f * 4.0f * fs * 0.001f)), 1e-7f);
    EXPECT_LT (after.fastAttackCoefficient, before.fastAttackCoefficient);
}

TEST (OptoCompressor, SidechainArgumentCountsOnlyWhenSwitchedOn)
{
    Opto plain, withIgnoredSidechain, listening;
    for (auto* c : { &plain, &withIgnoredSidechain, &listening })
        settleThreshold (*c, -30.0f);
    // Only this model reads the 0.9 sidechain, about -0.9 dB, which is 29 dB over the -30 dB
    // threshold; the 0.1 signal is -20 dB, only 10 dB over.
    listening.setSideChain (true);

    for (int i = 0; i < 5000; ++i)
    {
        float a = 0.1f, b = 0.1f, c = 0.1f, d = 0.1f, e = 0.1f, f = 0.1f;
        plain.processStereo (a, b, 0.0f);
        withIgnoredSidechain.processStereo (c, d, 0.9f);
        listening.processStereo (e, f, 0.9f);
        // With the sidechain switched off, the argument must have no effect at all, down to the
        // last bit.
        ASSERT_EQ (a, c);
    }

    EXPECT_LT (listening.getGainReduction(), plain.getGainReduction() - 3.0f)
        << "a loud sidechain compresses harder than the signal itself";
}

namespace
{
    /** The model written out plainly, step by step, with log10 and pow: what the optimised
        per-sample step must match within float rounding. */
    struct ReferenceOpto
    {
        // Per-sample coefficients, filled in by the constructor from times in milliseconds.
        float fastAttack, fastRelease, slowAttack, slowRelease, ratioCoef, thresholdCoef, gainCoef;
        float fastEnvelope = 0, slowEnvelope = 0, gainReduction = 0;
        KVCompEngine::Compressor::OnePoleSmoother ratio, threshold, inputGain, makeUp;
        bool sideChain = false;

        explicit ReferenceOpto (float rate)
        {
            // The 4.6051702 is ln(100), so each coefficient covers 99% of a step in the given
            // number of milliseconds.
            auto coef = [rate] (float ms) { return 1.0f - std::exp (-4.6051702f / (ms * rate * 0.001f)); };
            fastAttack = coef (10); fastRelease = coef (60); slowAttack = coef (10); slowRelease = coef (15000);
            // Start at ratio 3, a 0 dB threshold and unity input and make-up gain.
            ratio.setAll (3); threshold.setAll (0); inputGain.setAll (1); makeUp.setAll (1);
            ratio.coefficient = threshold.coefficient = coef (30);
            inputGain.coefficient = makeUp.coefficient = coef (20);
        }

        void process (float& left, float& right, float sc)
        {
            const float g = inputGain.step();
            left *= g; right *= g;
            // The detector takes the sidechain's magnitude when it is switched on, otherwise the
            // mean magnitude of both gained channels.
            const float level = sideChain ? std::abs (sc) : (std::abs (left) + std::abs (right)) * 0.5f;
            // Levels below -96 dB, zero included, are clamped to -96 so the logarithm never sees
            // zero.
            const float levelDb = std::pow (10.0f, -96.0f / 20.0f) > level ? -96.0f : 20.0f * std::log10 (level);
            const float thr = threshold.step();
            const float slope = 1.0f - 1.0f / ratio.step();
            // t is the wanted reduction in dB: (level - threshold) * (1 - 1/ratio) when at or
            // above the threshold, otherwise zero.
            const float t = levelDb >= thr ? (levelDb - thr) * slope : 0.0f;
            // The equality check leaves a settled envelope untouched; attack is used while rising
            // toward t and release while falling.
            if (fastEnvelope != t) fastEnvelope += (t - fastEnvelope) * (t > fastEnvelope ? fastAttack : fastRelease);
            if (slowEnvelope != t) slowEnvelope += (t - slowEnvelope) * (t > slowEnvelope ? slowAttack : slowRelease);
            // The reduction blends 60% of the fast envelope with 40% of the slow one, which gives
            // the fast-then-slow release.
            const float f = 0.6f * fastEnvelope + 0.4f * slowEnvelope;
            gainReduction = -f;
            const float r = std::pow (10.0f, f / -20.0f);
            left *= r; right *= r;
            const float m = makeUp.step();
            left *= m; right *= m;
        }
    };
}

TEST (OptoCompressor, MatchesThePlainModelWithinFloatRounding)
{
    Opto model;
    ReferenceOpto reference (fs);
    std::uint32_t seed = 7;
    // A linear congruential generator whose top 24 bits are scaled by 2^23 and shifted down by
    // one, giving values in [-1, 1) that repeat identically from the same seed.
    auto noise = [&seed] { seed = seed * 1664525u + 1013904223u; return static_cast<float> (seed >> 8) / 8388608.0f - 1.0f; };

    float worst = 0.0f;
    for (int i = 0; i < 10 * static_cast<int> (fs); ++i)
    {
        // Every 20000 samples the threshold moves within -40 to -1 dB, the limiter turns on when
        // step % 3 == 1, the sidechain when step % 4 == 2, and input gain steps through -2 to 2
        // dB.
        if (i % 20000 == 0) // move the controls now and then
        {
            const int step = i / 20000;
            const float thr = -40.0f + static_cast<float> ((step * 7) % 40);
            model.setThreshold (thr); reference.threshold.target = thr;
            const bool limit = step % 3 == 1;
            model.setLimiter (limit); reference.ratio.target = limit ? 100.0f : 3.0f;
            const bool sc = step % 4 == 2;
            model.setSideChain (sc); reference.sideChain = sc;
            const float gainDb = static_cast<float> (step % 5) - 2.0f;
            model.setGain (gainDb); reference.inputGain.target = std::pow (10.0f, gainDb / 20.0f);
        }

        // The level cycles every 12000 samples through loud noise, quiet noise and silence, so
        // attack, release and the -96 dB floor are all reached.
        const float level = (i / 12000) % 3 == 0 ? 0.9f : ((i / 12000) % 3 == 1 ? 0.05f : 0.0f);
        float l1 = level * noise(), r1 = level * noise(), sc = 0.5f * noise();
        float l2 = l1, r2 = r1;
        model.processStereo (l1, r1, sc);
        reference.process (l2, r2, sc);

        // Gain reduction must track every sample, not only on average.
        ASSERT_NEAR (model.getGainReduction(), reference.gainReduction, 1e-4f) << "sample " << i;
        worst = std::max (worst, std::abs (l1 - l2));
    }
    EXPECT_LT (worst, 1e-5f);
}

TEST (OptoCompressor, BlockProcessingMatchesSampleBySample)
{
    // The block path (vector logarithms and exponentials, held smoothers) must give the same
    // results as processStereo/processMono within float rounding, with the controls moving, in
    // every build of the render path.
    for (auto kind : InstructionSet::supported())
    for (bool stereo : { true, false })
    {
        // Each pass gets fresh models and the same seed, so only the render build and the channel
        // count differ between passes.
        const ScopedInstructionSet build (kind);
        SCOPED_TRACE (build.name());
        Opto perSample, perBlock;
        std::uint32_t seed = 11;
        auto noise = [&seed] { seed = seed * 1664525u + 1013904223u; return static_cast<float> (seed >> 8) / 8388608.0f - 1.0f; };

        // Buffers are sized for the largest block; l2 and r2 receive copies of each block's input
        // for the per-sample run.
        std::vector<float> l (700), r (700), sc (700), l2, r2;
        float worst = 0.0f;

        for (int blockIndex = 0; blockIndex < 200; ++blockIndex)
        {
            // Both models get the same control changes every 15 blocks.
            if (blockIndex % 15 == 0)
            {
                for (auto* c : { &perSample, &perBlock })
                {
                    c->setThreshold (-35.0f + static_cast<float> (blockIndex % 30));
                    c->setLimiter (blockIndex % 45 == 15);
                    c->setSideChain (blockIndex % 60 == 30);
                    c->setGain (static_cast<float> (blockIndex % 4) - 1.5f);
                    c->setMakeUp (static_cast<float> (blockIndex % 3));
                }
            }

            // Block lengths run from 1 to 700 samples; block 6, for example, has 1 + 786 % 700 =
            // 87 samples.
            const std::size_t n = static_cast<std::size_t> (1 + (blockIndex * 131) % 700);
            // Every fifth block is silent; the others scale the noise by 0.9 divided by 1 to 7.
            const float level = blockIndex % 5 == 4 ? 0.0f : 0.9f / static_cast<float> (1 + blockIndex % 7);
            for (std::size_t i = 0; i < n; ++i)
            {
                l[i] = level * noise();
                r[i] = level * noise();
                sc[i] = 0.7f * noise();
            }
            l2.assign (l.begin(), l.begin() + static_cast<long> (n));
            r2.assign (r.begin(), r.begin() + static_cast<long> (n));

            int seen = 0;
            InstructionSet::run ([&] () LUMIDOR_KERNEL
            {
                // A null right channel asks for mono; the callback is counted so that it runs once
                // per sample.
                perBlock.processBlock (l.data(), stereo ? r.data() : nullptr, 1, sc.data(), 1, n, [&seen] (float, float) { ++seen; });
            });
            ASSERT_EQ (seen, static_cast<int> (n));

            for (std::size_t i = 0; i < n; ++i)
            {
                if (stereo)
                    perSample.processStereo (l2[i], r2[i], sc[i]);
                else
                    perSample.processMono (l2[i], sc[i]);

                worst = std::max (worst, std::abs (l[i] - l2[i]));
                if (stereo)
                    worst = std::max (worst, std::abs (r[i] - r2[i]));
            }

            // After each block, the gain reduction the block path reports must match that of the
            // sample-by-sample path.
            ASSERT_NEAR (perBlock.getGainReduction(), perSample.getGainReduction(), 1e-4f) << "block " << blockIndex;
        }

        EXPECT_LT (worst, 1e-5f) << (stereo ? "stereo" : "mono");
    }
}
