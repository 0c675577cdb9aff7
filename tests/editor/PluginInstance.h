#pragma once

#include "EditorTestSupport.h"

#include <memory>

/** One plug-in instance as a host has it: a processor and its editor in a window of its own at a
    screen position. Several share the presets folder of the test's home. */
struct PluginInstance
{
    explicit PluginInstance (juce::Point<int> screenPosition = { 100, 100 })
    {
        juce::Desktop::setMousePosition ({ 1, 1 }); // away from where the window appears
        editor = std::make_unique<GuipluginAudioProcessorEditor> (*processor);
        window = std::make_unique<DesktopTest::ScopedWindow> (*editor, screenPosition);
    }

    ~PluginInstance()
    {
        window.reset();
        processor->editorBeingDeleted (editor.get());
        editor.reset();
    }

    HeartFavButton& heart() { return EditorTestAccess::heart (*editor); }
    ModernPresetSelector& selector() { return EditorTestAccess::presetBrowser (*editor).getSelector(); }
    juce::AlertWindow* dialog() { return EditorTestAccess::presetDialog (*editor); }

    /** The open dialog's message (the window describes itself as "title. message"), or "". */
    juce::String message()
    {
        auto* open = dialog();
        return open != nullptr ? open->getDescription().fromFirstOccurrenceOf (open->getName() + ". ", false, false) : juce::String();
    }

    /** A click on one of the editor's controls ("heartButton", "nextPresetButton", ...). */
    void click (const char* control)
    {
        auto& c = EditorTestAccess::control (*editor, control);
        DesktopTest::click (*editor, c.getBoundsInParent().toFloat().getCentre());
        DesktopTest::pumpMessages (30);
    }

    /** Opens the preset menu as the user does. */
    void openMenu()
    {
        DesktopTest::click (selector(), { 20.0f, 10.0f });
        DesktopTest::pumpMessages (60);
    }

    std::unique_ptr<GuipluginAudioProcessor> processor = std::make_unique<GuipluginAudioProcessor>();
    std::unique_ptr<GuipluginAudioProcessorEditor> editor;
    std::unique_ptr<DesktopTest::ScopedWindow> window;
};
