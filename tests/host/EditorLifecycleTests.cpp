#include <gtest/gtest.h>

#include "DesktopTestSupport.h"
#include "HostedEditor.h"

#include <cstdio>
#include <set>
#include <unistd.h>

namespace
{
    constexpr double rate = 48000.0;
    constexpr int block = 512;

    /** Everything written to the standard error stream (file descriptor 2) while it lives: the
        framework inside the plug-in logs its failed assertions there in the sanitizer build
        (LUMIDOR_LOG_ASSERTIONS). */
    class StderrCapture
    {
    public:
        StderrCapture()
        {
            std::fflush (stderr);
            file = std::tmpfile();
            saved = dup (2);
            if (file != nullptr && saved >= 0)
                dup2 (fileno (file), 2);
        }

        ~StderrCapture() { stop(); }

        /** Restores the stream and returns what was written (also passed on to the real stream). */
        juce::String stop()
        {
            if (saved >= 0)
            {
                std::fflush (stderr);
                dup2 (saved, 2);
                close (saved);
                saved = -1;

                if (file != nullptr)
                {
                    std::rewind (file);
                    char chunk[4096];
                    for (size_t n; (n = std::fread (chunk, 1, sizeof (chunk), file)) > 0;)
                        captured += juce::String::fromUTF8 (chunk, (int) n);
                    std::fclose (file);
                    file = nullptr;
                    std::fputs (captured.toRawUTF8(), stderr);
                }
            }
            return captured;
        }

    private:
        std::FILE* file = nullptr;
        int saved = -1;
        juce::String captured;
    };

    /** The framework's failed assertions in a log, except one known and harmless: the LV2 wrapper
        notes once per instance that parameter IDs with a space ("filter power") are written with
        an underscore in the LV2 description. */
    juce::StringArray assertionsIn (const juce::String& log)
    {
        juce::StringArray found;
        for (const auto& line : juce::StringArray::fromLines (log))
            if (line.contains ("JUCE Assertion failure") && ! line.contains ("juce_LV2_Client.cpp:132"))
                found.add (line.trim());
        return found;
    }

    /** Sizes a host might ask for, from a fixed seed: widths across the editor's whole range and
        beyond it, heights mostly in the design's aspect. */
    juce::Point<int> sizeFor (juce::Random& random)
    {
        const int width = 150 + random.nextInt (480);
        const int height = random.nextInt (4) == 0 ? 200 + random.nextInt (900) : juce::roundToInt (width * 688.0 / 380.0);
        return { width, height };
    }

    /** Not a blank area: the editor drew itself there. */
    int distinctColours (const juce::Image& image)
    {
        std::set<juce::uint32> colours;
        for (int y = 0; y < image.getHeight(); y += 3)
            for (int x = 0; x < image.getWidth(); x += 3)
                colours.insert (image.getPixelAt (x, y).getARGB());
        return (int) colours.size();
    }

    using Levels = LumidorHost::AudioThread::Levels;

    class HostedEditor : public ::testing::TestWithParam<const char*>
    {
    protected:
        void SetUp() override
        {
            if (! DesktopTest::hasDisplay())
                GTEST_SKIP() << "needs a display";

            juce::String error;
            plugin = LumidorHost::HostedPlugin::load (juce::File (GetParam()), rate, block, error);
            ASSERT_NE (plugin, nullptr) << error;
        }

        void TearDown() override { plugin.reset(); }

        /** Waits (up to 10 s: plug-in windows appear when the host's loop gets round to them) until
            an area of the screen shows more than a plain fill. */
        bool showsSomething (juce::Rectangle<int> screenArea)
        {
            for (int waited = 0; waited < 10000; waited += 50)
            {
                if (distinctColours (DesktopTest::grabScreen (screenArea)) > 8)
                    return true;
                plugin->runUiLoop (50);
            }
            return false;
        }

        std::unique_ptr<LumidorHost::HostedPlugin> plugin;
    };
}

TEST_P (HostedEditor, OpensAndClosesTwoHundredTimesWhilePlaying)
{
    plugin->startAudio (Levels::moving);
    StderrCapture capture;
    juce::Random random (20240611);

    const int blocksBefore = plugin->getBlocksProcessed();
    for (int cycle = 0; cycle < 200; ++cycle)
    {
        auto window = plugin->openEditor ({ 40, 40 });
        ASSERT_NE (window, nullptr) << "cycle " << cycle;

        const auto size = sizeFor (random);
        window->setEditorSize (size.x, size.y);
        plugin->runUiLoop (20);

        if (cycle % 10 == 0)
        {
            const auto bounds = window->getEditorScreenBounds();
            EXPECT_GE (bounds.getWidth(), 100) << "cycle " << cycle;
            EXPECT_TRUE (showsSomething (bounds)) << "the editor drew itself, cycle " << cycle;
        }
    }
    plugin->runUiLoop (50);

    EXPECT_GT (plugin->getBlocksProcessed() - blocksBefore, 200) << "the audio kept running";
    plugin->stopAudio();
    EXPECT_EQ (assertionsIn (capture.stop()), juce::StringArray());
}

INSTANTIATE_TEST_SUITE_P (Bundles, HostedEditor, ::testing::Values (LUMIDOR_LV2_BUNDLE, LUMIDOR_VST3_BUNDLE),
                          [] (const auto& info) { return juce::String (info.param).endsWith (".vst3") ? "VST3" : "LV2"; });
