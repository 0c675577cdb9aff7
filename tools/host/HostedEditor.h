#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <functional>
#include <memory>
#include <thread>

/** A built plug-in bundle played and shown the way hosts do it: audio from a thread of its own at
    the pace of a sound card, the plug-in's editor in a top-level window of the host's on the
    display, the host's UI loop driving it. VST3 bundles are hosted through the framework's
    hosting code; LV2 bundles through our lilv host (Lv2Host.h), as LV2 hosts show X11 UIs (the
    framework's LV2 UI hosting posts calls on objects that may be gone, see settleWindowSystem). */
namespace LumidorHost
{
    /** Feeds a stereo process function blocks from a thread of its own, one block per block
        period (as a sound card's callback would), until destroyed. Steady: a 220 Hz tone at a
        constant -12 dBFS, so meters settle; moving: the tone's level steps between -40 and
        -3 dBFS every 90 ms, so meters and the gain-reduction needle keep moving. */
    class AudioThread
    {
    public:
        enum class Levels { steady, moving };
        using Process = std::function<void (juce::AudioBuffer<float>&)>;

        AudioThread (Process, double sampleRate, int blockSize, Levels);
        ~AudioThread();

        int getBlocksProcessed() const noexcept { return blocks.load(); }

    private:
        void run();

        const Process process;
        const double sampleRate;
        const int blockSize;
        const Levels levels;
        std::atomic<bool> stopping { false };
        std::atomic<int> blocks { 0 };
        std::thread thread;
    };

    /** The plug-in's editor in a top-level window of the host's at a fixed screen position; the
        window follows the editor's size. Closing (destroying) it deletes the editor as hosts do. */
    class EditorWindow
    {
    public:
        virtual ~EditorWindow() = default;

        /** Where the editor is on the screen. */
        virtual juce::Rectangle<int> getEditorScreenBounds() const = 0;

        /** Asks for a new editor size, as a host resizing its window does; the editor may adjust it. */
        virtual void setEditorSize (int width, int height) = 0;
    };

    class HostedPlugin
    {
    public:
        /** Loads the plug-in of a VST3 bundle or an LV2 bundle folder, prepared for stereo at this
            rate and block size; nullptr and an error when it cannot. */
        static std::unique_ptr<HostedPlugin> load (const juce::File& bundle, double sampleRate, int blockSize,
                                                   juce::String& error);

        virtual ~HostedPlugin();

        void startAudio (AudioThread::Levels);
        void stopAudio();
        int getBlocksProcessed() const noexcept { return audio != nullptr ? audio->getBlocksProcessed() : 0; }

        /** Opens the editor; nullptr if the plug-in has none. Close it (destroy it) before the
            plug-in goes. */
        virtual std::unique_ptr<EditorWindow> openEditor (juce::Point<int> screenPosition) = 0;

        /** Runs the host's UI loop for a while, as an application's loop runs: it sleeps until
            a message, a window-system event or a timer is due, and calls the open editors' idle
            functions 60 times a second. */
        void runUiLoop (int milliseconds);

    protected:
        HostedPlugin (double sampleRate, int blockSize);
        virtual void process (juce::AudioBuffer<float>&) = 0;
        virtual void idleEditors() {}

        const double sampleRate;
        const int blockSize;

    private:
        std::unique_ptr<AudioThread> audio;
    };

    /** Runs the message loop until everything the window system has told the framework so far,
        and everything that posted, has been handled (at most `timeoutMs`). A host built on the
        framework must do this before deleting an embedded editor: the framework's XEmbed host
        posts a call on itself, unguarded, for each size change of the embedded window, and that
        call must not run after the editor is gone. */
    void settleWindowSystem (int timeoutMs = 2000);
}
