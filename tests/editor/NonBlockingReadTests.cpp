// A preset file or the favourites file that becomes a pipe at the moment it is opened, after any
// check of what it is: the message thread must never wait for a writer that never comes.
//
// This program replaces the C library's open() (for its own process only) with one that, while a
// path is armed, swaps that file for a pipe just before opening it; a watchdog gives a reader
// stuck on the pipe a writer after two seconds, so code that waits fails the test instead of
// hanging it.

#include "PluginInstance.h"

#include "PresetTestSupport.h"
#include "presets/PresetLocations.h"

#include <atomic>
#include <cstdarg>
#include <cstring>
#include <thread>

#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace PresetTestSupport;

namespace SwapOnOpen
{
    using OpenFunction = int (*) (const char*, int, ...);

    OpenFunction next (const char* name)
    {
        return reinterpret_cast<OpenFunction> (::dlsym (RTLD_NEXT, name));
    }

    std::string armedPath;              // written only while nothing is armed
    std::atomic<bool> armed { false };
    std::atomic<bool> swapPending { false };
    std::atomic<int> opensUnderWay { 0 };

    int open (OpenFunction real, const char* path, int flags, mode_t mode)
    {
        if (! armed || path == nullptr || armedPath != path)
            return real (path, flags, mode);

        if (swapPending.exchange (false))
        {
            ::unlink (path);
            ::mkfifo (path, 0644);
        }

        ++opensUnderWay;
        const auto fd = real (path, flags, mode);
        --opensUnderWay;
        return fd;
    }

    mode_t modeArgument (int flags, va_list args)
    {
        return (flags & O_CREAT) != 0 || (flags & O_TMPFILE) == O_TMPFILE ? static_cast<mode_t> (va_arg (args, unsigned int)) : 0;
    }

    /** Arms a path for the life of the object, with a watchdog that lets a reader stuck on its
        pipe go (and records that it had to). */
    class Armed
    {
    public:
        explicit Armed (const juce::File& file)
        {
            armedPath = file.getFullPathName().toStdString();
            swapPending = true;
            armed = true;
            watchdog = std::thread ([this] { watch(); });
        }

        ~Armed()
        {
            stop = true;
            watchdog.join();
            armed = false;
        }

        std::atomic<bool> unblocked { false };

    private:
        void watch()
        {
            static const auto realOpen = next ("open");

            for (int ticksInsideOpen = 0; ! stop; std::this_thread::sleep_for (std::chrono::milliseconds (50)))
            {
                ticksInsideOpen = opensUnderWay > 0 ? ticksInsideOpen + 1 : 0;

                if (ticksInsideOpen < 40)
                    continue;

                // Two seconds inside one open: it waits for a writer. Be one, and go.
                if (const auto fd = realOpen (armedPath.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC); fd >= 0)
                {
                    ::close (fd);
                    unblocked = true;
                }

                ticksInsideOpen = 0;
            }
        }

        std::atomic<bool> stop { false };
        std::thread watchdog;
    };
}

extern "C" int open (const char* path, int flags, ...)
{
    static const auto real = SwapOnOpen::next ("open");
    va_list args;
    va_start (args, flags);
    const auto mode = SwapOnOpen::modeArgument (flags, args);
    va_end (args);
    return SwapOnOpen::open (real, path, flags, mode);
}

// The same function under its large-file name (one and the same in the 64-bit C library).
extern "C" int open64 (const char* path, int flags, ...) __attribute__ ((alias ("open")));

namespace
{
    bool isPipe (const juce::File& file)
    {
        struct stat info;
        return ::lstat (file.getFullPathName().toRawUTF8(), &info) == 0 && S_ISFIFO (info.st_mode);
    }

    /** A file becomes a pipe as a user action (or the plug-in's start) opens it. */
    struct PipeRow
    {
        const char* what;
        const char* file;      // in the presets folder
        const char* action;    // "start", "next", "menu" or "heart"
        const char* dialog;    // the dialog's title after the action, or "" for none
    };

    void PrintTo (const PipeRow& row, std::ostream* os) { *os << row.what; }

    class PipeInPlace : public ::testing::TestWithParam<PipeRow>
    {
    protected:
        void SetUp() override
        {
            if (! DesktopTest::hasDisplay())
                GTEST_SKIP() << "needs a display (the tests run under xvfb-run)";
        }

        ScopedTestHome home;
        const juce::File folder { PresetLocations::getPresetsFolder() };
    };
}

TEST_P (PipeInPlace, IsRefusedWithoutWaiting)
{
    const auto& row = GetParam();
    const auto target = folder.getChildFile (row.file);
    writeBytes (folder.getChildFile ("Favorites.txt"), "Default.rcp\r\n");
    writeBytes (folder.getChildFile ("Z.rcp"), presetText ("Z", false, "40.0"));

    std::unique_ptr<PluginInstance> instance;
    if (std::strcmp (row.action, "start") != 0)
        instance = std::make_unique<PluginInstance>();

    // Another instance changed the favourites: the file differs from what was read.
    writeBytes (folder.getChildFile ("Favorites.txt"), "Default.rcp\r\nZ.rcp\r\n");

    bool waited = false;
    {
        SwapOnOpen::Armed armed (target);

        if (std::strcmp (row.action, "start") == 0)
            instance = std::make_unique<PluginInstance>();
        else if (std::strcmp (row.action, "next") == 0)
            instance->click ("nextPresetButton");
        else if (std::strcmp (row.action, "menu") == 0)
            instance->openMenu();
        else
            instance->click ("heartButton");

        waited = armed.unblocked;
    }

    EXPECT_FALSE (waited) << "the message thread waited on the pipe";
    EXPECT_TRUE (isPipe (target)) << "not opened, or written over";

    if (*row.dialog != 0)
    {
        ASSERT_NE (instance->dialog(), nullptr);
        EXPECT_EQ (instance->dialog()->getName(), row.dialog);
        EXPECT_TRUE (instance->message().contains ("could not be read")) << instance->message();
    }
    else
    {
        EXPECT_EQ (instance->dialog(), nullptr) << instance->message();
    }
}

INSTANTIATE_TEST_SUITE_P (Rows, PipeInPlace, ::testing::ValuesIn (std::vector<PipeRow> {
    { "the favourites, read as the plug-in starts", "Favorites.txt", "start", "" },
    { "the favourites, read again as the menu opens", "Favorites.txt", "menu", "" },
    { "the favourites, read again by the heart", "Favorites.txt", "heart", "Favorites" },
    { "a preset, loaded by the next-preset button", "Z.rcp", "next", "Load Preset" },
}), [] (const ::testing::TestParamInfo<PipeRow>& row) { return "row" + std::to_string (row.index); });
