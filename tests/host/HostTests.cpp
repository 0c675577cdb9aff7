/*
 * Runs the built LV2 and VST3 bundles through LumidorHost, once per bundle path, and checks what a
 * host sees: parameter names and steps, state saved and reloaded, compression at a set threshold
 * and the effect of one bad input sample. One test reads the LV2 description's oversampling scale
 * points directly. The oversampling test tells factors apart by comparing hosted output with
 * ProcessorHarness running in-process on the same noise. Each test loads fresh instances.
 */
#include <gtest/gtest.h>

#include "PluginHost.h"
#include "ProcessorTestUtils.h"

#include <limits>
#include <optional>
#include <random>

namespace
{
    constexpr double rate = 48000.0;
    constexpr int block = 512;

    const char* const parameterNames[] = {
        "Sidechain Gain", "Sidechain Freq (Hz)", "Sidechain Q", "Low Cut Freq (Hz)", "Threshold (dB)",
        "Wet/Dry (%)", "Knob8", "Input Gain (dB)", "Output Gain (dB)", "Sidechain", "Auto Gain",
        "Comp/Limit Switch", "OverSampling",
    };

    // Text of each OverSampling step; step k sits at normalised value k / 3, so 2 / 3 is "4x".
    const char* const factors[] = { "1x", "2x", "4x", "8x" };

    // Seeding a generator from the channel and index makes each value depend only on (ch, i), so
    // hosted and in-process runs get identical input. Samples before 6000 lie in -0.6..0.6 and
    // later ones are 0.
    float noise (int ch, int i)
    {
        // A fixed burst of noise, different per channel.
        std::minstd_rand random (static_cast<unsigned> (i * 2 + ch + 1));
        return i < 6000 ? 0.6f * (static_cast<float> (random() % 20001) / 10000.0f - 1.0f) : 0.0f;
    }

    class HostedPlugin : public ::testing::TestWithParam<const char*>
    {
    protected:
        std::unique_ptr<juce::AudioPluginInstance> load()
        {
            juce::String error;
            auto plugin = LumidorHost::loadPlugin (juce::File (GetParam()), rate, block, error);
            // EXPECT rather than ASSERT, since gtest's ASSERT only returns from void functions;
            // callers assert on the result themselves.
            EXPECT_NE (plugin, nullptr) << error;
            return plugin;
        }

        /** Formats report a latency change to the host through the message thread. */
        static void letMessagesThrough() { juce::MessageManager::getInstance()->runDispatchLoopUntil (50); }

        static bool isVst3() { return juce::String (GetParam()).endsWith (".vst3"); }

        ScopedTestHome home;
    };
}

TEST_P (HostedPlugin, ShowsItsThirteenParametersInOrder)
{
    auto plugin = load();
    ASSERT_NE (plugin, nullptr);
    EXPECT_EQ (plugin->getName(), "LumidorV3");

    // Every parameter once, by the name hosts show; a format may add its own host bypass.
    juce::StringArray shown;
    for (auto* p : plugin->getParameters())
        shown.add (p->getName (100));

    for (const auto* name : parameterNames)
        EXPECT_EQ (std::count (shown.begin(), shown.end(), juce::String (name)), 1) << name;
    // With the format's own bypass removed, exactly the thirteen names must remain.
    shown.removeString ("Bypass");
    EXPECT_EQ (shown.size(), 13) << shown.joinIntoString (", ").toStdString();

    // Four steps; a VST3 host shows the plug-in's own texts. (An LV2 host takes the texts from
    // the description's scale points: see the next test.)
    auto* os = LumidorHost::findParameter (*plugin, "OverSampling");
    ASSERT_NE (os, nullptr);
    EXPECT_EQ (os->getNumSteps(), 4);
    if (isVst3())
    {
        for (int k = 0; k < 4; ++k)
            EXPECT_EQ (os->getText (static_cast<float> (k) / 3.0f, 100), factors[k]);
    }
}

TEST (Lv2Description, NamesEveryOversamplingFactorAtItsIndex)
{
    // Values reach the plug-in on the 0..3 scale, so the scale points must sit there too.
    const auto dsp = juce::File (LUMIDOR_LV2_BUNDLE).getChildFile ("dsp.ttl").loadFileAsString();
    // Keeps the Turtle statement of the os port, from its subject line to the " ." that ends it.
    const auto os = dsp.fromFirstOccurrenceOf ("plug:os\n", false, false).upToFirstOccurrenceOf (" .\n", false, false);
    ASSERT_TRUE (os.contains ("rdfs:range atom:Int"));
    ASSERT_TRUE (os.contains ("lv2:maximum 3"));

    for (int k = 0; k < 4; ++k)
    {
        const auto point = os.fromFirstOccurrenceOf ("rdfs:label \"" + juce::String (factors[k]) + "\"", false, false);
        // The label must be followed by ";", and the same scale point's rdf:value must equal the
        // index: "4x" needs 2.
        EXPECT_TRUE (point.trimStart().startsWith (";")) << factors[k];
        EXPECT_EQ (point.fromFirstOccurrenceOf ("rdf:value", false, false).getIntValue(), k) << factors[k];
    }
}

TEST_P (HostedPlugin, EveryOversamplingChoiceSelectsItsFactor)
{
    // The factor is recognised by its sound: the hosted output must match the processor run
    // in-process at that factor, and no other.
    std::vector<juce::AudioBuffer<float>> references;
    for (int os = 0; os < 4; ++os)
    {
        ProcessorHarness h;
        h.set ("os", static_cast<float> (os));
        h.prepare (rate, block);
        references.push_back (h.run (8192, block, noise));
    }

    // Latency in samples each choice must report: none at 1x, 3 at 2x, and 4 at both 4x and 8x.
    const int expectedLatency[] = { 0, 3, 4, 4 };

    for (int choice = 0; choice < 4; ++choice)
    {
        auto plugin = load();
        ASSERT_NE (plugin, nullptr);
        // A host steps the choice through its four values.
        auto* oversampling = LumidorHost::findParameter (*plugin, "OverSampling");
        ASSERT_NE (oversampling, nullptr);
        oversampling->setValueNotifyingHost (static_cast<float> (choice) / 3.0f);

        const auto out = LumidorHost::render (*plugin, 8192, block, noise);
        // The latency change arrives through the message thread, so it is read only after that
        // loop has run.
        letMessagesThrough();
        EXPECT_EQ (plugin->getLatencySamples(), expectedLatency[choice]) << factors[choice];

        for (int os = 0; os < 4; ++os)
        {
            float maxDifference = 0.0f;
            for (int ch = 0; ch < 2; ++ch)
                for (int i = 0; i < 8192; ++i)
                    maxDifference = std::max (maxDifference, std::abs (out.getSample (ch, i) - references[(size_t) os].getSample (ch, i)));

            // The output must match its own factor's reference within 1e-5 and differ from every
            // other by more than 1e-3. Both take the largest sample difference over both channels
            // and all 8192 samples.
            if (os == choice)
                EXPECT_LT (maxDifference, 1e-5f) << "choice " << factors[choice] << " should run at " << factors[os];
            else
                EXPECT_GT (maxDifference, 1e-3f) << "choice " << factors[choice] << " must not run at " << factors[os];
        }
    }
}

TEST_P (HostedPlugin, StateSurvivesAProjectSaveAndReload)
{
    juce::MemoryBlock saved;
    {
        // This instance lives only in the inner scope, so it is released before the state goes
        // into a new one.
        auto plugin = load();
        ASSERT_NE (plugin, nullptr);
        LumidorHost::setParameterPlain (*plugin, "Threshold (dB)", 12.5f, 0.0f, 30.0f);
        LumidorHost::setParameterPlain (*plugin, "Wet/Dry (%)", 30.0f, 0.0f, 100.0f);
        // 2 / 3 is the third step, 4x, which the latency of 4 checked after reloading confirms.
        LumidorHost::setParameterNormalised (*plugin, "OverSampling", 2.0f / 3.0f); // 4x
        LumidorHost::setParameterNormalised (*plugin, "Comp/Limit Switch", 1.0f);
        LumidorHost::render (*plugin, block * 2, block, noise);
        plugin->getStateInformation (saved);
    }
    ASSERT_GT (saved.getSize(), 0u);

    auto reloaded = load();
    ASSERT_NE (reloaded, nullptr);
    reloaded->setStateInformation (saved.getData(), static_cast<int> (saved.getSize()));
    LumidorHost::render (*reloaded, block * 2, block, noise);
    letMessagesThrough();

    auto text = [&reloaded] (const char* name) { return LumidorHost::findParameter (*reloaded, name)->getCurrentValueAsText(); };
    EXPECT_NEAR (text ("Threshold (dB)").getFloatValue(), 12.5f, 0.01f);
    EXPECT_NEAR (text ("Wet/Dry (%)").getFloatValue(), 30.0f, 0.01f);
    EXPECT_NEAR (LumidorHost::findParameter (*reloaded, "OverSampling")->getValue(), 2.0f / 3.0f, 1e-6f);
    EXPECT_EQ (LumidorHost::findParameter (*reloaded, "Comp/Limit Switch")->getValue(), 1.0f);
    EXPECT_EQ (reloaded->getLatencySamples(), 4);
}

TEST_P (HostedPlugin, CompressesBy8DecibelsTwelveDecibelsOverThreshold)
{
    auto plugin = load();
    ASSERT_NE (plugin, nullptr);
    const float inputDb = toDb (0.5f);
    // Threshold (dB) is set to 12 plus the input's distance below full scale: toDb (0.5) is about
    // -6.02, giving about 18.02. Eight dB of reduction on the 12 dB excess leaves 4.
    LumidorHost::setParameterPlain (*plugin, "Threshold (dB)", 12.0f - inputDb, 0.0f, 30.0f);

    // Two seconds of a constant 0.5 let the gain settle before the last sample is measured.
    const auto out = LumidorHost::render (*plugin, static_cast<int> (rate) * 2, block, [] (int, int) { return 0.5f; });
    EXPECT_NEAR (toDb (out.getSample (0, out.getNumSamples() - 1)), inputDb - 8.0f, 0.05f);
    EXPECT_NEAR (toDb (out.getSample (1, out.getNumSamples() - 1)), inputDb - 8.0f, 0.05f);
}

TEST_P (HostedPlugin, OneBadInputSampleCostsOnlyThatSample)
{
    // An upstream plug-in's glitch in the left channel at 2x, one NaN or one sample of the largest
    // float (which overflows the oversampler's filters unless it is screened out): the output stays
    // finite and a second later is as loud as without it.
    constexpr int badAt = 24100;
    // i % 6000 repeats the noise burst through the whole render, under the sine.
    auto programme = [] (int ch, int i) { return 0.5f * std::sin (0.03f * static_cast<float> (i)) + noise (ch, i % 6000); };

    auto render = [this, &programme] (std::optional<float> bad)
    {
        auto plugin = load();
        // A failed load returns an empty buffer; load has already recorded the failure.
        if (plugin == nullptr)
            return juce::AudioBuffer<float>();
        // 1 / 3 is the second step, 2x.
        LumidorHost::setParameterNormalised (*plugin, "OverSampling", 1.0f / 3.0f);
        LumidorHost::setParameterPlain (*plugin, "Threshold (dB)", 12.0f, 0.0f, 30.0f);
        // Renders two seconds past the bad sample: one to settle, one to measure.
        return LumidorHost::render (*plugin, badAt + 2 * static_cast<int> (rate), block, [&] (int ch, int i)
        {
            return bad.has_value() && ch == 0 && i == badAt ? *bad : programme (ch, i);
        });
    };

    const auto clean = render (std::nullopt);
    const int second = static_cast<int> (rate);

    for (float bad : { std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::max() })
    {
        SCOPED_TRACE (bad);
        const auto out = render (bad);
        ASSERT_EQ (out.getNumSamples(), clean.getNumSamples());

        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < out.getNumSamples(); ++i)
                ASSERT_TRUE (std::isfinite (out.getSample (ch, i))) << "channel " << ch << " sample " << i;

        // RMS over the second that starts one second after the bad sample must stay within 1 dB of
        // the clean render's RMS over the same span.
        EXPECT_NEAR (LumidorHost::measure (out, badAt + second, second).rmsDb, LumidorHost::measure (clean, badAt + second, second).rmsDb, 1.0f);
    }
}

INSTANTIATE_TEST_SUITE_P (Bundles, HostedPlugin, ::testing::Values (LUMIDOR_LV2_BUNDLE, LUMIDOR_VST3_BUNDLE),
                          [] (const auto& bundle) { return juce::String (bundle.param).endsWith (".lv2") ? std::string ("LV2") : std::string ("VST3"); });
