#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include "AboutDialog.h"
#include "EditorSettings.h"
#include "EditorWidgets.h"
#include "FilmStripComponent.h"
#include "HeartFavButton.h"
#include "MeterComponent.h"
#include "PresetDialog.h"
#include "SliderPopupAttachment.h"
#include "engine/PluginProcessor.h"
#include "lookandfeel/ButtonLookAndFeels.h"
#include "lookandfeel/ComboAndAlertLookAndFeels.h"
#include "lookandfeel/KnobLookAndFeels.h"
#include "presets/ModernPresetSelectorWrapper.h"
#include "presets/ProcessorPresetManager.h"

#include <array>
#include <functional>
#include <memory>
#include <vector>

/** The plug-in's window. Every child is placed, and the panel behind them drawn, in a fixed
    design of 380 x 688 units; the whole design is scaled by one ratio, the window's width / 380,
    as a scale transform on each child, so widgets and look-and-feels only ever see design units.
    The ratio follows the resize corner (or the host) and is kept in the editor's settings file.

    Besides the controls bound to the parameters it keeps what only the window needs: the undo
    history and the two compare slots (lost when it closes), the bypass overlay, the status line
    and the value bubbles. Everything runs on the message thread. */
class GuipluginAudioProcessorEditor : public juce::AudioProcessorEditor,
                                      private juce::AudioProcessorParameter::Listener,
                                      private juce::Timer
{
public:
    explicit GuipluginAudioProcessorEditor (GuipluginAudioProcessor&);
    ~GuipluginAudioProcessorEditor() override;

    void paint (juce::Graphics&) override;
    void resized() override;
    void mouseDown (const juce::MouseEvent&) override;
    void paintOverChildren (juce::Graphics&) override;

    static constexpr int designWidth = 380, designHeight = 688;
    static constexpr int minWidth = 190, minHeight = 344, maxWidth = 570, maxHeight = 1032;
    static constexpr int maxUndoSteps = 15;

    /** The window's scale: its width / 380. */
    float getScale() const noexcept { return (float) getWidth() / (float) designWidth; }

    //==============================================================================
    // Undo and redo, A/B compare, bypass.

    /** Records an undo step: the reference snapshot (the state from just before the change) goes
        onto the undo stack, redo is emptied, and the current state becomes the reference. A
        change that left the state as it was records nothing. */
    void saveUndoState();

    /** Makes the current state the reference the next recorded step returns to. */
    void retakeReferenceSnapshot();

    void undo();
    void redo();
    void switchToStateA();
    void switchToStateB();
    void toggleBypass();

    bool canUndo() const noexcept { return ! undoStack.empty(); }
    bool canRedo() const noexcept { return ! redoStack.empty(); }

    //==============================================================================
    // Status line.

    /** Shows a control's description, or the sample rate for an empty text (only while the
        descriptions are switched on). */
    void updateTooltip (const juce::String& description);

    /** The idle status text for a sample rate: "SR: " and the rate in kHz ("44.1k", "48k",
        "88.2k", "50k", "384k"); empty while the rate is unknown (0). */
    static juce::String sampleRateStatusText (double sampleRate);

    /** Hears one described control's own mouse events and shows its description. */
    class TooltipMouseListener : public juce::MouseListener
    {
    public:
        TooltipMouseListener (GuipluginAudioProcessorEditor& editor, juce::Component& control, const juce::String& description);
        ~TooltipMouseListener() override;

        void mouseEnter (const juce::MouseEvent&) override;
        void mouseExit (const juce::MouseEvent&) override;

        GuipluginAudioProcessorEditor& editor;
        const juce::String description;

    private:
        juce::Component::SafePointer<juce::Component> control;
    };

    //==============================================================================
    // Preset bar (the handlers of the heart and the four buttons).

    /** Fills or empties the heart: whether the current preset is a favourite. */
    void updateHeartButton();
    void toggleCurrentFavorite();
    void loadPreviousPreset();
    void loadNextPreset();
    /** Asks for a name (initially the current preset's, or text) and saves into "User". */
    void showSavePresetDialog (const juce::String& text = {});
    void showDeletePresetDialog();

    /** The preset browser in the preset bar. */
    ModernPresetSelectorWrapper* getPresetBrowser() const noexcept { return presetSelectorWrapper.get(); }

    //==============================================================================
    // About box.

    void showAboutDialog();

private:
    friend struct EditorTestAccess;

    using SliderAttachment = juce::AudioProcessorValueTreeState::SliderAttachment;
    using ButtonAttachment = juce::AudioProcessorValueTreeState::ButtonAttachment;
    using ComboBoxAttachment = juce::AudioProcessorValueTreeState::ComboBoxAttachment;

    void setUpKnob (juce::Slider&, juce::LookAndFeel&, const juce::String& suffix);
    std::array<juce::Slider*, 8> knobs() const;
    void addDescriptions();
    void infoSwitchClicked();
    void updateUndoButtons();

    /** A state block with the preset file that was current with it: two presets can share the
        name the block holds, so putting the block back alone could not tell which one it was.
        The file is kept here only, never in the block, a preset file or the host's state. */
    struct Snapshot
    {
        juce::MemoryBlock state;
        ProcessorPresetManager::NamedFile presetFile;
    };

    Snapshot takeSnapshot() const;
    /** Restores the state and makes its preset file current again (while the state names it);
        the browser's label and the heart follow at once. */
    void putBackState (const Snapshot& snapshot);
    void switchToSlot (bool toA);
    void stepThroughHistory (std::vector<Snapshot>& from, std::vector<Snapshot>& to);
    void setBypass (bool shouldBeBypassed);
    /** The overlay shows the processor's flag, which only this editor changes. */
    bool isBypassed() const noexcept { return processorRef.bypassed.load(); }
    bool tooltipsEnabled() const { return infoButton.getToggleState(); }
    void placeAboutDialog();
    // The editor's one 33 ms timer looks at the needle and both meters (each repaints only what
    // changed), so an open window wakes the message thread 30 times a second, not once per display.
    void timerCallback() override;
    void stepPreset (int step);
    void savePreset (const juce::String& name, bool replaceExisting);
    bool isAboutDialogShowing() const noexcept { return aboutDialog != nullptr && aboutDialog->isVisible(); }
    void renderPanel (juce::Graphics&, int width, int height) const;
    void drawSidePanel (juce::Graphics&, int designX, float r, int height) const;

    // Undo steps are recorded for the user's own changes only. A change is the user's when the
    // user put a hand on the control (a press or a key on a switch or the box, a knob's drag
    // notification) and the parameter's gesture, which the control's attachment wraps around a
    // change it makes for the user, has just ended. Updates that only make a control follow its
    // parameter (the first synchronisation, host automation, a state put back, a preset load)
    // come with neither.
    class UserActionWatcher;
    void userActionStarts (juce::Component& control);
    void userChangeEnded (juce::Component& control, const char* parameterID);
    void parameterValueChanged (int, float) override {}
    void parameterGestureChanged (int parameterIndex, bool gestureIsStarting) override;
    std::vector<juce::AudioProcessorParameter*> controlledParameters() const;
    void endGesturesUnderWay();

    //==============================================================================
    // Members in the order they are built; they are destroyed in the reverse order.

    juce::Image background;
    GuipluginAudioProcessor& processorRef;

    std::unique_ptr<ModernPresetSelectorWrapper> presetSelectorWrapper; // built by the constructor
    HeartFavButton heartButton;

    CustomLookAndFeel smallKnobLookAndFeel;
    CustomLookAndFeel2 mediumKnobLookAndFeel;
    CustomLookAndFeel3 largeKnobLookAndFeel;
    PresetNavButtonLookAndFeel presetNavLookAndFeel;
    ABButtonLookAndFeel compareLookAndFeel;
    DarkAlertLookAndFeel alertLookAndFeel; // for the preset bar's dialogs
    PresetDialog presetDialog { alertLookAndFeel };
    OVXComboLookAndFeel oversamplingLookAndFeel;

    juce::TextButton savePresetButton { "+", "+" };
    juce::TextButton deletePresetButton { juce::CharPointer_UTF8 ("\xe2\x88\x92"), juce::CharPointer_UTF8 ("\xe2\x88\x92") }; // U+2212 minus sign
    juce::TextButton previousPresetButton { "<", "<" };
    juce::TextButton nextPresetButton { ">", ">" };

    Retrotogglebutton sidechainToggle { "Moog Button" };
    Retrotogglebutton autoGainToggle { "Drive Button" };
    Retrotogglebutton compLimitToggle { "Comp Button" };
    juce::ComboBox oversamplingBox;

    std::unique_ptr<juce::Slider> sidechainGainKnob, sidechainFreqKnob, sidechainQKnob, lowCutKnob,
                                  thresholdKnob, mixKnob, inputGainKnob, outputGainKnob;
    std::array<std::unique_ptr<SliderAttachment>, 8> sliderAttachments;
    std::array<std::unique_ptr<ButtonAttachment>, 3> buttonAttachments;
    std::unique_ptr<ComboBoxAttachment> oversamplingAttachment;
    std::array<std::unique_ptr<SliderPopupAttachment>, 7> valuePopups;

    FilmStripComponent gainReductionMeter { &processorRef.gainReductionNeedle, 1.0f };
    MeterComponent inputMeter { processorRef.inputLevelLeft, processorRef.inputLevelRight };
    MeterComponent outputMeter { processorRef.outputLevelLeft, processorRef.outputLevelRight };

    Snapshot stateA, stateB; // no state until the slot is first left
    bool isOnStateA = true;
    juce::TextButton stateAButton { "A", "A" };
    juce::TextButton stateBButton { "B", "B" };

    KVLogoButton logoButton;
    std::unique_ptr<AboutDialog> aboutDialog;        // built on the first logo click
    std::unique_ptr<DimmingOverlay> dimmingOverlay;

    UndoIconButton undoButton;
    RedoIconButton redoButton;
    std::vector<Snapshot> undoStack, redoStack;
    Snapshot lastState;

    juce::TextButton bypassButton;
    BypassButtonLookAndFeel bypassLookAndFeel;

    juce::Label statusLabel;
    juce::TextButton infoButton; // on while the status line describes controls
    InfoButtonLookAndFeel infoLookAndFeel;
    juce::OwnedArray<TooltipMouseListener> tooltipListeners;

    EditorSettings editorProperties;

    // The panel behind the children, drawn once per size (and display scale).
    juce::Image panelCache;
    float panelCacheScale = 0.0f;

    // The control the user last put a hand on, and the parameter whose gesture ended last.
    juce::Component* armedControl = nullptr;
    int endedGestureParameter = -1;
    // The change gestures this window's controls have begun and not yet ended, by parameter
    // index: any still open when the window closes are ended then.
    std::vector<int> gesturesUnderWay;
    juce::OwnedArray<UserActionWatcher> userActionWatchers;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (GuipluginAudioProcessorEditor)
};
