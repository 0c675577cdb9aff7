// lumidor-editor-host-bench: what an open editor costs a host's process.
//
// Loads a built bundle (VST3 through the framework's hosting, LV2 through our lilv host), plays
// it from an audio thread at the pace of a sound card (48 kHz, 512-sample blocks) and measures the
// CPU time of the whole process while the host's UI loop runs: with no editor open, then with the
// editor open at 380 x 688 (scale 1.0) and at 570 x 1032 (scale 1.5); once with steady levels
// (the meters settle) and once with levels that keep moving. Needs a display (a virtual one is
// fine). Each row is measured in three rounds interleaved with the others; the median counts. With
// --xserver-pid it also reports the X server's CPU time, where drawn frames are put on the screen.
// It prints figures and asserts nothing.
//
//   lumidor-editor-host-bench BUNDLE [--seconds S] [--xserver-pid PID]

#include "BenchTiming.h"
#include "DesktopTestSupport.h"
#include "HostedEditor.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <vector>

namespace
{
    using Levels = LumidorHost::AudioThread::Levels;

    /** CPU seconds of another process (from /proc), or -1. */
    double otherProcessCpuSeconds (int pid)
    {
        std::ifstream stat ("/proc/" + std::to_string (pid) + "/stat");
        std::string line;
        if (pid <= 0 || ! std::getline (stat, line))
            return -1.0;
        // Fields after the command name, which is in parentheses: utime and stime are the 12th and 13th.
        std::istringstream rest (line.substr (line.rfind (')') + 2));
        std::string field;
        unsigned long long utime = 0, stime = 0;
        for (int i = 1; i <= 13 && rest >> field; ++i)
        {
            if (i == 12) utime = std::stoull (field);
            if (i == 13) stime = std::stoull (field);
        }
        return (double) (utime + stime) / (double) sysconf (_SC_CLK_TCK);
    }

    struct Usage { double process, uiThread, xserver; };

    /** Percent of one core while the host's UI loop runs for `seconds`. */
    Usage measure (LumidorHost::HostedPlugin& plugin, double seconds, int xserverPid)
    {
        const auto wallStart = std::chrono::steady_clock::now();
        const double cpuStart = processCpuSeconds(), uiStart = threadCpuSeconds(), xStart = otherProcessCpuSeconds (xserverPid);
        plugin.runUiLoop ((int) (seconds * 1000.0));
        const double wall = std::chrono::duration<double> (std::chrono::steady_clock::now() - wallStart).count();
        const double xEnd = otherProcessCpuSeconds (xserverPid);
        return { 100.0 * (processCpuSeconds() - cpuStart) / wall, 100.0 * (threadCpuSeconds() - uiStart) / wall,
                 xStart >= 0.0 ? 100.0 * (xEnd - xStart) / wall : -1.0 };
    }

    /** The rounds' figures of one row: median, and the spread between rounds. */
    struct Row
    {
        std::vector<double> process, uiThread, xserver;

        void add (const Usage& u)
        {
            process.push_back (u.process);
            uiThread.push_back (u.uiThread);
            xserver.push_back (u.xserver);
        }

        double processMedian() const { return median (process); }
        double spread() const
        {
            const auto [low, high] = std::minmax_element (process.begin(), process.end());
            return process.empty() ? 0.0 : *high - *low;
        }
    };

    void printRow (const char* levels, const char* editor, const Row& row, const Row* without)
    {
        const auto cell = [] (double value, int width) { return juce::String (value, 2).paddedLeft (' ', width); };
        const auto minus = [&] (double value, double reference, int width)
        {
            return without != nullptr ? cell (value - reference, width) : juce::String ("-").paddedLeft (' ', width);
        };
        const auto ui = median (row.uiThread);
        std::printf ("| %-6s | %-16s | %7s | %6s | %15s | %9s | %15s | %8s |\n", levels, editor,
                     cell (row.processMedian(), 7).toRawUTF8(), cell (row.spread(), 6).toRawUTF8(),
                     minus (row.processMedian(), without != nullptr ? without->processMedian() : 0.0, 15).toRawUTF8(),
                     cell (ui, 9).toRawUTF8(), minus (ui, without != nullptr ? median (without->uiThread) : 0.0, 15).toRawUTF8(),
                     row.xserver.empty() || row.xserver.front() < 0.0 ? "       -" : cell (median (row.xserver), 8).toRawUTF8());
    }
}

int main (int argc, char** argv)
{
    juce::ScopedJuceInitialiser_GUI framework;
    DesktopTest::installQuietXErrorHandler();

    juce::String bundlePath;
    double seconds = 10.0;
    int xserverPid = 0;
    for (int i = 1; i < argc; ++i)
    {
        const juce::String arg (argv[i]);
        if (arg == "--seconds" && i + 1 < argc)
            seconds = juce::jmax (1.0, juce::String (argv[++i]).getDoubleValue());
        else if (arg == "--xserver-pid" && i + 1 < argc)
            xserverPid = juce::String (argv[++i]).getIntValue();
        else
            bundlePath = arg;
    }
    if (bundlePath.isEmpty())
    {
        std::fprintf (stderr, "usage: lumidor-editor-host-bench BUNDLE [--seconds S] [--xserver-pid PID]\n");
        return 2;
    }
    if (juce::Desktop::getInstance().getDisplays().getPrimaryDisplay() == nullptr)
    {
        std::fprintf (stderr, "lumidor-editor-host-bench: needs a display\n");
        return 2;
    }

    const juce::File bundle (juce::File::getCurrentWorkingDirectory().getChildFile (bundlePath));
    juce::String error;
    auto plugin = LumidorHost::HostedPlugin::load (bundle, 48000.0, 512, error);
    if (plugin == nullptr)
    {
        std::fprintf (stderr, "lumidor-editor-host-bench: %s\n", error.toRawUTF8());
        return 1;
    }

    constexpr int rounds = 3;
    std::printf ("%s, 48 kHz, 512-sample blocks, audio running; %d rounds of %.0f s per row (median; spread = highest - lowest)\n",
                 bundle.getFileName().toRawUTF8(), rounds, seconds);
    std::printf ("CPU in %% of one core: the whole host process, the same minus no editor; the host's UI thread (where\n"
                 "the editor runs and paints), the same minus no editor; and the X server\n\n");
    std::printf ("| levels | editor           | process | spread | minus no editor | UI thread | minus no editor | X server |\n");
    std::printf ("|---|---|---|---|---|---|---|---|\n");

    const struct { const char* name; int width, height; } sizes[] { { "380 x 688 (1.0)", 380, 688 }, { "570 x 1032 (1.5)", 570, 1032 } };

    for (const auto levels : { Levels::steady, Levels::moving })
    {
        plugin->startAudio (levels);
        plugin->runUiLoop (2000); // let the levels settle

        // Rounds of (no editor, 1.0, 1.5), so slow drifts of the machine hit every row alike.
        Row without, with[2];
        juce::String sizeNote;
        for (int round = 0; round < rounds; ++round)
        {
            without.add (measure (*plugin, seconds, xserverPid));

            for (int i = 0; i < 2; ++i)
            {
                auto window = plugin->openEditor ({ 0, 0 });
                if (window == nullptr)
                {
                    std::fprintf (stderr, "lumidor-editor-host-bench: the plug-in gave no editor\n");
                    return 1;
                }
                window->setEditorSize (sizes[i].width, sizes[i].height);
                plugin->runUiLoop (2000); // opened, drawn once, meters under way
                const auto bounds = window->getEditorScreenBounds();
                if (bounds.getWidth() != sizes[i].width || bounds.getHeight() != sizes[i].height)
                    sizeNote = "(the editor took " + bounds.getWidth() + juce::String (" x ") + juce::String (bounds.getHeight())
                               + " when asked for " + juce::String (sizes[i].name) + ")";
                with[i].add (measure (*plugin, seconds, xserverPid));
            }
        }

        const auto* levelsName = levels == Levels::steady ? "steady" : "moving";
        printRow (levelsName, "none", without, nullptr);
        for (int i = 0; i < 2; ++i)
            printRow (levelsName, sizes[i].name, with[i], &without);
        if (sizeNote.isNotEmpty())
            std::printf ("%s\n", sizeNote.toRawUTF8());

        plugin->stopAudio();
    }

    plugin.reset();
    return 0;
}
