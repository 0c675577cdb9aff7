// The Standalone app: the framework's standalone window, with settings that are read safely
// (StandaloneSettings) in place of the framework's properties file.
#include "StandaloneSettings.h"

#include <juce_audio_plugin_client/juce_audio_plugin_client.h>
#include <juce_audio_utils/juce_audio_utils.h>
#include <juce_gui_extra/juce_gui_extra.h>

#include <juce_audio_plugin_client/Standalone/juce_StandaloneFilterWindow.h>

namespace
{
    // The app's entry object, handed to the framework through juce_CreateApplication below; it
    // owns the settings and the standalone window.
    class LumidorStandaloneApp : public juce::JUCEApplication
    {
    public:
        const juce::String getApplicationName() override { return JucePlugin_Name; }
        const juce::String getApplicationVersion() override { return JucePlugin_VersionString; }
        bool moreThanOneInstanceAllowed() override { return true; }
        void anotherInstanceStarted (const juce::String&) override {}

        void initialise (const juce::String&) override
        {
            // The settings are made first because the window gets a pointer to them and reads them
            // as it is built.
            settings = std::make_unique<StandaloneSettings> (StandaloneSettings::getDefaultFile());

            const auto background = juce::LookAndFeel::getDefaultLookAndFeel()
                                        .findColour (juce::ResizableWindow::backgroundColourId);
            // false: the window does not take ownership of the settings, which stay in the app's
            // own unique_ptr.
            mainWindow = std::make_unique<juce::StandaloneFilterWindow> (getApplicationName(), background,
                                                                         settings.get(), false);
            mainWindow->setVisible (true);
        }

        void shutdown() override
        {
            // The window goes before the settings because it holds a pointer to them.
            mainWindow = nullptr;
            settings = nullptr;
        }

        void systemRequestedQuit() override
        {
            // The plug-in's state is written to the settings before any window is closed.
            if (mainWindow != nullptr)
                mainWindow->pluginHolder->savePluginState();

            // As the framework's own app does: modal windows are closed first.
            if (juce::ModalComponentManager::getInstance()->cancelAllModalComponents())
            {
                juce::Timer::callAfterDelay (100, []
                {
                    if (auto* app = juce::JUCEApplicationBase::getInstance())
                        app->systemRequestedQuit();
                });
            }
            else
            {
                quit();
            }
        }

    private:
        std::unique_ptr<StandaloneSettings> settings;
        std::unique_ptr<juce::StandaloneFilterWindow> mainWindow;
    };
}

juce::JUCEApplicationBase* juce_CreateApplication();
juce::JUCEApplicationBase* juce_CreateApplication() { return new LumidorStandaloneApp(); }
