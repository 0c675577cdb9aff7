#pragma once

#include "engine/PluginProcessor.h"
#include "engine/Parameters.h"
#include "presets/ProcessorPresetManager.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <vector>

// The two entry points that libFuzzer calls; each target defines them.
extern "C" int LLVMFuzzerInitialize (int* argc, char*** argv);
extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size);

/** One prepared processor shared by all inputs of a fuzzing run, in a scratch home.

    Each input starts from the same parameters (the state captured at start-up), is handed to the
    entry point under test, and is then followed by a few blocks of audio, one of them longer than
    the prepared size; the output must stay finite. Whatever the input, the state tree must still
    be ours and hold all thirteen parameters with finite values, and a state written afterwards
    must restore. */
class FuzzHarness
{
public:
    static FuzzHarness& get()
    {
        static FuzzHarness harness;
        return harness;
    }

    void run (const std::function<void (GuipluginAudioProcessor&)>& feed)
    {
        processor->setStateInformation (baseline.getData(), static_cast<int> (baseline.getSize()));
        feed (*processor);
        checkEveryParameterIsThere();

        juce::MidiBuffer midi;
        for (int n : { blockSize, 1, 0, 3 * blockSize + 7 })
        {
            buffer.setSize (2, n, false, false, true);
            for (int ch = 0; ch < 2; ++ch)
                for (int i = 0; i < n; ++i)
                    buffer.setSample (ch, i, 0.7f * std::sin (0.03f * static_cast<float> (i + 97 * ch)));

            processor->processBlock (buffer, midi);

            for (int ch = 0; ch < 2; ++ch)
                for (int i = 0; i < n; ++i)
                    if (! std::isfinite (buffer.getSample (ch, i)))
                        fail ("non-finite output sample");
        }

        juce::MemoryBlock written;
        processor->getStateInformation (written);
        processor->setStateInformation (written.getData(), static_cast<int> (written.getSize()));
        checkEveryParameterIsThere();
    }

    /** The state tree is of our type and holds each of the thirteen parameters with a finite value,
        and each parameter's value is finite. */
    void checkEveryParameterIsThere() const
    {
        const auto state = processor->apvts->copyState();
        if (! state.hasType ("Lumidor"))
            fail ("the state tree is no longer ours");

        for (const auto& spec : LumidorParameters::specs)
        {
            bool held = false;
            for (const auto& child : state)
                if (child.hasType ("PARAM") && child["id"].toString() == spec.id)
                    held = std::isfinite (static_cast<double> (child["value"]));

            if (! held)
                fail ("a parameter is missing from the state tree, or has no finite value");

            if (! std::isfinite (processor->apvts->getRawParameterValue (spec.id)->load()))
                fail ("a parameter's value is not finite");
        }
    }

    /** Writes seed files into a folder: name and bytes. */
    static void writeSeeds (const char* folder, const std::vector<std::pair<const char*, juce::MemoryBlock>>& seeds)
    {
        const juce::File dir (folder);
        dir.createDirectory();
        for (const auto& [name, bytes] : seeds)
            dir.getChildFile (name).replaceWithData (bytes.getData(), bytes.getSize());
        std::printf ("wrote %d seeds to %s\n", static_cast<int> (seeds.size()), dir.getFullPathName().toRawUTF8());
    }

    /** libFuzzer's start-up hook: with --write-seeds=DIR writes the target's seed corpus there
        and exits, else builds the harness before the first input. */
    static int initialise (int argc, char** argv, void (*writeTargetSeeds) (const char* folder))
    {
        for (int i = 1; i < argc; ++i)
        {
            if (std::strncmp (argv[i], "--write-seeds=", 14) == 0)
            {
                writeTargetSeeds (argv[i] + 14);
                std::exit (0);
            }
        }
        get();
        return 0;
    }

    /** The state block of a fresh processor after the given parameter changes. */
    juce::MemoryBlock stateWith (const std::vector<std::pair<const char*, float>>& values)
    {
        processor->setStateInformation (baseline.getData(), static_cast<int> (baseline.getSize()));
        for (const auto& [id, value] : values)
        {
            auto* param = processor->apvts->getParameter (id);
            param->setValueNotifyingHost (param->convertTo0to1 (value));
        }
        juce::MemoryBlock block;
        processor->getStateInformation (block);
        return block;
    }

    static constexpr int blockSize = 256;
    std::unique_ptr<GuipluginAudioProcessor> processor;
    juce::MemoryBlock baseline;

private:
    FuzzHarness()
    {
        // The preset store writes under the user's folders: never into a real home.
        char pattern[] = "/tmp/lumidor-fuzz-XXXXXX";
        if (mkdtemp (pattern) == nullptr)
            fail ("no scratch folder");
        home = juce::File (pattern);
        setenv ("HOME", pattern, 1);
        setenv ("XDG_DATA_HOME", home.getChildFile (".local/share").getFullPathName().toRawUTF8(), 1);
        setenv ("XDG_CONFIG_HOME", home.getChildFile (".config").getFullPathName().toRawUTF8(), 1);

        juceInitialiser = std::make_unique<juce::ScopedJuceInitialiser_GUI>();
        processor = std::make_unique<GuipluginAudioProcessor>();
        processor->prepareToPlay (48000.0, blockSize);
        processor->getStateInformation (baseline);
    }

    ~FuzzHarness()
    {
        processor.reset();
        juceInitialiser.reset();
        home.deleteRecursively();
    }

    [[noreturn]] static void fail (const char* what)
    {
        std::fprintf (stderr, "lumidor fuzz: %s\n", what);
        std::abort();
    }

    juce::File home;
    std::unique_ptr<juce::ScopedJuceInitialiser_GUI> juceInitialiser;
    juce::AudioBuffer<float> buffer { 2, 4 * blockSize };
};
