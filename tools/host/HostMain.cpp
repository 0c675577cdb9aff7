// lumidor-host: loads a built LumidorV3 bundle (LV2 folder or VST3) the way a host built on the
// framework does, renders a short demo signal through it and prints what happened.
#include "PluginHost.h"

#include <juce_events/juce_events.h>

#include <cstdio>

namespace
{
    constexpr double sampleRate = 48000.0;
    constexpr int blockSize = 512;

    /** Two seconds of a 220 Hz tone: one second quiet (-30 dBFS), one second loud (-6 dBFS). */
    float demoSignal (int, int i)
    {
        // 0.0316 is about -30 dBFS and 0.5 about -6 dBFS; the switch at sample 48000 is one second
        // only at the 48 kHz rate used here, and the channel argument is ignored, so both channels
        // are identical.
        const float level = i < 48000 ? 0.0316f : 0.5f;
        return level * std::sin (2.0f * juce::MathConstants<float>::pi * 220.0f * static_cast<float> (i) / 48000.0f);
    }

    int runDemo (const juce::File& bundle)
    {
        juce::String error;
        // A null result means loading failed and `error` says why.
        auto plugin = LumidorHost::loadPlugin (bundle, sampleRate, blockSize, error);
        if (plugin == nullptr)
        {
            std::fprintf (stderr, "Could not load %s: %s\n", bundle.getFullPathName().toRawUTF8(), error.toRawUTF8());
            return 1;
        }

        std::printf ("Loaded %s (%s, %s) with %d parameters\n", plugin->getName().toRawUTF8(),
                     plugin->getPluginDescription().pluginFormatName.toRawUTF8(),
                     bundle.getFullPathName().toRawUTF8(), static_cast<int> (plugin->getParameters().size()));

        // Threshold 18 dB down, 2x oversampling, automatic makeup.
        if (! LumidorHost::setParameterPlain (*plugin, "Threshold (dB)", 18.0f, 0.0f, 30.0f)
            || ! LumidorHost::setParameterNormalised (*plugin, "OverSampling", 1.0f / 3.0f) // 2x
            || ! LumidorHost::setParameterNormalised (*plugin, "Auto Gain", 1.0f))
        {
            // The three setters are chained with ||, so the first failure skips the rest; listing
            // every parameter's name and value shows what the plug-in offers instead.
            std::fprintf (stderr, "The plug-in does not show the expected parameters:\n");
            for (auto* p : plugin->getParameters())
                std::fprintf (stderr, "  '%s' = %s\n", p->getName (100).toRawUTF8(), p->getCurrentValueAsText().toRawUTF8());
            return 1;
        }

        // 96000 samples is two seconds at 48 kHz; the input is rebuilt from the same function so
        // that input and output are measured over the same samples.
        const auto out = LumidorHost::render (*plugin, 96000, blockSize, demoSignal);
        juce::AudioBuffer<float> in (2, 96000);
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < 96000; ++i)
                in.setSample (ch, i, demoSignal (ch, i));

        // Each window is the second half of one part (quiet 24000 to 48000, loud 72000 to 96000),
        // which leaves out the start and any settling of the compressor after the level step.
        const auto inQuiet = LumidorHost::measure (in, 24000, 24000);
        const auto inLoud = LumidorHost::measure (in, 72000, 24000);
        const auto outQuiet = LumidorHost::measure (out, 24000, 24000);
        const auto outLoud = LumidorHost::measure (out, 72000, 24000);

        std::printf ("Settings: threshold 18 dB, OverSampling 2x, Auto Gain on\n");
        std::printf ("  quiet part: input  %6.1f dB RMS (peak %6.1f dB)  ->  output %6.1f dB RMS (peak %6.1f dB)\n",
                     inQuiet.rmsDb, inQuiet.peakDb, outQuiet.rmsDb, outQuiet.peakDb);
        std::printf ("  loud part:  input  %6.1f dB RMS (peak %6.1f dB)  ->  output %6.1f dB RMS (peak %6.1f dB)\n",
                     inLoud.rmsDb, inLoud.peakDb, outLoud.rmsDb, outLoud.peakDb);
        // Difference of the two gains: if the quiet part gained +5 dB and the loud part -3 dB,
        // this prints 8.0.
        std::printf ("  the loud part gained %.1f dB less than the quiet part: that is the compression\n",
                     (outQuiet.rmsDb - inQuiet.rmsDb) - (outLoud.rmsDb - inLoud.rmsDb));
        // Formats report a latency change to the host through the message thread.
        juce::MessageManager::getInstance()->runDispatchLoopUntil (100);
        std::printf ("  latency reported to the host: %d samples\n", plugin->getLatencySamples());

        // Called before the plug-in is destroyed on return.
        plugin->releaseResources();
        return 0;
    }
}

int main (int argc, char* argv[])
{
    juce::ScopedJuceInitialiser_GUI juce;

    if (argc != 3 || juce::String (argv[1]) != "--demo")
    {
        std::fprintf (stderr, "usage: lumidor-host --demo <LumidorV3.lv2 folder | LumidorV3.vst3>\n");
        return 2;
    }

    // A relative bundle path is resolved against the working directory.
    return runDemo (juce::File::getCurrentWorkingDirectory().getChildFile (argv[2]));
}
