#pragma once

// An LV2 host of our own on Debian's lilv, the way LV2 hosts (jalv, Ardour, Carla) load a
// plug-in and show its X11 user interface: the plug-in's UI creates its window inside a window of
// the host's and is driven by the host's idle calls. Plain C++, no framework; errors throw
// std::runtime_error.

#include "Lv2Support.h"

#include <lilv/lilv.h>
#include <lv2/options/options.h>
#include <lv2/ui/ui.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Lv2Host
{
    /** One instance of the plug-in in an LV2 bundle folder, instantiated with the features LV2
        hosts offer (urid map and unmap, options, bounded block length), stereo audio connected,
        activated and ready to run from an audio thread. */
    class Plugin
    {
    public:
        Plugin (const std::string& bundleFolder, double sampleRate, uint32_t maxBlockSize);
        ~Plugin();

        Plugin (const Plugin&) = delete;
        Plugin& operator= (const Plugin&) = delete;

        /** Processes up to the maximum block size of two channels in and two out. */
        void run (const float* const* input, float* const* output, uint32_t numFrames);

        const std::string& getUri() const noexcept { return uri; }

    private:
        friend class UiWindow;

        LilvWorld* world = nullptr;
        const LilvPlugin* plugin = nullptr;
        LilvInstance* instance = nullptr;
        std::string uri;
        uint32_t maxBlock = 0;

        Lv2Support::UridTable urids;
        std::unique_ptr<Lv2Support::InstanceFeatures> features;

        std::vector<std::vector<float>> audio;
        std::vector<float*> audioIn, audioOut;
        std::vector<float> controls;
        std::vector<std::unique_ptr<Lv2Support::AtomBuffer>> atomIn, atomOut;
        LV2_URID sequenceType = 0, chunkType = 0;
    };

    /** The plug-in's X11 UI in a top-level window of the host's at a fixed screen position, the
        host's window following the size the UI asks for. Message-thread work of the UI happens
        in `idle`, which the host's loop calls regularly (every 10 to 30 ms). */
    class UiWindow
    {
    public:
        UiWindow (Plugin&, int screenX, int screenY);
        ~UiWindow();

        UiWindow (const UiWindow&) = delete;
        UiWindow& operator= (const UiWindow&) = delete;

        void idle();

        /** Resizes the host's window and tells the UI, as a host does when its window is resized. */
        void setSize (int width, int height);

        int getX() const noexcept { return x; }
        int getY() const noexcept { return y; }
        int getWidth() const noexcept { return width; }
        int getHeight() const noexcept { return height; }

    private:
        static int resizeRequested (LV2UI_Feature_Handle, int width, int height);
        void resizeWindow (int newWidth, int newHeight);

        Plugin& plugin;
        int x, y, width = 0, height = 0;
        unsigned long window = 0;
        void* module = nullptr;
        const LV2UI_Descriptor* descriptor = nullptr;
        LV2UI_Handle handle = nullptr;
        const LV2UI_Idle_Interface* idleInterface = nullptr;
        const LV2UI_Resize* uiResize = nullptr;
        LV2UI_Resize hostResize {};
        std::vector<LV2_Feature> features;
        std::vector<const LV2_Feature*> featureList;
    };
}
