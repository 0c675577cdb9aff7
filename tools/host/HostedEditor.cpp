// The framework's X11 connection is needed to let its events settle (see settleWindowSystem).
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#include "HostedEditor.h"

#include "Lv2Host.h"
#include "PluginHost.h"

#include <chrono>
#include <cmath>
#include <iterator>
#include <poll.h>

namespace juce
{
    // The framework's own step of an application's message loop (it sleeps until something is due).
    bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
}

namespace LumidorHost
{

AudioThread::AudioThread (Process p, double rate, int size, Levels l)
    : process (std::move (p)), sampleRate (rate), blockSize (size), levels (l)
{
    // Started last, when every member is set; the thread uses `this`, which stays valid because
    // the destructor joins it.
    thread = std::thread ([this] { run(); });
}

AudioThread::~AudioThread()
{
    // `stopping` is read once per block, so the destructor can wait up to one block's processing
    // plus one period.
    stopping = true;
    thread.join();
}

void AudioThread::run()
{
    juce::AudioBuffer<float> buffer (2, blockSize);

    // 512 samples at 48000 Hz give about 10.7 ms per block.
    const auto period = std::chrono::duration<double> (blockSize / sampleRate);
    // `due` advances by a fixed period from this start rather than from the time of each wake-up,
    // so the time spent in process does not add up as drift; a late block makes sleep_until return
    // at once and the thread catches up.
    auto due = std::chrono::steady_clock::now();
    const double step = 2.0 * juce::MathConstants<double>::pi * 220.0 / sampleRate;
    // At 48000 Hz one level lasts 4320 samples, so the six levels repeat every 540 ms.
    const auto samplesPerLevel = (juce::int64) (0.09 * sampleRate);
    const float movingLevels[] { 0.01f, 0.7f, 0.1f, 0.35f, 0.02f, 0.5f };
    juce::int64 position = 0;

    while (! stopping)
    {
        for (int i = 0; i < blockSize; ++i, ++position)
        {
            // 0.25 is the steady -12 dBFS; the moving levels run from 0.01 (-40 dBFS) to 0.7 (-3
            // dBFS).
            const float level = levels == Levels::steady ? 0.25f
                                                         : movingLevels[(position / samplesPerLevel) % (juce::int64) std::size (movingLevels)];
            // Wrapping the position each second keeps the sine's argument small; at an integral
            // rate one second holds exactly 220 cycles, so the wrap causes no jump.
            const float sample = level * (float) std::sin (step * (double) (position % (juce::int64) sampleRate));
            buffer.setSample (0, i, sample);
            buffer.setSample (1, i, sample);
        }

        process (buffer);
        ++blocks;

        due += std::chrono::duration_cast<std::chrono::steady_clock::duration> (period);
        std::this_thread::sleep_until (due);
    }
}

//==============================================================================
HostedPlugin::HostedPlugin (double rate, int size) : sampleRate (rate), blockSize (size) {}

HostedPlugin::~HostedPlugin()
{
    // The derived classes' process and plug-in members are gone by the time this runs, so a
    // still-running audio thread would call into destroyed objects.
    jassert (audio == nullptr); // derived classes stop the audio before their plug-in goes
}

void HostedPlugin::startAudio (AudioThread::Levels levels)
{
    // The old thread is stopped and joined before the new one starts, so process is never called
    // from two threads at once.
    audio.reset();
    audio = std::make_unique<AudioThread> ([this] (juce::AudioBuffer<float>& b) { process (b); }, sampleRate, blockSize, levels);
}

void HostedPlugin::stopAudio()
{
    // Destroying the AudioThread joins it, so no process call is running or follows once this
    // returns.
    audio.reset();
}

void HostedPlugin::runUiLoop (int milliseconds)
{
    struct Ticker : juce::Timer
    {
        // 16 ms gives the roughly 60 idle calls a second.
        explicit Ticker (HostedPlugin& p) : plugin (p) { startTimer (16); }
        ~Ticker() override { stopTimer(); }
        void timerCallback() override { plugin.idleEditors(); }
        HostedPlugin& plugin;
    } ticker (*this); // also wakes the loop for its end

    // Negative durations count as zero.
    const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) juce::jmax (0, milliseconds);
    // Each step with false sleeps until something is due; the ticker guarantees a wake-up at least
    // every 16 ms, so the end time is checked again.
    while (juce::Time::getMillisecondCounter() < end)
        juce::dispatchNextMessageOnSystemQueue (false);
}

//==============================================================================
namespace
{
    bool windowSystemHasEventsWaiting()
    {
       #if JUCE_LINUX || JUCE_BSD
        auto* x = juce::X11Symbols::getInstance();
        auto* display = juce::XWindowSystem::getInstance()->getDisplay();
        // Without a display there are no window-system events to wait for.
        if (display == nullptr)
            return false;

        // A round trip on a connection of our own lets the server deliver what it has so far.
        static ::Display* const ownConnection = x->xOpenDisplay (nullptr);
        // Opened once and kept for the process; when it cannot be opened only the poll below is
        // done.
        if (ownConnection != nullptr)
            x->xSync (ownConnection, False);

        // Waiting on the framework's socket: the framework reads them on its next pass. (Events
        // that other calls have already pulled into its queue wait for the next data on the
        // socket however long the loop runs; they are left alone: once the editor is gone nothing
        // posts for them any more.)
        pollfd socket { x->xConnectionNumber (display), POLLIN, 0 };
        // A zero timeout makes this a check that never blocks.
        return poll (&socket, 1, 0) > 0 && (socket.revents & POLLIN) != 0;
       #else
        return false;
       #endif
    }

    /** Runs every message queued so far (a marker posted last runs after all of them). */
    bool runQueuedMessages (juce::uint32 deadline)
    {
        // Shared so the lambda stays valid if the deadline passes before it runs and this function
        // returns first.
        auto markerRan = std::make_shared<bool> (false);
        juce::MessageManager::callAsync ([markerRan] { *markerRan = true; });
        // Gives up at the deadline; false then tells the caller the queue was not drained.
        while (! *markerRan && juce::Time::getMillisecondCounter() < deadline)
            juce::MessageManager::getInstance()->runDispatchLoopUntil (1);
        return *markerRan;
    }
}

void settleWindowSystem (int timeoutMs)
{
    const auto deadline = juce::Time::getMillisecondCounter() + (juce::uint32) timeoutMs;

    // Drain the queue, and repeat while the X socket has new data; it ends when the socket is
    // quiet after a drain or when a drain times out, in which case nothing more is done.
    while (runQueuedMessages (deadline))
    {
        if (! windowSystemHasEventsWaiting())
        {
            // Once more: calls posted by events handled alongside the last marker run too.
            runQueuedMessages (deadline);
            return;
        }
    }
}

//==============================================================================
namespace
{
    /** Through the framework's hosting (VST3). */
    class FrameworkHostedPlugin : public HostedPlugin
    {
    public:
        FrameworkHostedPlugin (std::unique_ptr<juce::AudioPluginInstance> p, double rate, int size)
            : HostedPlugin (rate, size), plugin (std::move (p)) {}

        // Stops the audio thread before `plugin` is destroyed, which the base class's destructor
        // checks.
        ~FrameworkHostedPlugin() override { stopAudio(); }

        std::unique_ptr<EditorWindow> openEditor (juce::Point<int> screenPosition) override;

    private:
        void process (juce::AudioBuffer<float>& buffer) override
        {
            juce::MidiBuffer midi;
            // An empty MIDI buffer for each block: the plug-in gets no MIDI.
            plugin->processBlock (buffer, midi);
        }

        std::unique_ptr<juce::AudioPluginInstance> plugin;
    };

    class FrameworkEditorWindow : public EditorWindow,
                                  private juce::ComponentListener
    {
    public:
        FrameworkEditorWindow (juce::AudioPluginInstance& p, std::unique_ptr<juce::AudioProcessorEditor> e,
                               juce::Point<int> screenPosition)
            : plugin (p), editor (std::move (e))
        {
            window.setTopLeftPosition (screenPosition);
            // A window is never given a zero size, even by an editor that has none yet.
            window.setSize (juce::jmax (1, editor->getWidth()), juce::jmax (1, editor->getHeight()));
            window.addAndMakeVisible (*editor);
            // The listener makes the window follow the editor's later size changes.
            editor->addComponentListener (this);
            window.addToDesktop (juce::ComponentPeer::windowHasTitleBar | juce::ComponentPeer::windowIsResizable);
            window.setVisible (true);
        }

        ~FrameworkEditorWindow() override
        {
            // Per the header: pending size-change calls of the framework must run while the editor
            // still exists.
            settleWindowSystem();
            editor->removeComponentListener (this);
            // The processor is told before the editor is deleted, so it drops its pointer to it.
            plugin.editorBeingDeleted (editor.get());
            editor.reset();
            // The window goes from the desktop only after the editor in it is deleted.
            window.removeFromDesktop();
        }

        juce::Rectangle<int> getEditorScreenBounds() const override { return editor->getScreenBounds(); }
        void setEditorSize (int width, int height) override { editor->setSize (width, height); }

    private:
        void componentMovedOrResized (juce::Component& c, bool, bool wasResized) override
        {
            if (wasResized)
                window.setSize (juce::jmax (1, c.getWidth()), juce::jmax (1, c.getHeight()));
        }

        /** The host's window: black behind the editor. */
        struct Window : juce::Component
        {
            void paint (juce::Graphics& g) override { g.fillAll (juce::Colours::black); }
        };

        juce::AudioPluginInstance& plugin;
        Window window;
        std::unique_ptr<juce::AudioProcessorEditor> editor;
    };

    std::unique_ptr<EditorWindow> FrameworkHostedPlugin::openEditor (juce::Point<int> screenPosition)
    {
        // Ownership of the editor is taken here and handed to the window.
        std::unique_ptr<juce::AudioProcessorEditor> editor (plugin->createEditorIfNeeded());
        if (editor == nullptr)
            return nullptr;
        return std::make_unique<FrameworkEditorWindow> (*plugin, std::move (editor), screenPosition);
    }

    //==============================================================================
    /** Through our lilv host (LV2). */
    class Lv2HostedPlugin : public HostedPlugin
    {
    public:
        Lv2HostedPlugin (const juce::File& bundle, double rate, int size)
            : HostedPlugin (rate, size),
              plugin (bundle.getFullPathName().toStdString(), rate, (uint32_t) size)
        {
        }

        ~Lv2HostedPlugin() override { stopAudio(); }

        std::unique_ptr<EditorWindow> openEditor (juce::Point<int> screenPosition) override;

        // Raw pointers to the UIs of open editors, each added and removed by its Lv2EditorWindow's
        // constructor and destructor.
        juce::Array<Lv2Host::UiWindow*> openUis;

    private:
        // LV2 UIs do their message-thread work in the host's idle calls.
        void idleEditors() override
        {
            for (auto* ui : openUis)
                ui->idle();
        }

        void process (juce::AudioBuffer<float>& buffer) override
        {
            // The buffer's two channels go in as input and come back holding the output.
            plugin.run (buffer.getArrayOfReadPointers(), buffer.getArrayOfWritePointers(), (uint32_t) buffer.getNumSamples());
        }

        Lv2Host::Plugin plugin;

        friend class Lv2EditorWindow;
    };

    class Lv2EditorWindow : public EditorWindow
    {
    public:
        Lv2EditorWindow (Lv2HostedPlugin& p, juce::Point<int> screenPosition)
            : owner (p), ui (p.plugin, screenPosition.x, screenPosition.y)
        {
            // From here on the UI gets idle calls from runUiLoop, until the destructor removes it.
            owner.openUis.add (&ui);
        }

        ~Lv2EditorWindow() override { owner.openUis.removeFirstMatchingValue (&ui); }

        juce::Rectangle<int> getEditorScreenBounds() const override
        {
            return { ui.getX(), ui.getY(), ui.getWidth(), ui.getHeight() };
        }

        void setEditorSize (int width, int height) override { ui.setSize (width, height); }

    private:
        Lv2HostedPlugin& owner;
        Lv2Host::UiWindow ui;
    };

    std::unique_ptr<EditorWindow> Lv2HostedPlugin::openEditor (juce::Point<int> screenPosition)
    {
        // UiWindow's constructor throws on failure, so this gives no nullptr.
        return std::make_unique<Lv2EditorWindow> (*this, screenPosition);
    }
}

std::unique_ptr<HostedPlugin> HostedPlugin::load (const juce::File& bundle, double rate, int size, juce::String& error)
{
    try
    {
        // Only the LV2 path throws (from Lv2Host's constructors); the VST3 path reports failures
        // through `error` instead.
        if (bundle.getFileName().endsWithIgnoreCase (".lv2"))
            return std::make_unique<Lv2HostedPlugin> (bundle, rate, size);
    }
    catch (const std::exception& e)
    {
        error = e.what();
        return nullptr;
    }

    // Anything not named .lv2 is handed to the framework's loading.
    auto plugin = loadPlugin (bundle, rate, size, error);
    if (plugin == nullptr)
        return nullptr;
    return std::make_unique<FrameworkHostedPlugin> (std::move (plugin), rate, size);
}

} // namespace LumidorHost
