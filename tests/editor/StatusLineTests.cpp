// The status line, its switch and the value bubbles, driven by real pointer events.

#include "EditorTestSupport.h"

#include "presets/SafeXml.h"

using DesktopTest::click;
using DesktopTest::moveMouse;

// Each row hovers one control, checks the status line, then moves to an empty spot on the panel
// and checks that the idle text is back. This way every row starts from idle, and leaving a
// control is tested as well as entering it.
TEST_F (EditorWindowTest, StatusLineDescribesTheControlUnderThePointer)
{
    // The rate is set before the editor opens because the idle text is taken from it. At 48000
    // that text is "SR: 48k", which the undescribed rows and every return to the panel expect.
    processor.setRateAndBufferSizeDetails (48000.0, 512);
    auto& e = openInWindow();

    // The first 23 rows carry a description. The last six keep the idle text while hovered.
    const struct { const char* control; const char* description; } rows[] {
        { "sidechainGainKnob", "SIDECHAIN GAIN: Sidechain signal level" },
        { "sidechainFreqKnob", "SIDECHAIN FREQ: Sidechain filter frequency" },
        { "sidechainQKnob", "SIDECHAIN Q: Sidechain filter resonance" },
        { "lowCutKnob", "LOW CUT: High-pass filter frequency" },
        { "thresholdKnob", "THRESHOLD: Compression threshold" },
        { "mixKnob", "MIX: Wet/dry parallel compression blend" },
        { "inputGainKnob", "INPUT: Input gain" },
        { "outputGainKnob", "OUTPUT: Output gain" },
        { "sidechainToggle", "SIDECHAIN: Toggle sidechain filter" },
        { "autoGainToggle", "AUTO GAIN: Automatic gain compensation" },
        { "compLimitToggle", "COMP/LIMIT: Compressor/limiter mode switch" },
        { "bypassButton", "BYPASS: Toggle plugin bypass on/off" },
        { "oversamplingBox", "OVX: Oversampling multiplier (1x / 2x / 4x / 8x)" },
        { "undoButton", "UNDO: Revert last parameter change" },
        { "redoButton", "REDO: Restore last undone change" },
        { "previousPresetButton", "PREV: Load previous preset" },
        { "nextPresetButton", "NEXT: Load next preset" },
        { "savePresetButton", "SAVE: Save current settings as preset" },
        { "deletePresetButton", "DELETE: Delete current preset" },
        { "stateAButton", "A/B COMPARE: Switch to state A" },
        { "stateBButton", "A/B COMPARE: Switch to state B" },
        { "logoButton", "Click for About and Plugin Info" },
        { "heartButton", "FAVORITE: Toggle favorite for current preset" },
        // Not described: the preset browser, the readings and the status line itself.
        { "presetSelectorWrapper", "SR: 48k" },
        { "gainReductionMeter", "SR: 48k" },
        { "inputMeter", "SR: 48k" },
        { "outputMeter", "SR: 48k" },
        { "statusLabel", "SR: 48k" },
        { "infoButton", "SR: 48k" },
    };

    // This count must match the 23 described rows. A control that gains or loses a description
    // without a matching row change fails here.
    EXPECT_EQ (Access::numDescribedControls (e), 23);
    EXPECT_EQ (Access::statusText (e), "SR: 48k") << "idle text at open";

    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.control);
        moveMouse (e, centreOf (Access::control (e, row.control)));
        EXPECT_EQ (Access::statusText (e), row.description);

        moveMouse (e, emptyPanelPoint (e));
        EXPECT_EQ (Access::statusText (e), "SR: 48k");
    }
}

// Each rate is set before a new editor opens. Both the editor's text and the static formatter must
// agree. Whole kilohertz drop their decimals (48000 gives "SR: 48k"), others keep them (22050
// gives "SR: 22.05k"), and 47999.99 rounds to "SR: 48k".
TEST_F (EditorTest, IdleStatusShowsTheSampleRate)
{
    const struct { double rate; const char* text; } rows[] {
        { 0.0, "" }, // not prepared yet: no rate rather than a made-up one
        { 44100.0, "SR: 44.1k" }, { 48000.0, "SR: 48k" }, { 88200.0, "SR: 88.2k" }, { 96000.0, "SR: 96k" },
        { 176400.0, "SR: 176.4k" }, { 192000.0, "SR: 192k" },
        // Rates between or beyond the usual ones show their own value.
        { 8000.0, "SR: 8k" }, { 22050.0, "SR: 22.05k" }, { 32000.0, "SR: 32k" }, { 50000.0, "SR: 50k" },
        { 352800.0, "SR: 352.8k" }, { 384000.0, "SR: 384k" }, { 768000.0, "SR: 768k" },
        { 47999.99, "SR: 48k" },
    };

    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.rate);
        processor.setRateAndBufferSizeDetails (row.rate, 512);
        auto& e = open();
        EXPECT_EQ (Access::statusText (e), row.text);
        EXPECT_EQ (GuipluginAudioProcessorEditor::sampleRateStatusText (row.rate), row.text);
    }

    // Negative, NaN and infinite rates give empty text, the same as 0, so only positive finite
    // rates are ever shown.
    EXPECT_EQ (GuipluginAudioProcessorEditor::sampleRateStatusText (-48000.0), "");
    EXPECT_EQ (GuipluginAudioProcessorEditor::sampleRateStatusText (std::numeric_limits<double>::quiet_NaN()), "");
    EXPECT_EQ (GuipluginAudioProcessorEditor::sampleRateStatusText (std::numeric_limits<double>::infinity()), "");
}

// The info button switches descriptions off and on, and each new editor must start in the last
// state chosen.
TEST_F (EditorWindowTest, DescriptionsSwitchIsRememberedAcrossEditors)
{
    processor.setRateAndBufferSizeDetails (96000.0, 512);
    // This is a pointer rather than a reference so it can be pointed at each editor opened later
    // in the test.
    auto* e = &openInWindow();
    // This knob belongs to the first editor and is only used before the next openInWindow.
    auto& threshold = Access::control (*e, "thresholdKnob");

    click (*e, centreOf (Access::control (*e, "infoButton")));
    EXPECT_FALSE (Access::tooltipsEnabled (*e));
    EXPECT_EQ (Access::statusText (*e), "");
    // The settings file is read as XML while the first editor is still open. The entry named
    // tooltipsEnabled must already hold "0", so the click itself writes it.
    EXPECT_EQ (SafeXml::parse (settingsFile().loadFileAsString())->getChildByAttribute ("name", "tooltipsEnabled")
                   ->getStringAttribute ("val"), "0") << "stored at once";

    moveMouse (*e, centreOf (threshold));
    EXPECT_EQ (Access::statusText (*e), "") << "descriptions off";
    moveMouse (*e, emptyPanelPoint (*e));

    // A fresh editor must read the switch as off, with the button untoggled and no idle text.
    e = &openInWindow();
    EXPECT_FALSE (Access::tooltipsEnabled (*e));
    EXPECT_FALSE (Access::button (*e, "infoButton").getToggleState());
    EXPECT_EQ (Access::statusText (*e), "");

    click (*e, centreOf (Access::control (*e, "infoButton")));
    EXPECT_TRUE (Access::tooltipsEnabled (*e));
    EXPECT_EQ (Access::statusText (*e), "") << "nothing until the pointer next enters or leaves a control";
    moveMouse (*e, centreOf (Access::control (*e, "thresholdKnob")));
    EXPECT_EQ (Access::statusText (*e), "THRESHOLD: Compression threshold");
    moveMouse (*e, emptyPanelPoint (*e));

    // With descriptions back on, a third editor opens showing the idle rate: 96000 gives "SR:
    // 96k".
    e = &openInWindow();
    EXPECT_TRUE (Access::button (*e, "infoButton").getToggleState());
    EXPECT_EQ (Access::statusText (*e), "SR: 96k");
}

// The parameter is set directly, then the knob is hovered. The bubble must hang on the editor
// itself and show the value in the knob's format. Threshold rows map 0, 15 and 30 to 0%, 50% and
// 100%. Sidechain frequency shows whole hertz, while low cut keeps one decimal.
TEST_F (EditorWindowTest, ValueBubblesShowTheKnobsValues)
{
    const struct { const char* knob; const char* parameter; float value; const char* text; } rows[] {
        { "thresholdKnob", "knob6", 15.0f, "50.0%" },
        { "thresholdKnob", "knob6", 30.0f, "100.0%" },
        { "thresholdKnob", "knob6", 0.0f, "0.0%" },
        { "inputGainKnob", "knob9", -3.5f, "-3.5 dB" },
        { "inputGainKnob", "knob9", 24.0f, "24.0 dB" },
        { "outputGainKnob", "knob10", 6.0f, "6.0 dB" },
        { "sidechainGainKnob", "knob2", 1.5f, "1.50" },
        { "sidechainFreqKnob", "knob3", 60.0f, "60 Hz" },
        { "sidechainFreqKnob", "knob3", 200.0f, "200 Hz" },
        { "sidechainQKnob", "knob4", 0.3f, "0.30" },
        { "lowCutKnob", "knob5", 20.0f, "20.0 Hz" },
        { "lowCutKnob", "knob5", 47.3f, "47.3 Hz" },
    };

    auto& e = openInWindow();

    for (const auto& row : rows)
    {
        SCOPED_TRACE (juce::String (row.knob) + " at " + juce::String (row.value));
        setValue (row.parameter, row.value);
        auto& knob = Access::knob (e, row.knob);
        moveMouse (e, centreOf (knob));

        const auto* bubble = Access::bubbleOf (e, knob);
        ASSERT_NE (bubble, nullptr);
        EXPECT_EQ (bubble->getParentComponent(), &e);
        EXPECT_EQ (bubble->text, row.text);
        // Leaving the knob lets its bubble fade out before the next row hovers another one.
        moveMouse (e, emptyPanelPoint (e));
    }

    // The mix knob has none.
    pumpUntil ([&]
    {
        // This waits until every bubble has finished leaving and been detached. Otherwise a bubble
        // still fading from the last row would make the mix knob's check below fail.
        for (auto* bubble : Access::bubbles (e))
            if (bubble->getParentComponent() != nullptr)
                return false;
        return true;
    });
    // Hovering the mix knob must not attach any bubble at all.
    moveMouse (e, centreOf (Access::control (e, "mixKnob")));
    for (auto* bubble : Access::bubbles (e))
        EXPECT_EQ (bubble->getParentComponent(), nullptr);
}

TEST_F (EditorWindowTest, BubbleFadesInFollowsTheValueAndLeaves)
{
    auto& e = openInWindow();
    // The editor is set to 570 by 1032, one and a half times 380 by 688. The bubble's size and
    // offset are checked at this scaled size.
    e.setSize (570, 1032);
    setValue ("knob3", 60.0f);

    auto& knob = Access::knob (e, "sidechainFreqKnob");
    moveMouse (e, centreOf (knob));
    const auto* bubble = Access::bubbleOf (e, knob);
    ASSERT_NE (bubble, nullptr);
    // Right after the pointer enters, the bubble is attached but fully transparent, and the fade
    // has only begun.
    EXPECT_EQ (bubble->alpha, 0.0f);

    // The same pixel size at every scale, centred 26 pixels above the scaled knob.
    const auto knobArea = knob.getBoundsInParent();
    EXPECT_EQ (bubble->getHeight(), SliderPopupBubble::height);
    EXPECT_EQ (bubble->getY(), knobArea.getY() - 26);
    EXPECT_NEAR (bubble->getBounds().getCentreX(), knobArea.getCentreX(), 1);
    EXPECT_TRUE (bubble->getTransform().isIdentity());

    // The fade-in ends with both the bubble's own alpha and the component's alpha at full.
    pumpUntil ([&] { return ! bubble->fadingIn; });
    EXPECT_EQ (bubble->alpha, 1.0f);
    EXPECT_FLOAT_EQ (bubble->getAlpha(), 1.0f);

    setValue ("knob3", 61.0f); // any change of the value, whatever its source
    EXPECT_EQ (bubble->text, "61 Hz");

    // Leaving starts the fade-out at once. When it ends, the bubble is detached and hidden.
    moveMouse (e, emptyPanelPoint (e));
    EXPECT_TRUE (bubble->fadingOut);
    pumpUntil ([&] { return ! bubble->fadingOut; });
    EXPECT_EQ (bubble->getParentComponent(), nullptr);
    EXPECT_FALSE (bubble->isVisible());
}

TEST_F (EditorWindowTest, ShownBubbleStaysBesideItsKnobWhenTheWindowIsResized)
{
    auto& e = openInWindow();
    auto& knob = Access::knob (e, "thresholdKnob");
    const auto* bubble = Access::bubbleOf (e, knob);
    ASSERT_NE (bubble, nullptr);

    // The real pointer rests on the knob while the host resizes the window round it.
    DesktopTest::RealInput::moveTo (e.localPointToGlobal (centreOf (knob)).roundToInt());
    // The bubble is fully shown before any resize, so a missing bubble below cannot be one still
    // fading in.
    pumpUntil ([&] { return bubble->getParentComponent() == &e && ! bubble->fadingIn; });
    ASSERT_EQ (bubble->getParentComponent(), &e);

    // Heights keep the 380:688 ratio: 418 gives 757 and 342 gives 619. Only the three widths near
    // 380 keep the knob under the resting pointer.
    const struct { int width; bool knobStaysUnderThePointer; } rows[] {
        { 418, true }, { 342, true }, { 380, true }, { 190, false }, { 570, false },
    };

    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.width);
        e.setSize (row.width, juce::roundToInt (row.width * 688.0 / 380.0));

        // Position is checked with no wait and again after 50 ms of message pumping. The bubble
        // must follow the knob as soon as the size changes, not only after a later timer.
        for (const int waitedMs : { 0, 50 })
        {
            DesktopTest::pumpMessages (waitedMs);
            const auto knobArea = knob.getBoundsInParent();
            const bool shown = bubble->isVisible() && bubble->getParentComponent() == &e;

            // Beside the knob where it is now; where the knob has left the pointer, it may be on
            // its way out instead.
            if (row.knobStaysUnderThePointer)
            {
                EXPECT_TRUE (shown) << waitedMs << " ms after";
            }

            if (shown)
            {
                EXPECT_EQ (bubble->getY(), knobArea.getY() - SliderPopupBubble::gapAboveKnob) << waitedMs << " ms after";
                EXPECT_NEAR (bubble->getBounds().getCentreX(), knobArea.getCentreX(), 1) << waitedMs << " ms after";
            }
        }
    }
}

// There is no window and no real timer here. The fade is driven one tick at a time by hand, so the
// tick count is exact.
TEST (SliderPopupBubble, FullFadeTakesNineTicks)
{
    juce::Component parent;
    juce::Slider knob;
    parent.setSize (200, 200);
    parent.addAndMakeVisible (knob);
    knob.setBounds (50, 100, 21, 22);
    SliderPopupAttachment attachment (knob, parent, " Hz", 0, 1.0);
    // getBubble returns a const reference, and the cast is what allows timerCallback and the fade
    // flags to be driven directly.
    auto& bubble = const_cast<SliderPopupBubble&> (attachment.getBubble());

    // A hand-built mouse event with the knob as both component and originator. It is passed
    // straight to mouseEnter and mouseExit instead of moving a real pointer.
    const auto event = juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), {}, {}, 0.0f, 0.0f, 0.0f, 0.0f,
                                         0.0f, &knob, &knob, juce::Time(), {}, juce::Time(), 0, false);
    attachment.mouseEnter (event);
    int ticks = 0;
    // The cap of 100 ticks stops the loop if a fade never ends. Each direction must take exactly 9
    // ticks.
    while (bubble.fadingIn && ticks < 100)
    {
        bubble.timerCallback();
        ++ticks;
    }
    EXPECT_EQ (ticks, 9);

    attachment.mouseExit (event);
    ticks = 0;
    while (bubble.fadingOut && ticks < 100)
    {
        bubble.timerCallback();
        ++ticks;
    }
    EXPECT_EQ (ticks, 9);
    // A completed fade-out leaves the bubble detached from its parent.
    EXPECT_EQ (bubble.getParentComponent(), nullptr);
}
