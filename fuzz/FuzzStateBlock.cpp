// Fuzz target: arbitrary bytes as the host's saved state (setStateInformation), then audio.

#include "FuzzHarness.h"

namespace
{
    namespace ID = LumidorParameters::ID;

    // Returns a new block holding `size` bytes of `block` from `start`; the seeds below use it to
    // cut a real state short.
    juce::MemoryBlock part (const juce::MemoryBlock& block, size_t start, size_t size)
    {
        return { static_cast<const char*> (block.getData()) + start, size };
    }

    /** Real state blocks and a few damaged ones. */
    void writeStateSeeds (const char* folder)
    {
        auto& h = FuzzHarness::get();
        // No overrides given, so this is the state as the harness builds it with every parameter
        // left alone.
        const auto defaults = h.stateWith ({});
        const auto working = h.stateWith ({ { ID::oversampling, 3.0f }, { ID::compLimit, 1.0f }, { ID::sidechain, 1.0f },
                                            { ID::autoGain, 1.0f }, { ID::lowCutFreq, 40.0f }, { ID::threshold, 15.0f },
                                            { ID::wetDry, 50.0f }, { ID::inputGain, 6.0f } });
        // One (id, value) pair per spec: each parameter at its range's end, and each at its start,
        // so two seeds push every parameter to an edge at once.
        std::vector<std::pair<const char*, float>> maxima, minima;
        for (const auto& spec : LumidorParameters::specs)
        {
            maxima.emplace_back (spec.id, spec.end);
            minima.emplace_back (spec.id, spec.start);
        }

        // A tree with one parameter child removed and one value turned into text.
        auto tree = juce::ValueTree::readFromData (working.getData(), working.getSize());
        // After child 0 is removed, the old second child becomes child 0. With children A, B and
        // C, A goes and B's "value" becomes text.
        tree.removeChild (0, nullptr);
        tree.getChild (0).setProperty ("value", "not a number", nullptr);
        juce::MemoryOutputStream edited;
        tree.writeToStream (edited);

        // The truncated seed keeps the first half of the working state, and the type-only seed
        // keeps its first 8 bytes.
        FuzzHarness::writeSeeds (folder, {
            { "defaults", defaults },
            { "oversampled-limiter", working },
            { "maxima", h.stateWith (maxima) },
            { "minima", h.stateWith (minima) },
            { "edited-children", edited.getMemoryBlock() },
            { "truncated", part (working, 0, working.getSize() / 2) },
            { "type-only", part (defaults, 0, 8) },
        });
    }
}

extern "C" int LLVMFuzzerInitialize (int* argc, char*** argv)
{
    // Passes the seed writer to the harness, which gets the command line and decides whether to
    // call it.
    return FuzzHarness::initialise (*argc, *argv, writeStateSeeds);
}

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    FuzzHarness::get().run ([&] (GuipluginAudioProcessor& processor)
    {
        // Each input is applied as saved state before the harness runs its processing.
        processor.setStateInformation (data, static_cast<int> (size));
    });
    return 0;
}
