#include <gtest/gtest.h>

#include "DesktopTestSupport.h"
#include "HostedEditor.h"
#include "TestHome.h"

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

    /** The framework's failed assertions in a log, except two known and harmless ones of the
        framework itself: its LV2 wrapper notes once per instance that parameter IDs with a space
        ("filter power") are written with an underscore in the LV2 description; and when the
        host releases the plug-in's last instance, the framework inside it shuts down on the host's
        thread while its image cache's purge timer still runs (it stops the timer right there). */
    juce::StringArray assertionsIn (const juce::String& log)
    {
        juce::StringArray found;
        for (const auto& line : juce::StringArray::fromLines (log))
            if (line.contains ("JUCE Assertion failure") && ! line.contains ("juce_LV2_Client.cpp:132")
                && ! line.contains ("juce_Timer.cpp:325"))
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
    namespace Input = DesktopTest::RealInput;

    double meanBrightness (const juce::Image& image)
    {
        double sum = 0.0;
        int count = 0;
        for (int y = 0; y < image.getHeight(); y += 2)
            for (int x = 0; x < image.getWidth(); x += 2, ++count)
                sum += image.getPixelAt (x, y).getBrightness();
        return count > 0 ? sum / count : 0.0;
    }

    int pixelsThatDiffer (const juce::Image& a, const juce::Image& b)
    {
        int differ = 0;
        for (int y = 0; y < juce::jmin (a.getHeight(), b.getHeight()); ++y)
            for (int x = 0; x < juce::jmin (a.getWidth(), b.getWidth()); ++x)
                differ += a.getPixelAt (x, y) != b.getPixelAt (x, y) ? 1 : 0;
        return differ;
    }

    /** What is open or under way when the editor is closed. */
    enum class Underway { oversamplingList, aboutBox, bubbleFadingIn, bubbleFadingOut };

    const char* nameOf (Underway u)
    {
        switch (u)
        {
            case Underway::oversamplingList: return "the oversampling list open";
            case Underway::aboutBox:         return "the about box open";
            case Underway::bubbleFadingIn:   return "a value bubble fading in";
            case Underway::bubbleFadingOut:  return "a value bubble fading out";
        }
        return "";
    }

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

        /** Everything the plug-in did, its release by the host included, without a failed
            assertion (the sanitizer build logs them). */
        void TearDown() override
        {
            plugin.reset();
            EXPECT_EQ (assertionsIn (capture.stop()), juce::StringArray());
        }

        /** Runs the host's loop until a condition holds, up to 10 s (the plug-in acts on input
            and timers when the host's loop gets round to it, late under the sanitizers). */
        template <typename Condition>
        bool waitFor (Condition&& condition)
        {
            for (int waited = 0; waited < 10000; waited += 20)
            {
                if (condition())
                    return true;
                plugin->runUiLoop (20);
            }
            return condition();
        }

        /** Waits until an area of the screen shows more than a plain fill. */
        bool showsSomething (juce::Rectangle<int> screenArea)
        {
            return waitFor ([screenArea] { return distinctColours (DesktopTest::grabScreen (screenArea)) > 8; });
        }

        ScopedTestHome home; // the editor stores its size in its settings file
        StderrCapture capture;
        std::unique_ptr<LumidorHost::HostedPlugin> plugin;
    };
}

TEST_P (HostedEditor, OpensAndClosesTwoHundredTimesWhilePlaying)
{
    plugin->startAudio (Levels::moving);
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
}

TEST_P (HostedEditor, ClosesWithAListOpenOrAFadeUnderWay)
{
    plugin->startAudio (Levels::moving);
    const juce::Point<int> away { 1270, 1010 }; // a corner of the screen no window covers
    Input::moveTo (away);
    plugin->runUiLoop (50);
    const int windowsBefore = DesktopTest::countMappedTopLevelWindows();

    for (const double scale : { 0.5, 0.75, 1.0, 1.5 })
    {
        for (const auto underway : { Underway::oversamplingList, Underway::aboutBox, Underway::bubbleFadingIn,
                                     Underway::bubbleFadingOut })
        {
            const auto context = juce::String (nameOf (underway)) + " at scale " + juce::String (scale);
            Input::moveTo (away);
            auto window = plugin->openEditor ({ 40, 40 });
            ASSERT_NE (window, nullptr);

            const int width = juce::roundToInt (380 * scale), height = juce::roundToInt (688 * scale);
            window->setEditorSize (width, height);
            plugin->runUiLoop (20);
            const auto editor = window->getEditorScreenBounds();
            ASSERT_NEAR (editor.getWidth(), width, 1) << context << " (the editor keeps its aspect ratio)";
            ASSERT_NEAR (editor.getHeight(), height, 1) << context;
            ASSERT_TRUE (showsSomething (editor)) << context;

            // A point of the design (380 x 688 units) on the screen: the editor scales by its width.
            const double ratio = editor.getWidth() / 380.0;
            const auto at = [&] (double x, double y)
            {
                return editor.getPosition() + juce::Point<int> ((int) (x * ratio), (int) (y * ratio));
            };
            const juce::Rectangle<int> bubbleArea (at (165, 361).x - 8, at (165, 361).y - 22, 16, 14); // over the threshold knob

            switch (underway)
            {
                case Underway::oversamplingList:
                {
                    const int windows = DesktopTest::countMappedTopLevelWindows();
                    Input::click (at (248, 15));
                    EXPECT_TRUE (waitFor ([&] { return DesktopTest::countMappedTopLevelWindows() > windows; })) << context;
                    break;
                }
                case Underway::aboutBox:
                {
                    const auto before = meanBrightness (DesktopTest::grabScreen (editor));
                    Input::click (at (56, 43));
                    EXPECT_TRUE (waitFor ([&] { return meanBrightness (DesktopTest::grabScreen (editor)) < 0.75 * before; }))
                        << context << ": the window dims";
                    break;
                }
                case Underway::bubbleFadingIn:
                case Underway::bubbleFadingOut:
                {
                    const auto before = DesktopTest::grabScreen (bubbleArea);
                    Input::moveTo (at (165, 419));
                    EXPECT_TRUE (waitFor ([&] { return pixelsThatDiffer (DesktopTest::grabScreen (bubbleArea), before) > 20; }))
                        << context << ": the bubble shows";
                    if (underway == Underway::bubbleFadingOut)
                    {
                        plugin->runUiLoop (400);  // fully shown
                        Input::moveTo (at (20, 300)); // onto the side panel: the bubble fades out
                        plugin->runUiLoop (30);
                    }
                    break;
                }
            }

            window.reset(); // closes the editor with it open or under way
            EXPECT_TRUE (waitFor ([&] { return DesktopTest::countMappedTopLevelWindows() == windowsBefore; }))
                << context << ": nothing of the editor stays on the screen";
        }
    }

    Input::moveTo (away);
    plugin->runUiLoop (50);
    EXPECT_GT (plugin->getBlocksProcessed(), 100) << "the audio kept running";
}

INSTANTIATE_TEST_SUITE_P (Bundles, HostedEditor, ::testing::Values (LUMIDOR_LV2_BUNDLE, LUMIDOR_VST3_BUNDLE),
                          [] (const auto& info) { return juce::String (info.param).endsWith (".vst3") ? "VST3" : "LV2"; });
