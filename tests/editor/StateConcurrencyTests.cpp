// A host saving and restoring the state on its own thread while the user clicks undo, redo and
// A/B and changes settings: every state block the host gets is whole. The same test runs in a
// ThreadSanitizer build (scripts/tsan.sh), which reports any data race between the two threads.

#include "EditorTestSupport.h"

#include "engine/Parameters.h"

#include <atomic>
#include <random>
#include <set>
#include <thread>

namespace
{
    /** A block the host could store: our tree type, every parameter once with a finite value. */
    bool isWholeState (const juce::MemoryBlock& block)
    {
        const auto tree = juce::ValueTree::readFromData (block.getData(), block.getSize());
        if (! tree.isValid() || tree.getType().toString() != "Lumidor")
            return false;

        std::set<juce::String> seen;
        for (const auto& child : tree)
        {
            if (! child.hasType ("PARAM"))
                continue;
            const auto value = child.getProperty ("value");
            if (! (value.isDouble() || value.isInt() || value.isInt64()) || ! std::isfinite ((double) value))
                return false;
            if (! seen.insert (child["id"].toString()).second)
                return false;
        }

        return seen.size() == LumidorParameters::specs.size();
    }
}

TEST_F (EditorWindowTest, HostStateCallsDuringUndoRedoAndCompareSeeWholeStates)
{
    auto& e = openInWindow();

    std::atomic<bool> stop { false };
    std::atomic<int> blocks { 0 }, broken { 0 }, restores { 0 };

    std::thread host ([&]
    {
        while (! stop)
        {
            juce::MemoryBlock block;
            processor.getStateInformation (block);
            if (! isWholeState (block))
                ++broken;

            // Now and then the host puts a saved state back, as on loading its project.
            if (++blocks % 4 == 0)
            {
                processor.setStateInformation (block.getData(), (int) block.getSize());
                ++restores;
            }
        }
    });

    std::mt19937 random (2024);
    int actions = 0;

    while (actions < 1000)
    {
        // The user's clicks and drags, as pointer events.
        switch (random() % 7)
        {
            case 0: clickOn ("undoButton"); break;
            case 1: clickOn ("redoButton"); break;
            case 2: clickOn ("stateAButton"); break;
            case 3: clickOn ("stateBButton"); break;
            case 4: clickOn ("sidechainToggle"); break;
            case 5: clickOn ("compLimitToggle"); break;
            default: dragKnob ("thresholdKnob", (float) ((int) (random() % 61) - 30)); break;
        }

        ++actions;
        if (actions % 25 == 0)
            DesktopTest::pumpMessages (1); // the attachments' updates from the host thread
    }

    // Let the host thread run past the last action too.
    while (blocks.load() < 200)
        std::this_thread::yield();

    stop = true;
    host.join();
    DesktopTest::pumpMessages (10);

    EXPECT_EQ (broken.load(), 0) << "of " << blocks.load() << " blocks";
    EXPECT_GT (restores.load(), 0);
    EXPECT_LE (Access::undoSteps (e) + Access::redoSteps (e), (size_t) GuipluginAudioProcessorEditor::maxUndoSteps);
    EXPECT_EQ (Access::control (e, "undoButton").isEnabled(), Access::undoSteps (e) > 0);
    EXPECT_EQ (Access::control (e, "redoButton").isEnabled(), Access::redoSteps (e) > 0);

    juce::MemoryBlock last;
    processor.getStateInformation (last);
    EXPECT_TRUE (isWholeState (last));
}
