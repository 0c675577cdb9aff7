// lumidor-editor-bench: what the editor window costs the message thread.
//
// Prints, for the real editor on a staged processor (the reference pictures' values):
//   - opening an editor (construction at 380 x 688);
//   - setSize to 570 x 1032 from another size plus a full repaint (the panel drawn anew);
//   - a full repaint at 570 x 1032 with the panel already drawn;
//   - the repaint of one meter frame;
// each the median of many runs, painted with the framework's software renderer into an image.
// With a display (DISPLAY set) it also shows the editor in a window at 1.0 and 1.5 and measures
// the process's CPU time while the message loop runs for a few seconds, with steady levels and
// with levels moving like music, against the same time with no editor open.
// It prints figures and asserts nothing.
//
//   lumidor-editor-bench [--seconds S]

#include "DesktopTestSupport.h"
#include "EditorScene.h"
#include "TestHome.h"

#include <sys/resource.h>
#include <time.h>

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
        std::sort (times.begin(), times.end());
        return times[times.size() / 2];
    }

    double processCpuSeconds()
    {
        rusage usage {};
        getrusage (RUSAGE_SELF, &usage);
        return (double) usage.ru_utime.tv_sec + usage.ru_utime.tv_usec * 1e-6
               + (double) usage.ru_stime.tv_sec + usage.ru_stime.tv_usec * 1e-6;
    }

    double threadCpuSeconds()
    {
        timespec t {};
        clock_gettime (CLOCK_THREAD_CPUTIME_ID, &t);
        return (double) t.tv_sec + (double) t.tv_nsec * 1e-9;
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

    struct CpuUse { double process, messageThread; }; // % of one core

    /** CPU used by the whole process and by the message thread alone while the message loop runs. */
    CpuUse cpuWhilePumping (double seconds)
    {
        const auto processStart = processCpuSeconds();
        const auto threadStart = threadCpuSeconds();
        const auto start = Clock::now();
        DesktopTest::pumpMessages ((int) (seconds * 1000.0));
        const auto elapsed = msSince (start) / 1000.0;
        return { 100.0 * (processCpuSeconds() - processStart) / elapsed,
                 100.0 * (threadCpuSeconds() - threadStart) / elapsed };
    }
}

int main (int argc, char** argv)
{
    double seconds = 5.0;
    if (argc == 3 && juce::String (argv[1]) == "--seconds")
        seconds = juce::String (argv[2]).getDoubleValue();

    const ScopedTestHome home;
    DesktopTest::installQuietXErrorHandler();
    juce::ScopedJuceInitialiser_GUI framework;

    GuipluginAudioProcessor processor;
    EditorScene::stage (processor);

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

    std::printf ("\neditor on screen, %.0f s each: CPU in %% of one core, whole process (message thread alone)\n", seconds);

    const auto measure = [&] (bool moving)
    {
        LevelWriter writer (processor, moving);
        return cpuWhilePumping (seconds);
    };

    const auto withoutSteady = measure (false), withoutMoving = measure (true);
    std::printf ("  no editor                                steady %5.2f (%5.2f)   moving %5.2f (%5.2f)\n",
                 withoutSteady.process, withoutSteady.messageThread, withoutMoving.process, withoutMoving.messageThread);

    for (const float scale : { 1.0f, 1.5f })
    {
        GuipluginAudioProcessorEditor editor (processor);
        const auto size = EditorScene::sizeFor (scale);
        editor.setSize (size.x, size.y);
        editor.setTopLeftPosition ({ 40, 0 });
        editor.addToDesktop (juce::ComponentPeer::windowIsTemporary);
        editor.setVisible (true);
        DesktopTest::pumpMessages (300);

        const auto steady = measure (false), moving = measure (true);
        std::printf ("  editor at %.1f (%4d x %4d), minus none   steady %5.2f (%5.2f)   moving %5.2f (%5.2f)\n",
                     scale, size.x, size.y, steady.process - withoutSteady.process,
                     steady.messageThread - withoutSteady.messageThread, moving.process - withoutMoving.process,
                     moving.messageThread - withoutMoving.messageThread);

        editor.removeFromDesktop();
        processor.editorBeingDeleted (&editor);
    }

    return 0;
}
