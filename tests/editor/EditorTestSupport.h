#pragma once

#include <gtest/gtest.h>

#include "DesktopTestSupport.h"
#include "TestHome.h"
#include "editor/PluginEditor.h"

#include <map>
#include <memory>
#include <thread>

/** Runs the message loop until a condition holds (or a generous limit passes: slow builds such
    as the sanitizers' run timers late). */
template <typename Condition>
void pumpUntil (Condition&& done, int limitMs = 5000)
{
    for (int waited = 0; ! done() && waited < limitMs; waited += 20)
        DesktopTest::pumpMessages (20);
}

/** The editor's members, for the tests. */
struct EditorTestAccess
{
    using Editor = GuipluginAudioProcessorEditor;

    /** A control by its member name ("thresholdKnob", "sidechainToggle", "undoButton", ...). */
    static juce::Component& control (Editor& e, const std::string& name)
    {
        const std::map<std::string, juce::Component*> controls {
            { "sidechainGainKnob", e.sidechainGainKnob.get() }, { "sidechainFreqKnob", e.sidechainFreqKnob.get() },
            { "sidechainQKnob", e.sidechainQKnob.get() },       { "lowCutKnob", e.lowCutKnob.get() },
            { "thresholdKnob", e.thresholdKnob.get() },         { "mixKnob", e.mixKnob.get() },
            { "inputGainKnob", e.inputGainKnob.get() },         { "outputGainKnob", e.outputGainKnob.get() },
            { "sidechainToggle", &e.sidechainToggle },          { "autoGainToggle", &e.autoGainToggle },
            { "compLimitToggle", &e.compLimitToggle },          { "bypassButton", &e.bypassButton },
            { "oversamplingBox", &e.oversamplingBox },          { "undoButton", &e.undoButton },
            { "redoButton", &e.redoButton },                    { "previousPresetButton", &e.previousPresetButton },
            { "nextPresetButton", &e.nextPresetButton },        { "savePresetButton", &e.savePresetButton },
            { "deletePresetButton", &e.deletePresetButton },    { "stateAButton", &e.stateAButton },
            { "stateBButton", &e.stateBButton },                { "logoButton", &e.logoButton },
            { "infoButton", &e.infoButton },                    { "statusLabel", &e.statusLabel },
            { "gainReductionMeter", &e.gainReductionMeter },    { "inputMeter", &e.inputMeter },
            { "outputMeter", &e.outputMeter },                  { "heartButton", &e.heartButton },
            { "presetSelectorWrapper", e.presetSelectorWrapper.get() },
        };

        auto found = controls.find (name);
        if (found == controls.end() || found->second == nullptr)
            throw std::runtime_error ("no control " + name);
        return *found->second;
    }

    static juce::Slider& knob (Editor& e, const std::string& name) { return dynamic_cast<juce::Slider&> (control (e, name)); }
    static juce::Button& button (Editor& e, const std::string& name) { return dynamic_cast<juce::Button&> (control (e, name)); }

    static juce::String statusText (Editor& e) { return e.statusLabel.getText(); }
    static bool tooltipsEnabled (Editor& e) { return e.tooltipsEnabled(); }
    static int numDescribedControls (Editor& e) { return e.tooltipListeners.size(); }
    static const SliderPopupBubble* bubbleOf (Editor& e, juce::Slider& knob)
    {
        for (auto& popup : e.valuePopups)
            if (popup != nullptr && popup->getBubble().slider == &knob)
                return &popup->getBubble();
        return nullptr;
    }
    static std::vector<const SliderPopupBubble*> bubbles (Editor& e)
    {
        std::vector<const SliderPopupBubble*> result;
        for (auto& popup : e.valuePopups)
            result.push_back (&popup->getBubble());
        return result;
    }

    static EditorSettings& settings (Editor& e) { return e.editorProperties; }

    static ModernPresetSelectorWrapper& presetBrowser (Editor& e) { return *e.presetSelectorWrapper; }
    static HeartFavButton& heart (Editor& e) { return e.heartButton; }
    static juce::AlertWindow* presetDialog (Editor& e) { return e.presetDialog.getWindow(); }

    static AboutDialog* aboutDialog (Editor& e) { return e.aboutDialog.get(); }
    static DimmingOverlay* dimmingOverlay (Editor& e) { return e.dimmingOverlay.get(); }

    static size_t undoSteps (Editor& e) { return e.undoStack.size(); }
    static size_t redoSteps (Editor& e) { return e.redoStack.size(); }
    static bool isOnStateA (Editor& e) { return e.isOnStateA; }
    static bool overlayShown (Editor& e) { return e.isBypassed(); }
};

/** A processor in a scratch home, and editors opened and closed on it as hosts do. */
class EditorTest : public ::testing::Test
{
public:
    using Access = EditorTestAccess;

    ~EditorTest() override { close(); }

    GuipluginAudioProcessorEditor& open()
    {
        close();
        editor = std::make_unique<GuipluginAudioProcessorEditor> (processor);
        return *editor;
    }

    void close()
    {
        if (editor != nullptr)
        {
            processor.editorBeingDeleted (editor.get());
            editor.reset();
        }
    }

    /** The parameter's value in its own units. */
    float value (const char* id) const
    {
        auto* p = processor.apvts->getParameter (id);
        return p->convertFrom0to1 (p->getValue());
    }

    /** Sets a parameter as the host would (no gesture). */
    void setValue (const char* id, float v)
    {
        auto* p = processor.apvts->getParameter (id);
        p->setValueNotifyingHost (p->convertTo0to1 (v));
    }

    juce::File settingsFile() const
    {
        return home.root.getChildFile (".config/LumidorV3/LumidorV3.settings");
    }

    /** The centre of a control, in the editor's coordinates. */
    static juce::Point<float> centreOf (juce::Component& c)
    {
        return c.getBoundsInParent().toFloat().getCentre();
    }

    ScopedTestHome home;
    GuipluginAudioProcessor processor;
    std::unique_ptr<GuipluginAudioProcessorEditor> editor;
};

/** An editor test on the virtual display: the editor sits in a window of its own and receives
    real pointer events. */
class EditorWindowTest : public EditorTest
{
public:
    void SetUp() override
    {
        if (! DesktopTest::hasDisplay())
            GTEST_SKIP() << "needs a display (the tests run under xvfb-run)";
    }

    GuipluginAudioProcessorEditor& openInWindow()
    {
        window.reset();
        juce::Desktop::setMousePosition ({ 1, 1 }); // away from where the window appears
        auto& e = open();
        window = std::make_unique<DesktopTest::ScopedWindow> (e);
        return e;
    }

    void closeWindow()
    {
        window.reset();
        close();
    }

    void TearDown() override { closeWindow(); }

    /** A point of the panel with no control on it (the left side panel). */
    static juce::Point<float> emptyPanelPoint (GuipluginAudioProcessorEditor& e) { return { 5.0f * e.getScale(), 300.0f * e.getScale() }; }

    // The user's own gestures, as real pointer events.

    void dragKnob (const char* knob, float upwards)
    {
        const auto from = centreOf (Access::control (*editor, knob));
        DesktopTest::pressAndRelease (*editor, from, from - juce::Point<float> (0.0f, upwards));
    }

    void doubleClick (const char* control)
    {
        const auto at = centreOf (Access::control (*editor, control));
        DesktopTest::click (*editor, at);
        DesktopTest::click (*editor, at);
    }

    void clickOn (const char* control) { DesktopTest::click (*editor, centreOf (Access::control (*editor, control))); }

    /** The next (or previous) choice in the oversampling box, by the keyboard: the box takes the
        focus and an arrow key steps it. */
    void stepOversampling (int direction)
    {
        auto& box = dynamic_cast<juce::ComboBox&> (Access::control (*editor, "oversamplingBox"));
        const auto before = value ("os");
        box.grabKeyboardFocus();
        editor->getPeer()->handleKeyPress (juce::KeyPress (direction > 0 ? juce::KeyPress::downKey : juce::KeyPress::upKey));
        pumpUntil ([&] { return value ("os") != before; }, 2000);
        editor->grabKeyboardFocus();
    }

    /** Automation from a host thread. */
    void automate (const char* id, float v)
    {
        std::thread host ([&] { setValue (id, v); });
        host.join();
        DesktopTest::pumpMessages (10);
    }

    std::unique_ptr<DesktopTest::ScopedWindow> window;
};
