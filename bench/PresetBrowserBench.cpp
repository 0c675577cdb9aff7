// lumidor-preset-bench: what the preset browser and the preset bar cost with a large presets
// folder (10,000 presets in 100 folders by default), in a scratch home.
//
// Prints: the time of one walk of the folder (and, for comparison, of a listing through the
// framework's File::findChildFiles, one call per folder as a plain scan would do it), of the
// change test and of building the categories; then for each user action its time on the message
// thread, the walks it made and the file-system calls it made (open, stat and the like, counted by
// wrapping the C library's functions); the poll ticks; the time to open the menu from the cached
// listing; and the largest stall of the message thread among all of them. It asserts nothing.
//
//   lumidor-preset-bench [--folders N] [--per-folder N] [--repeat N]
//
// Run under a display (xvfb-run) to include opening the menu's real windows.

#include "BenchTiming.h"
#include "PluginProcessor.h"
#include "../editor/PluginEditor.h"
#include "../presets/ModernPresetSelectorWrapper.h"
#include "../presets/PresetActions.h"
#include "../presets/PresetFiles.h"
#include "../presets/PresetListing.h"
#include "../presets/ProcessorPresetManager.h"
#include "../tests/support/TestHome.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <X11/Xlib.h>
#include <dirent.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdarg>
#include <ctime>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

//==============================================================================
// File-system calls of the process, counted while `counting` is set: the C library's entry points
// are wrapped here and handed on to the real ones.
namespace
{
    std::atomic<bool> counting { false };
    std::atomic<long> fileCalls { 0 };

    template <typename Function>
    Function real (const char* name)
    {
        return reinterpret_cast<Function> (dlsym (RTLD_NEXT, name));
    }

    void countCall()
    {
        if (counting.load (std::memory_order_relaxed))
            fileCalls.fetch_add (1, std::memory_order_relaxed);
    }
}

#define LUMIDOR_COUNTED(ret, name, params, args)             \
    extern "C" ret name params                                \
    {                                                         \
        countCall();                                          \
        static auto next = real<ret (*) params> (#name);      \
        return next args;                                     \
    }

LUMIDOR_COUNTED (int, stat, (const char* p, struct stat* s), (p, s))
LUMIDOR_COUNTED (int, stat64, (const char* p, struct stat64* s), (p, s))
LUMIDOR_COUNTED (int, lstat, (const char* p, struct stat* s), (p, s))
LUMIDOR_COUNTED (int, lstat64, (const char* p, struct stat64* s), (p, s))
LUMIDOR_COUNTED (int, fstatat, (int d, const char* p, struct stat* s, int f), (d, p, s, f))
LUMIDOR_COUNTED (int, fstatat64, (int d, const char* p, struct stat64* s, int f), (d, p, s, f))
LUMIDOR_COUNTED (int, access, (const char* p, int m), (p, m))
LUMIDOR_COUNTED (DIR*, opendir, (const char* p), (p))

#define LUMIDOR_COUNTED_OPEN(name)                                            \
    extern "C" int name (const char* p, int flags, ...)                       \
    {                                                                         \
        countCall();                                                          \
        mode_t mode = 0;                                                      \
        if ((flags & O_CREAT) != 0 || (flags & O_TMPFILE) == O_TMPFILE)       \
        {                                                                     \
            va_list list;                                                     \
            va_start (list, flags);                                           \
            mode = (mode_t) va_arg (list, int);                               \
            va_end (list);                                                    \
        }                                                                     \
        static auto next = real<int (*) (const char*, int, ...)> (#name);     \
        return next (p, flags, mode);                                         \
    }

LUMIDOR_COUNTED_OPEN (open)
LUMIDOR_COUNTED_OPEN (open64)

extern "C" int openat (int d, const char* p, int flags, ...)
{
    countCall();
    mode_t mode = 0;
    if ((flags & O_CREAT) != 0 || (flags & O_TMPFILE) == O_TMPFILE)
    {
        va_list list;
        va_start (list, flags);
        mode = (mode_t) va_arg (list, int);
        va_end (list);
    }
    static auto next = real<int (*) (int, const char*, int, ...)> ("openat");
    return next (d, p, flags, mode);
}

//==============================================================================
namespace
{
    using Clock = std::chrono::steady_clock;

    double millisecondsSince (Clock::time_point start)
    {
        return std::chrono::duration<double, std::milli> (Clock::now() - start).count();
    }

    struct Measured
    {
        double ms = 0;
        double cpuMs = 0; // the thread's own processor time: the wall time without what other processes took
        int walks = 0;
        long calls = 0;
    };

    Measured measure (const std::function<void()>& action)
    {
        const auto walksBefore = PresetListing::getNumWalks();
        fileCalls = 0;
        counting = true;
        const auto start = Clock::now();
        const auto cpuStart = 1000.0 * threadCpuSeconds();
        action();
        const auto ms = millisecondsSince (start);
        const auto cpuMs = 1000.0 * threadCpuSeconds() - cpuStart;
        counting = false;
        return { ms, cpuMs, PresetListing::getNumWalks() - walksBefore, fileCalls.load() };
    }

    /** The way a plain scan lists the folder: one File::findChildFiles per folder for the presets
        and one for the sub-folders, each sorted; for comparison with our walk. */
    void listWithFramework (const juce::File& folder, std::vector<juce::File>& results, int depth)
    {
        auto files = folder.findChildFiles (juce::File::findFiles, false, "*.rcp");
        files.sort();
        for (const auto& f : files)
            results.push_back (f);

        if (depth >= PresetListing::maxDepth)
            return;

        auto folders = folder.findChildFiles (juce::File::findDirectories, false);
        folders.sort();
        for (const auto& f : folders)
            listWithFramework (f, results, depth + 1);
    }

    void pump (int milliseconds)
    {
        juce::MessageManager::getInstance()->runDispatchLoopUntil (milliseconds);
    }

    bool hasDisplay()
    {
        const char* display = std::getenv ("DISPLAY");
        return display != nullptr && *display != 0 && juce::Desktop::getInstance().getDisplays().getPrimaryDisplay() != nullptr;
    }

    int intArgument (int argc, char** argv, const char* name, int fallback)
    {
        for (int i = 1; i + 1 < argc; ++i)
            if (std::string (argv[i]) == name)
                return std::atoi (argv[i + 1]);
        return fallback;
    }
}

int main (int argc, char** argv)
{
    const auto numFolders = intArgument (argc, argv, "--folders", 100);
    const auto perFolder = intArgument (argc, argv, "--per-folder", 100);
    const auto repeat = juce::jmax (1, intArgument (argc, argv, "--repeat", 20));

    // Xlib ends the process on the first X error unless someone handles them (a full application
    // of the framework does; this program does not).
    XSetErrorHandler ([] (Display*, XErrorEvent*) { return 0; });
    juce::ScopedJuceInitialiser_GUI gui;
    ScopedTestHome home;
    GuipluginAudioProcessor processor;
    auto& store = *processor.presetManager;
    const auto folder = store.presetsFolder;

    // The folder: numFolders category folders of perFolder presets each, written as the store
    // writes them (a real preset's text), plus "Default.rcp".
    {
        juce::MemoryBlock text;
        folder.getChildFile ("Default.rcp").loadFileAsData (text);

        for (int f = 0; f < numFolders; ++f)
        {
            const auto sub = folder.getChildFile ("Category " + juce::String (f).paddedLeft ('0', 3));
            sub.createDirectory();

            for (int p = 0; p < perFolder; ++p)
            {
                std::ofstream out (sub.getChildFile ("Preset " + juce::String (p).paddedLeft ('0', 3) + ".rcp").getFullPathName().toStdString(),
                                   std::ios::binary);
                out.write (static_cast<const char*> (text.getData()), (std::streamsize) text.getSize());
            }
        }
    }

    // Folders changed within the last moments are never trusted (PresetListing): let them settle.
    std::this_thread::sleep_for (std::chrono::milliseconds ((int) (PresetListing::settleSecondsCoarse * 1000) + 200));

    std::printf ("lumidor-preset-bench: %d presets in %d folders (+ Default), warm file-system cache, %d runs each\n\n",
                 numFolders * perFolder, numFolders, repeat);

    // The parts.
    {
        std::vector<double> walk, framework, check, categories;
        PresetListing listing;
        long walkCalls = 0, checkCalls = 0;

        for (int i = 0; i < repeat; ++i)
        {
            auto m = measure ([&] { listing = PresetListing::walk (folder, ".rcp"); });
            walk.push_back (m.ms);
            walkCalls = m.calls;

            std::vector<juce::File> all;
            framework.push_back (measure ([&] { listWithFramework (folder, all, 0); }).ms);

            bool upToDate = false;
            m = measure ([&] { upToDate = listing.revalidate(); });
            check.push_back (m.ms);
            checkCalls = m.calls;
            if (! upToDate)
                std::printf ("  (the listing was not up to date: the folder changed during the run)\n");
        }

        PresetLibrary library (store);
        library.update();
        for (int i = 0; i < repeat; ++i)
            categories.push_back (measure ([&] { juce::ignoreUnused (library.buildCategories()); }).ms);

        std::printf ("| part | median ms | file-system calls |\n|---|---|---|\n");
        std::printf ("| walk of the folder (%d presets found) | %.2f | %ld |\n", listing.size(), median (walk), walkCalls);
        std::printf ("| the same listing through File::findChildFiles per folder | %.2f | |\n", median (framework));
        std::printf ("| change test, nothing changed (one stat per walked folder) | %.3f | %ld |\n", median (check), checkCalls);
        std::printf ("| categories from the cached listing | %.2f | 0 |\n", median (categories));

        // A save's own cost: the file is written beside its target, flushed to the disk and
        // moved over it; the flush waits for the disk and varies most.
        std::vector<double> writes;
        const auto text = PresetFiles::encodeText (folder.getChildFile ("Default.rcp").loadFileAsString());
        for (int i = 0; i < repeat; ++i)
            writes.push_back (measure ([&] { PresetFiles::replaceFileContent (folder.getChildFile ("Written.rcp"), text); }).ms);
        folder.getChildFile ("Written.rcp").deleteFile();
        std::printf ("| writing one preset file, flushed to disk (median, longest) | %.2f, %.2f | |\n\n",
                     median (writes), *std::max_element (writes.begin(), writes.end()));
    }

    // The user's actions, on a browser as the editor holds it. Each runs `repeat` times, a fifth of
    // a second apart (a quick user's pace; the time between is not counted).
    std::unique_ptr<GuipluginAudioProcessorEditor> editor;
    ModernPresetSelectorWrapper* wrapper = nullptr;
    const auto display = hasDisplay();
    double largestStall = 0;

    const auto openEditor = [&]
    {
        editor = std::make_unique<GuipluginAudioProcessorEditor> (processor);
        wrapper = editor->getPresetBrowser();
    };
    const auto closeEditor = [&]
    {
        if (editor != nullptr)
            processor.editorBeingDeleted (editor.get());
        editor.reset();
    };

    std::printf ("| action | median ms | longest ms | longest ms of its own processor time | walks per action (most) | file-system calls (median) |\n"
                 "|---|---|---|---|---|---|\n");

    const auto run = [&] (const char* what, const std::function<void (int)>& before, const std::function<void (int)>& action)
    {
        std::vector<double> times;
        std::vector<double> calls;
        double longestCpu = 0;
        int mostWalks = 0;

        for (int i = 0; i < repeat; ++i)
        {
            pump (200);
            before (i);
            const auto m = measure ([&] { action (i); });
            times.push_back (m.ms);
            longestCpu = std::max (longestCpu, m.cpuMs);
            calls.push_back ((double) m.calls);
            mostWalks = std::max (mostWalks, m.walks);
        }

        const auto longest = *std::max_element (times.begin(), times.end());
        largestStall = std::max (largestStall, longest);
        std::printf ("| %s | %.2f | %.2f | %.2f | %d | %.0f |\n", what, median (times), longest, longestCpu, mostWalks, median (calls));
    };

    const auto nothing = [] (int) {};

    openEditor(); // the first one loads the fonts and pictures: not counted
    run ("open the editor (the browser walks once)", [&] (int) { closeEditor(); }, [&] (int) { openEditor(); });

    if (display)
    {
        editor->setTopLeftPosition (50, 50);
        editor->addToDesktop (juce::ComponentPeer::windowIsTemporary);
        editor->setVisible (true);
        pump (50);
    }

    auto& library = wrapper->getLibrary();
    const auto preset = [&library] (int index) { return library.getListing().getPresets()[(size_t) index]; };

    if (display)
    {
        auto& selector = wrapper->getSelector();

        // Opening the menu: the browser checks the folder, fills the category menu and the current
        // category's list, places both windows and paints them.
        const auto openMenu = [&] (int)
        {
            selector.showMenu();
            pump (1); // the posted expansion and focus steps
            auto& menu = *selector.getMenu();
            juce::ignoreUnused (menu.createComponentSnapshot (menu.getLocalBounds()),
                                menu.subMenu->createComponentSnapshot (menu.subMenu->getLocalBounds()));
        };
        const auto closeMenu = [&] (int) { selector.hideMenu(); };

        wrapper->loadPresetFromBrowser (preset (library.getListing().size() / 2)); // a current preset half way down the listing
        run ("open the menu, folder unchanged (filled, placed, painted)", closeMenu, openMenu);
        if (std::getenv ("PROFILE_MENU") != nullptr)
            for (int i = 0; i < 300; ++i) { openMenu (0); closeMenu (0); }
        run ("open the menu after another instance saved a preset", [&] (int i)
        {
            selector.hideMenu();
            std::ofstream (folder.getChildFile ("Category 050/Another " + juce::String (i) + ".rcp").getFullPathName().toStdString()) << "<Lumidor/>";
        }, openMenu);

        run ("heart of a preset in the menu's list (rescan, list refilled)", [&] (int) {}, [&] (int)
        {
            auto& menu = *selector.getMenu();
            menu.subMenu->onHeartClicked (menu.subMenu->getItems()[7]);
        });
        run ("pick a preset in the menu", [&] (int) { if (! selector.isMenuOpen()) openMenu (0); },
             [&] (int i) { selector.getMenu()->subMenu->onItemSelected (selector.getMenu()->subMenu->getItems()[(size_t) i % 50]); });
        selector.hideMenu();
    }
    else
    {
        std::printf ("| opening the menu, its hearts and picks | skipped: no display (run under xvfb-run) | | | | |\n");
    }

    run ("next preset (>, with its undo step)", nothing, [&] (int) { editor->loadNextPreset(); });
    run ("previous preset (<, with its undo step)", nothing, [&] (int) { editor->loadPreviousPreset(); });
    run ("heart in the preset bar", nothing, [&] (int) { editor->toggleCurrentFavorite(); });
    run ("save a new preset (+, confirmed)", nothing, [&] (int i)
    {
        PresetActions::saveUserPreset (store, "Bench " + juce::String (i), false);
        wrapper->refresh();
    });

    juce::File toDelete;
    run ("open the delete dialog (-)", nothing, [&] (int)
    {
        wrapper->refresh();
        toDelete = wrapper->getCurrentPresetFile();
    });
    run ("delete, confirmed", [&] (int i)
    {
        PresetActions::saveUserPreset (store, "To Delete " + juce::String (i), false);
        wrapper->refresh();
        pump (200);
        toDelete = wrapper->getCurrentPresetFile();
    }, [&] (int)
    {
        PresetActions::deletePreset (store, toDelete);
        wrapper->refresh();
    });

    pump (600); // the poll notices the name the delete cleared
    const auto ticks = measure ([&] { pump (2100); });
    std::printf ("| four poll ticks, nothing changed (2.1 s of message loop) | - | - | - | %d | %ld |\n", ticks.walks, ticks.calls);

    const auto changed = measure ([&]
    {
        processor.apvts->state.setProperty (store.currentPresetId, "Preset 007", nullptr);
        pump (600);
    });
    std::printf ("| a poll tick after a host restored another preset name | - | - | - | %d | %ld |\n", changed.walks, changed.calls);

    std::printf ("\nlargest message-thread stall of one action: %.2f ms (wall time: includes what other processes took)%s\n", largestStall,
                 display ? "" : " (no display: the menu's windows were not opened)");

    closeEditor();
    return 0;
}
