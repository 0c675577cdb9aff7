#include "PresetDialog.h"

PresetDialog::PresetDialog (juce::LookAndFeel& lookAndFeelToUse)
    : lookAndFeel (lookAndFeelToUse)
{
}

PresetDialog::~PresetDialog()
{
    close();
}

std::unique_ptr<juce::AlertWindow> PresetDialog::createWindow (const juce::String& title, const juce::String& message,
                                                               std::initializer_list<std::pair<const char*, int>> buttons)
{
    auto alert = std::make_unique<juce::AlertWindow> (title, message, juce::MessageBoxIconType::NoIcon, nullptr);

    for (const auto& [text, result] : buttons)
        alert->addButton (text, result, juce::KeyPress(), juce::KeyPress());

    return alert;
}

void PresetDialog::show (std::unique_ptr<juce::AlertWindow> newWindow, Callback onResult)
{
    close();

    if (newWindow == nullptr)
        return;

    window = std::move (newWindow);
    window->setLookAndFeel (&lookAndFeel);

    auto* shown = window.get();
    window->enterModalState (true, juce::ModalCallbackFunction::create (
        [self = juce::WeakReference<PresetDialog> (this), shown, onResult] (int result)
        {
            // Gone with the editor, or replaced by another dialog meanwhile: nothing to do.
            if (self == nullptr || self->window.get() != shown)
                return;

            // Taken out first: the callback may open the next dialog.
            auto finished = std::move (self->window);

            if (onResult != nullptr)
                onResult (result, *finished);

            finished->setLookAndFeel (nullptr);
        }), false);
}

void PresetDialog::showMessage (const juce::String& title, const juce::String& message)
{
    show (createWindow (title, message, { { "OK", 0 } }), nullptr);
}

void PresetDialog::close()
{
    if (window == nullptr)
        return;

    auto closing = std::move (window);
    closing->setLookAndFeel (nullptr);
    // Destroying a modal window ends its modal state; the callback that follows finds no window.
}
