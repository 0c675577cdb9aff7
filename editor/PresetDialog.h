#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

/** The preset bar's dialogs: one alert window at a time, shown asynchronously (no nested event
    loop: a host may close the editor while a dialog is open), drawn with the given look-and-feel
    while it shows. The window belongs to this object: closing it (or destroying this object,
    with the editor) takes the look-and-feel off the window first, and a result callback never
    runs once this object is gone.

    The keyboard never answers a dialog: its buttons take no keyboard focus and only the pointer
    presses them; Return does not confirm; Escape closes it with 0. A dialog with a text field
    opens with the focus in it and its text selected. */
class PresetDialog
{
public:
    explicit PresetDialog (juce::LookAndFeel& lookAndFeelToUse);
    ~PresetDialog();

    /** Called with the button's result (0 for Escape or a window closed without an answer) and
        the window, which is still there during the call. */
    using Callback = std::function<void (int result, juce::AlertWindow&)>;

    /** Shows the window and returns at once; any dialog still open is closed first, unanswered. */
    void show (std::unique_ptr<juce::AlertWindow> window, Callback onResult);

    /** A message with one "OK" button. */
    void showMessage (const juce::String& title, const juce::String& message);

    /** Closes an open dialog without an answer: its callback does not run. */
    void close();

    /** The open dialog's window, or nullptr. */
    juce::AlertWindow* getWindow() const noexcept { return window.get(); }

    /** A dialog window in the preset bar's style: no icon, no associated component, and the
        buttons given as (text, result) without shortcut keys; of the keys it answers Escape only
        (with 0), also when it has a single button. */
    static std::unique_ptr<juce::AlertWindow> createWindow (const juce::String& title, const juce::String& message,
                                                            std::initializer_list<std::pair<const char*, int>> buttons);

private:
    juce::LookAndFeel& lookAndFeel;
    std::unique_ptr<juce::AlertWindow> window;

    JUCE_DECLARE_WEAK_REFERENCEABLE (PresetDialog)
    JUCE_DECLARE_NON_COPYABLE (PresetDialog)
};
