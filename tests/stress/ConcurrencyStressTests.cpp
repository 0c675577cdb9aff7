#include <gtest/gtest.h>

#include "StressTestUtils.h"

#include <algorithm>
#include <atomic>
#include <thread>
#include <vector>

namespace
{
    namespace ID = LumidorParameters::ID;

    /** State blocks to throw at the processor: the defaults, heavy 8x limiting with the sidechain,
        and every knob at an end of its range. */
    std::vector<juce::MemoryBlock> makeStates (ProcessorHarness& h)
    {
        std::vector<juce::MemoryBlock> states { h.state() };

        setParameters (h, { { ID::oversampling, 3.0f }, { ID::compLimit, 1.0f }, { ID::sidechain, 1.0f },
                            { ID::threshold, 30.0f }, { ID::inputGain, 24.0f }, { ID::sidechainGain, 4.0f } });
        states.push_back (h.state());

        for (const auto& spec : LumidorParameters::specs)
            h.set (spec.id, spec.kind == LumidorParameters::Kind::floating ? spec.end : spec.start);
        h.set (ID::oversampling, 2.0f);
        states.push_back (h.state());

        h.processor->setStateInformation (states.front().getData(), static_cast<int> (states.front().getSize()));
        return states;
    }

    /** One block of input of a random kind: noise from very quiet to +12 dBFS, silence, values
        just above the smallest normal float (any gain below 1 makes them subnormal) or a
        full-scale square. */
    void fillRandomInput (juce::AudioBuffer<float>& buffer, TestRandom& random)
    {
        switch (random.between (0, 4))
        {
            case 0: buffer.clear(); break;
            case 1:
                for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
                    juce::FloatVectorOperations::fill (buffer.getWritePointer (ch), 2.0e-38f, buffer.getNumSamples());
                break;
            case 2:
                for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
                    for (int i = 0; i < buffer.getNumSamples(); ++i)
                        buffer.setSample (ch, i, (i / 37) % 2 == 0 ? 1.0f : -1.0f);
                break;
            default: fillNoise (buffer, random, std::pow (10.0f, (random.unit() * 132.0f - 120.0f) / 20.0f)); break;
        }
    }
}

TEST (ProcessorStress, ParametersStatesAndOversamplingChangeWhileRendering)
{
    ProcessorHarness h;
    auto& processor = *h.processor;
    const auto states = makeStates (h);
    h.prepare (48000.0, 256);

    constexpr int minimumBlocks = 2000, numActions = 3000;
    std::atomic<bool> controlling { true };
    std::atomic<int> uncleanSamples { 0 }, wrongLengths { 0 }, blocks { 0 };

    // The host's render thread: blocks of 1 to 512 samples (twice the prepared size), of all
    // kinds, for as long as the control thread works and at least minimumBlocks.
    std::thread render ([&]
    {
        TestRandom random (7);
        juce::AudioBuffer<float> buffer (2, 512);
        juce::MidiBuffer midi;

        while (controlling || blocks < minimumBlocks)
        {
            const int n = random.between (1, 512);
            buffer.setSize (2, n, false, false, true);
            fillRandomInput (buffer, random);
            processor.processBlock (buffer, midi);

            uncleanSamples += countUnclean (buffer);
            if (buffer.getNumSamples() != n)
                ++wrongLengths;
            ++blocks;
        }
    });

    // Meanwhile the message thread automates parameters, restores states, switches the
    // oversampling, saves states and flips the editor's bypass.
    TestRandom random (11);
    auto& parameters = processor.getParameters();
    for (int action = 0; action < numActions; ++action)
    {
        switch (random.between (0, 9))
        {
            case 0: case 1: case 2: case 3:
                parameters[random.between (0, parameters.size() - 1)]->setValueNotifyingHost (random.unit());
                break;
            case 4: case 5:
            {
                const auto& state = states[static_cast<size_t> (random.between (0, static_cast<int> (states.size()) - 1))];
                processor.setStateInformation (state.getData(), static_cast<int> (state.getSize()));
                break;
            }
            case 6: case 7: h.set (ID::oversampling, static_cast<float> (random.between (0, 3))); break;
            case 8: processor.bypassed = random.unit() < 0.3f; break;
            default: h.state(); break;
        }
        std::this_thread::sleep_for (std::chrono::microseconds (50));
    }
    const int blocksWhileControlling = blocks;
    controlling = false;
    render.join();

    EXPECT_EQ (uncleanSamples.load(), 0) << "NaN, infinite or subnormal output samples";
    EXPECT_EQ (wrongLengths.load(), 0);
    EXPECT_GT (blocksWhileControlling, 100) << "the renderer ran alongside the control thread";

    // Afterwards the processor still follows its controls: 4x with its latency, and a bypass that
    // passes the input through delayed by exactly that latency.
    processor.bypassed = false;
    processor.setStateInformation (states.front().getData(), static_cast<int> (states.front().getSize()));
    h.set (ID::oversampling, 2.0f);
    const auto sine = [] (int, int i) { return 0.25f * std::sin (0.05f * static_cast<float> (i)); };
    const auto processed = h.run (48000, 256, sine);
    EXPECT_EQ (processor.getCurrentOversamplingIndex(), 2);
    EXPECT_EQ (processor.getLatencySamples(), 4);
    EXPECT_EQ (countUnclean (processed), 0);
    EXPECT_GT (processed.getRMSLevel (0, 24000, 24000), 0.01f);

    processor.bypassed = true;
    const auto bypassed = h.run (4096, 256, sine);
    for (int i = 256; i < 4096; ++i)
        ASSERT_FLOAT_EQ (bypassed.getSample (1, i), sine (1, i - 4)) << "sample " << i;
}

TEST (ProcessorStress, ASaveOnAnotherThreadSeesAWholeStateWhileStatesAreRestored)
{
    // The editor's A/B and undo restore whole states on the message thread while the host may
    // save the session on a thread of its own: every save must be one of the states, never a mix.
    ProcessorHarness h;
    auto& processor = *h.processor;
    auto states = makeStates (h);
    for (auto& state : states) // as each state reads back once restored
    {
        processor.setStateInformation (state.getData(), static_cast<int> (state.getSize()));
        state = h.state();
    }

    constexpr int restores = 3000;
    std::atomic<bool> restoring { true };
    std::atomic<int> saves { 0 }, mixed { 0 };

    std::thread host ([&]
    {
        while (restoring)
        {
            juce::MemoryBlock saved;
            processor.getStateInformation (saved);
            if (std::find (states.begin(), states.end(), saved) == states.end())
                ++mixed;
            ++saves;
        }
    });

    for (int i = 0; i < restores; ++i)
    {
        const auto& state = states[static_cast<size_t> (i) % states.size()];
        processor.setStateInformation (state.getData(), static_cast<int> (state.getSize()));
    }
    restoring = false;
    host.join();

    EXPECT_EQ (mixed.load(), 0) << "of " << saves.load() << " saves";
    EXPECT_GT (saves.load(), 100) << "the saves ran alongside the restores";
}

TEST (ProcessorStress, PresetNameWrittenAndReadWhileAHostSavesAndRestores)
{
    // The preset store names the current preset on the message thread (a save, a delete, a load)
    // while the host may save or restore the session on a thread of its own: the tree must never
    // be swapped under the name's writer or reader, and every save stays a whole state.
    ProcessorHarness h;
    auto& processor = *h.processor;
    const auto states = makeStates (h);
    const juce::Identifier nameKey ("Current_Selected_Preset");

    std::atomic<bool> naming { true };
    std::atomic<int> saves { 0 }, broken { 0 };

    std::thread host ([&]
    {
        for (size_t i = 0; naming; ++i)
        {
            const auto& state = states[i % states.size()];
            processor.setStateInformation (state.getData(), static_cast<int> (state.getSize()));

            juce::MemoryBlock saved;
            processor.getStateInformation (saved);
            const auto tree = juce::ValueTree::readFromData (saved.getData(), saved.getSize());
            if (! tree.hasType (GuipluginAudioProcessor::stateTypeName) || tree.getNumChildren() != 13)
                ++broken;
            ++saves;
        }
    });

    // The names go on for as long as the host takes for 500 rounds.
    int names = 0;
    for (; saves < 500; ++names)
    {
        processor.setStateProperty (nameKey, "Preset " + juce::String (names));
        EXPECT_TRUE (processor.getStateProperty (nameKey).isString());
    }
    naming = false;
    host.join();

    EXPECT_EQ (broken.load(), 0) << "of " << saves.load() << " saves";
    EXPECT_GT (names, 500);
}

TEST (ProcessorStress, AHostThreadDestroysTheProcessorOnlyBetweenTwoMessages)
{
    // The LV2 wrapper destroys the processor on the host's thread while its own message thread may
    // be in the middle of a message (the parameter tree's timer): the destruction has to wait
    // until that message is over, or the timer runs on a tree being freed.
    ProcessorHarness h;
    std::atomic<bool> messageStarted { false }, messageFinished { false }, destroyed { false };
    bool messageWasOverFirst = false;

    juce::MessageManager::callAsync ([&]
    {
        messageStarted = true;
        juce::Thread::sleep (200);
        messageFinished = true;
    });

    std::thread host ([&]
    {
        while (! messageStarted)
            std::this_thread::yield();

        h.processor.reset();
        messageWasOverFirst = messageFinished;
        destroyed = true;
    });

    while (! destroyed)
        juce::MessageManager::getInstance()->runDispatchLoopUntil (10);

    host.join();
    EXPECT_TRUE (messageWasOverFirst);
}
