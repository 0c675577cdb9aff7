#include "PresetDialog.h"

namespace
{
    /** The framework's alert window presses its only button on Return; this one answers no key
        but Escape, which closes it with 0. */
    class KeyProofAlertWindow : public juce::AlertWindow
    {
    public:
        using juce::AlertWindow::AlertWindow;

        bool keyPressed (const juce::KeyPress& key) override
        {
            if (! key.isKeyCode (juce::KeyPress::escapeKey))
                return false;

            exitModalState (0);
            return true;
        }
    };

    /** The buttons answer the pointer only: none takes the keyboard focus, so none clicks on
        Return or Space. The focus goes to the text field where there is one (typing goes there,
        its text selected), otherwise to the window itself, where Escape reaches it. */
    void keepKeysFromTheButtons (juce::AlertWindow& window)
    {
        bool hasTextField = false;

        for (auto* child : window.getChildren())
        {
            if (auto* button = dynamic_cast<juce::Button*> (child))
            {
                button->setWantsKeyboardFocus (false);
                button->setMouseClickGrabsKeyboardFocus (false);
            }

            hasTextField = hasTextField || dynamic_cast<juce::TextEditor*> (child) != nullptr;
        }

        window.setWantsKeyboardFocus (! hasTextField);
    }
}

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
    auto alert = std::make_unique<KeyProofAlertWindow> (title, message, juce::MessageBoxIconType::NoIcon, nullptr);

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
    window->setLookAndFeel (&lookAndFeel); // lays the window out again
    keepKeysFromTheButtons (*window);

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
