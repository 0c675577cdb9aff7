// lumidor-editor-bench: what the editor window costs the message thread.
//
// Prints, for the real editor on a staged processor (the reference pictures' values):
//   - opening an editor (construction at 380 x 688);
//   - setSize to 570 x 1032 from another size plus a full repaint (the panel drawn anew);
//   - a full repaint at 570 x 1032 with the panel already drawn;
//   - the repaint of one meter frame;
// each the median of many runs, painted with the framework's software renderer into an image.
// With a display (DISPLAY set) it also shows the editor in a window at 1.0 and 1.5 and measures
// the CPU time of the process (and of its message thread) while the framework's message loop
// runs for a few seconds, with steady levels and with levels moving like music, against the same
// with no window and with an empty window of the same size (the framework's own cost of a window:
// on Linux it runs a repaint timer at the display's refresh rate); each measurement runs in a
// child process of its own.
// It prints figures and asserts nothing.
//
//   lumidor-editor-bench [--seconds S]
//   lumidor-editor-bench --scenario <scale> <steady|moving> [--seconds S]   (one measurement; scale 0:
//                        no window, negative: an empty window of that size)

#include "BenchTiming.h"
#include "DesktopTestSupport.h"
#include "EditorScene.h"
#include "TestHome.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <thread>
#include <vector>

namespace
{
    using Clock = std::chrono::steady_clock;

    double msSince (Clock::time_point start)
    {
        return std::chrono::duration<double, std::milli> (Clock::now() - start).count();
    }

    template <typename Function>
    double medianMs (int runs, Function&& f)
    {
        std::vector<double> times;
        for (int i = 0; i < runs; ++i)
        {
            const auto start = Clock::now();
            f();
            times.push_back (msSince (start));
        }
        return median (std::move (times));
    }

    /** Levels written from another thread, as the render thread writes them: steady, or moving
        like music (a new reading every 10 ms). */
    class LevelWriter
    {
    public:
        LevelWriter (GuipluginAudioProcessor& p, bool moving)
            : processor (p), thread ([this, moving] { run (moving); })
        {
        }

        ~LevelWriter()
        {
            stop = true;
            thread.join();
        }

    private:
        void run (bool moving)
        {
            double phase = 0.0;
            while (! stop)
            {
                const auto v = moving ? (float) (0.45 + 0.4 * std::sin (phase)) : 0.5f;
                phase += 0.037;
                for (auto* level : { &processor.inputLevelLeft, &processor.inputLevelRight,
                                     &processor.outputLevelLeft, &processor.outputLevelRight })
                {
                    level->peak = v;
                    level->rms = 0.7f * v;
                }
                processor.gainReductionNeedle = moving ? v * 0.6f : 0.3f;
                std::this_thread::sleep_for (std::chrono::milliseconds (10));
            }
        }

        GuipluginAudioProcessor& processor;
        std::atomic<bool> stop { false };
        std::thread thread;
    };

    struct CpuUse { double process = 0.0, messageThread = 0.0; }; // % of one core

    /** CPU used by the whole process and by the message thread alone while the framework's own
        message loop runs for a while, blocking between events as in a host. The loop can be
        stopped only once per process: each measurement runs in a process of its own. */
    CpuUse cpuWhileRunning (double seconds)
    {
        const auto processStart = processCpuSeconds();
        const auto threadStart = threadCpuSeconds();
        const auto start = Clock::now();
        juce::Timer::callAfterDelay ((int) (seconds * 1000.0), [] { juce::MessageManager::getInstance()->stopDispatchLoop(); });
        juce::MessageManager::getInstance()->runDispatchLoop();
        const auto elapsed = msSince (start) / 1000.0;
        return { 100.0 * (processCpuSeconds() - processStart) / elapsed,
                 100.0 * (threadCpuSeconds() - threadStart) / elapsed };
    }

    /** One on-screen measurement (in this process): an editor at a scale (none for 0; for a
        negative scale an empty window of that size, which shows what any window of the
        framework costs), levels steady or moving. Prints "cpu <process> <message thread>". */
    int runScenario (float scale, bool moving, double seconds)
    {
        GuipluginAudioProcessor processor;
        EditorScene::stage (processor);
        std::unique_ptr<juce::Component> window;

        if (scale > 0.0f)
            window = std::make_unique<GuipluginAudioProcessorEditor> (processor);
        else if (scale < 0.0f)
            window = std::make_unique<juce::Component>();

        if (window != nullptr)
        {
            const auto size = EditorScene::sizeFor (std::abs (scale));
            window->setSize (size.x, size.y);
            window->setTopLeftPosition ({ 40, 0 });
            window->addToDesktop (juce::ComponentPeer::windowIsTemporary);
            window->setVisible (true);
            DesktopTest::pumpMessages (500);
        }

        CpuUse use;
        {
            LevelWriter writer (processor, moving);
            use = cpuWhileRunning (seconds);
        }

        if (window != nullptr)
        {
            window->removeFromDesktop();
            if (auto* editor = dynamic_cast<GuipluginAudioProcessorEditor*> (window.get()))
                processor.editorBeingDeleted (editor);
        }

        std::printf ("cpu %.3f %.3f\n", use.process, use.messageThread);
        return 0;
    }

    /** Runs one scenario in a child process and reads its figures. */
    CpuUse measureInChild (const char* self, float scale, bool moving, double seconds)
    {
        juce::ChildProcess child;
        const juce::StringArray args { self, "--scenario", juce::String (scale), moving ? "moving" : "steady",
                                       "--seconds", juce::String (seconds) };
        if (! child.start (args))
            return {};

        const auto lines = juce::StringArray::fromLines (child.readAllProcessOutput());
        for (const auto& line : lines)
            if (line.startsWith ("cpu "))
            {
                const auto parts = juce::StringArray::fromTokens (line, " ", "");
                return { parts[1].getDoubleValue(), parts[2].getDoubleValue() };
            }
        return {};
    }
}

int main (int argc, char** argv)
{
    double seconds = 5.0;
    bool scenarioMode = false;
    float scenarioScale = 0.0f;
    bool scenarioMoving = false;

    for (int i = 1; i < argc; ++i)
    {
        const juce::String arg (argv[i]);
        if (arg == "--seconds" && i + 1 < argc)
            seconds = juce::String (argv[++i]).getDoubleValue();
        else if (arg == "--scenario" && i + 2 < argc)
        {
            scenarioMode = true;
            scenarioScale = juce::String (argv[++i]).getFloatValue();
            scenarioMoving = juce::String (argv[++i]) == "moving";
        }
    }

    const ScopedTestHome home;
    DesktopTest::installQuietXErrorHandler();
    juce::ScopedJuceInitialiser_GUI framework;

    if (scenarioMode)
        return runScenario (scenarioScale, scenarioMoving, seconds);

    GuipluginAudioProcessor processor;
    EditorScene::stage (processor);

    std::setvbuf (stdout, nullptr, _IOLBF, 0); // lines as they come, also into a pipe
    std::printf ("editor: offscreen, software renderer (median of runs)\n");

    const auto openMs = medianMs (20, [&]
    {
        GuipluginAudioProcessorEditor editor (processor);
        processor.editorBeingDeleted (&editor);
    });
    std::printf ("  open an editor                                 %7.2f ms\n", openMs);

    {
        GuipluginAudioProcessorEditor editor (processor);
        juce::Image image (juce::Image::ARGB, 570, 1032, true);

        const auto paintAll = [&]
        {
            juce::Graphics g (image);
            editor.paintEntireComponent (g, false);
        };

        bool large = false;
        const auto resizeAndPaint = medianMs (41, [&]
        {
            large = ! large;
            const auto size = EditorScene::sizeFor (large ? 1.5f : 1.0f);
            editor.setSize (size.x, size.y);
            paintAll();
        });

        editor.setSize (570, 1032);
        paintAll();
        const auto repaint = medianMs (41, paintAll);

        juce::Component* meter = nullptr;
        for (auto* child : editor.getChildren())
            if (dynamic_cast<MeterComponent*> (child) != nullptr)
                meter = child;

        const auto meterArea = meter->getBoundsInParent();
        const auto meterRepaint = medianMs (201, [&]
        {
            juce::Graphics g (image);
            g.reduceClipRegion (meterArea);
            editor.paintEntireComponent (g, false);
        });

        std::printf ("  setSize to 570 x 1032 + full repaint            %7.2f ms   (every other run from 380 x 688)\n", resizeAndPaint);
        std::printf ("  full repaint at 570 x 1032, panel cached        %7.2f ms\n", repaint);
        std::printf ("  repaint of one meter at 570 x 1032              %7.3f ms\n", meterRepaint);
        processor.editorBeingDeleted (&editor);
    }

    if (std::getenv ("DISPLAY") == nullptr)
    {
        std::printf ("\nno DISPLAY: the on-screen figures need one (xvfb-run -a %s)\n", argv[0]);
        return 0;
    }

    std::printf ("\neditor on screen, %.0f s each, each in a process of its own running the framework's\n"
                 "message loop: CPU in %% of one core, whole process (message thread alone)\n", seconds);

    const auto print = [] (const char* what, CpuUse steady, CpuUse moving)
    {
        std::printf ("  %-44s steady %5.2f (%5.2f)   moving %5.2f (%5.2f)\n", what,
                     steady.process, steady.messageThread, moving.process, moving.messageThread);
    };
    const auto minus = [] (CpuUse a, CpuUse b) { return CpuUse { a.process - b.process, a.messageThread - b.messageThread }; };

    const auto noneSteady = measureInChild (argv[0], 0.0f, false, seconds);
    const auto noneMoving = measureInChild (argv[0], 0.0f, true, seconds);
    print ("no window", noneSteady, noneMoving);

    for (const float scale : { 1.0f, 1.5f })
    {
        const auto emptySteady = measureInChild (argv[0], -scale, false, seconds);
        const auto emptyMoving = measureInChild (argv[0], -scale, true, seconds);
        const auto steady = measureInChild (argv[0], scale, false, seconds);
        const auto moving = measureInChild (argv[0], scale, true, seconds);
        const auto size = EditorScene::sizeFor (scale);
        const auto label = [&] (const char* what) { return juce::String::formatted ("%s %d x %d, minus ", what, size.x, size.y); };

        print ((label ("empty window") + "no window").toRawUTF8(), minus (emptySteady, noneSteady), minus (emptyMoving, noneMoving));
        print ((label ("editor") + "no window").toRawUTF8(), minus (steady, noneSteady), minus (moving, noneMoving));
        print ((label ("editor") + "empty window").toRawUTF8(), minus (steady, emptySteady), minus (moving, emptyMoving));
    }

    return 0;
}
