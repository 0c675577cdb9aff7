#include "PluginEditor.h"

#include <BinaryData.h>

#include <cmath>

namespace
{
    namespace ID = LumidorParameters::ID;

    juce::Image embeddedImage (const char* data, int size) { return juce::ImageCache::getFromMemory (data, size); }

    int trunc (float v) { return (int) v; }

    // The knobs' parameters, in the order of knobs(), and the switches', in the order of their
    // attachments.
    constexpr const char* knobParameterIDs[] { ID::sidechainGain, ID::sidechainFreq, ID::sidechainQ, ID::lowCutFreq,
                                               ID::threshold, ID::wetDry, ID::inputGain, ID::outputGain };
    constexpr const char* switchParameterIDs[] { ID::sidechain, ID::autoGain, ID::compLimit };

    constexpr int numNeedleFrames = 96;
    const juce::Colour activeSlotColour (0xff4a4a4a), inactiveSlotColour (0xff2a2a2a);
}

//==============================================================================
GuipluginAudioProcessorEditor::TooltipMouseListener::TooltipMouseListener (GuipluginAudioProcessorEditor& owner,
                                                                           juce::Component& described,
                                                                           const juce::String& text)
    : editor (owner), description (text), control (&described)
{
    // The control's children too: the oversampling box shows its text in a label of its own, and
    // a pointer over that text is over the box as far as the user can tell.
    described.addMouseListener (this, true);
}

GuipluginAudioProcessorEditor::TooltipMouseListener::~TooltipMouseListener()
{
    if (control != nullptr)
        control->removeMouseListener (this);
}

void GuipluginAudioProcessorEditor::TooltipMouseListener::mouseEnter (const juce::MouseEvent&)
{
    editor.updateTooltip (description);
}

void GuipluginAudioProcessorEditor::TooltipMouseListener::mouseExit (const juce::MouseEvent&)
{
    editor.updateTooltip ({});
}

//==============================================================================
/** Tells the editor when the user presses on a switch or the box, or types a key on it: the
    moment before the user's change, when the undo reference is taken. */
class GuipluginAudioProcessorEditor::UserActionWatcher : public juce::MouseListener,
                                                         public juce::KeyListener
{
public:
    UserActionWatcher (GuipluginAudioProcessorEditor& e, juce::Component& c)
        : editor (e), control (&c)
    {
        c.addMouseListener (this, true);
        c.addKeyListener (this);
    }

    ~UserActionWatcher() override
    {
        if (control != nullptr)
        {
            control->removeMouseListener (this);
            control->removeKeyListener (this);
        }
    }

    void mouseDown (const juce::MouseEvent&) override { editor.userActionStarts (*control); }

    bool keyPressed (const juce::KeyPress&, juce::Component*) override
    {
        editor.userActionStarts (*control);
        return false;
    }

private:
    GuipluginAudioProcessorEditor& editor;
    juce::Component::SafePointer<juce::Component> control;
};

//==============================================================================
GuipluginAudioProcessorEditor::GuipluginAudioProcessorEditor (GuipluginAudioProcessor& p)
    : juce::AudioProcessorEditor (p),
      background (embeddedImage (BinaryData::backgroundImage, BinaryData::backgroundImageSize)),
      processorRef (p)
{
    setOpaque (true);

    // 1. Knobs, in their z-order.
    const struct { std::unique_ptr<juce::Slider>& knob; const char* name; juce::LookAndFeel& lookAndFeel; const char* suffix; } knobSetUp[] {
        { sidechainGainKnob, "Knob2",  smallKnobLookAndFeel,  "" },
        { thresholdKnob,     "Knob6",  largeKnobLookAndFeel,  "" },
        { lowCutKnob,        "Knob5",  mediumKnobLookAndFeel, " Hz" },
        { sidechainFreqKnob, "Knob3",  smallKnobLookAndFeel,  " Hz" },
        { sidechainQKnob,    "Knob4",  smallKnobLookAndFeel,  "" },
        { mixKnob,           "Knob7",  smallKnobLookAndFeel,  " %" },
        { inputGainKnob,     "Knob9",  smallKnobLookAndFeel,  " dB" },
        { outputGainKnob,    "Knob10", smallKnobLookAndFeel,  " dB" },
    };

    for (const auto& k : knobSetUp)
    {
        k.knob = std::make_unique<juce::Slider> (k.name);
        addAndMakeVisible (*k.knob);
        setUpKnob (*k.knob, k.lookAndFeel, k.suffix);
    }

    // 2. Needle and meters.
    gainReductionMeter.setStrip (embeddedImage (BinaryData::gainReductionNeedleStrip, BinaryData::gainReductionNeedleStripSize),
                                 numNeedleFrames);
    addAndMakeVisible (gainReductionMeter);
    addAndMakeVisible (inputMeter);
    addAndMakeVisible (outputMeter);
    startTimer (33);

    // 3. Preset browser, dimming this editor while its menu is open; what goes wrong in a load
    //    is told in a dialog.
    presetSelectorWrapper = std::make_unique<ModernPresetSelectorWrapper> (processorRef.presetManager.get(), nullptr);
    addAndMakeVisible (*presetSelectorWrapper);
    presetSelectorWrapper->getSelector().overlayParent = this;
    presetSelectorWrapper->onProblem = [this] (const juce::String& title, const juce::String& message)
    {
        presetDialog.showMessage (title, message);
    };

    // 4. Heart, following the current preset.
    heartButton.onClick = [this] { toggleCurrentFavorite(); };
    addAndMakeVisible (heartButton);
    presetSelectorWrapper->onPresetChanged = [this] { updateHeartButton(); };

    // 5. Preset-bar buttons.
    const std::pair<juce::TextButton*, std::function<void()>> presetButtons[] {
        { &previousPresetButton, [this] { loadPreviousPreset(); } },
        { &nextPresetButton,     [this] { loadNextPreset(); } },
        { &savePresetButton,     [this] { showSavePresetDialog(); } },
        { &deletePresetButton,   [this] { showDeletePresetDialog(); } },
    };

    for (const auto& [button, action] : presetButtons)
    {
        button->setLookAndFeel (&presetNavLookAndFeel);
        button->onClick = action;
        addAndMakeVisible (*button);
    }

    // 6. Compare buttons.
    stateAButton.setLookAndFeel (&compareLookAndFeel);
    stateBButton.setLookAndFeel (&compareLookAndFeel);
    stateAButton.setColour (juce::TextButton::buttonColourId, activeSlotColour);
    stateBButton.setColour (juce::TextButton::buttonColourId, inactiveSlotColour);
    addAndMakeVisible (stateAButton);
    addAndMakeVisible (stateBButton);
    stateAButton.onClick = [this] { switchToStateA(); };
    stateBButton.onClick = [this] { switchToStateB(); };

    // 7. Undo and redo.
    undoButton.onClick = [this] { undo(); };
    undoButton.setEnabled (false);
    addAndMakeVisible (undoButton);
    redoButton.onClick = [this] { redo(); };
    redoButton.setEnabled (false);
    addAndMakeVisible (redoButton);

    // 8. Knob gestures: the drag notification (a press, a double-click or Alt-click reset, a
    //    wheel step) takes the undo reference; its end records the step.
    const auto allKnobs = knobs();

    for (size_t i = 0; i < allKnobs.size(); ++i)
    {
        auto* knob = allKnobs[i];
        knob->onDragStart = [this, knob] { userActionStarts (*knob); };
        knob->onDragEnd = [this, knob, id = knobParameterIDs[i]] { userChangeEnded (*knob, id); };
    }

    gesturesUnderWay.assign ((size_t) processorRef.getParameters().size(), 0);

    for (auto* parameter : controlledParameters())
        parameter->addListener (this);

    // 9. The state at open: what the first recorded step returns to.
    lastState = takeSnapshot();

    // 10. Logo.
    logoButton.onClick = [this] { showAboutDialog(); };
    addAndMakeVisible (logoButton);

    // 11. Switches.
    const struct { Retrotogglebutton& toggle; const char* data; int size; } switches[] {
        { sidechainToggle, BinaryData::sidechainSwitchImage, BinaryData::sidechainSwitchImageSize },
        { autoGainToggle,  BinaryData::autoGainSwitchImage,  BinaryData::autoGainSwitchImageSize },
        { compLimitToggle, BinaryData::compLimitSwitchImage, BinaryData::compLimitSwitchImageSize },
    };

    for (size_t i = 0; i < std::size (switches); ++i)
    {
        auto& toggle = switches[i].toggle;
        toggle.stateImage = embeddedImage (switches[i].data, switches[i].size);
        addAndMakeVisible (toggle);
        toggle.onClick = [this, &toggle, id = switchParameterIDs[i]] { userChangeEnded (toggle, id); };
        userActionWatchers.add (new UserActionWatcher (*this, toggle));
    }

    // 12. Oversampling box.
    oversamplingBox.addItemList (processorRef.oversamplingChoices, 1);
    oversamplingBox.onChange = [this] { userChangeEnded (oversamplingBox, ID::oversampling); };
    userActionWatchers.add (new UserActionWatcher (*this, oversamplingBox));
    addAndMakeVisible (oversamplingBox);
    oversamplingBox.setLookAndFeel (&oversamplingLookAndFeel);

    // 13. Bypass.
    bypassButton.setButtonText ("BYPASS");
    bypassButton.setColour (juce::TextButton::buttonColourId, juce::Colours::transparentBlack);
    bypassButton.setColour (juce::TextButton::textColourOffId, juce::Colours::white);
    bypassButton.setLookAndFeel (&bypassLookAndFeel);
    bypassButton.onClick = [this] { toggleBypass(); };
    addAndMakeVisible (bypassButton);

    // 14. Attachments: each brings its control to the parameter's value at once, without a
    //     gesture, so opening the window records nothing.
    auto& state = *processorRef.apvts;

    for (size_t i = 0; i < allKnobs.size(); ++i)
        sliderAttachments[i] = std::make_unique<SliderAttachment> (state, knobParameterIDs[i], *allKnobs[i]);

    for (size_t i = 0; i < std::size (switches); ++i)
        buttonAttachments[i] = std::make_unique<ButtonAttachment> (state, switchParameterIDs[i], switches[i].toggle);

    oversamplingAttachment = std::make_unique<ComboBoxAttachment> (state, ID::oversampling, oversamplingBox);

    // 15. Value bubbles.
    const struct { juce::Slider& knob; const char* suffix; int decimals; double multiplier; } bubbles[] {
        { *thresholdKnob,     "%",   1, 10.0 / 3.0 }, // the 0 to 30 range shows as 0 to 100
        { *inputGainKnob,     " dB", 1, 1.0 },
        { *outputGainKnob,    " dB", 1, 1.0 },
        { *sidechainGainKnob, "",    2, 1.0 },
        { *sidechainFreqKnob, " Hz", 0, 1.0 },
        { *sidechainQKnob,    "",    2, 1.0 },
        { *lowCutKnob,        " Hz", 1, 1.0 },
    };

    for (size_t i = 0; i < valuePopups.size(); ++i)
        valuePopups[i] = std::make_unique<SliderPopupAttachment> (bubbles[i].knob, *this, bubbles[i].suffix,
                                                                  bubbles[i].decimals, bubbles[i].multiplier);

    // 16.-20. Size: the fixed aspect within half to one and a half times the design, at the
    //         stored ratio (brought into those limits; a ratio that makes no sense gives 1.0).
    auto* sizeConstrainer = getConstrainer();
    sizeConstrainer->setFixedAspectRatio ((double) designWidth / (double) designHeight);
    sizeConstrainer->setSizeLimits (minWidth, minHeight, maxWidth, maxHeight);

    const auto ratio = editorProperties.getSizeRatio();
    setResizable (true, true);

    const int width = EditorSettings::widthForRatio (ratio, designWidth);
    setSize (width, juce::roundToInt ((double) width * designHeight / designWidth));

    // 21. Status line: takes no mouse input, so a press on it reaches the editor.
    statusLabel.setFont (juce::Font (12.0f, juce::Font::plain));
    statusLabel.setColour (juce::Label::textColourId, juce::Colour (0xb2ffffff));
    statusLabel.setJustificationType (juce::Justification::centredLeft);
    statusLabel.setInterceptsMouseClicks (false, false);
    addAndMakeVisible (statusLabel);

    // 22. Status-line switch.
    infoButton.setButtonText ({});
    infoButton.setClickingTogglesState (true);
    infoButton.setToggleState (editorProperties.getTooltipsEnabled(), juce::dontSendNotification);
    infoButton.setLookAndFeel (&infoLookAndFeel);
    infoButton.onClick = [this] { infoSwitchClicked(); };
    addAndMakeVisible (infoButton);

    // 23. Descriptions.
    addDescriptions();

    // 24. The idle status text (with the switch as last stored).
    updateTooltip ({});

    // The heart shows the current preset's state from the start.
    updateHeartButton();
}

GuipluginAudioProcessorEditor::~GuipluginAudioProcessorEditor()
{
    stopTimer();

    // An open preset dialog or menu closes while everything it uses is still here.
    presetDialog.close();
    presetSelectorWrapper->getSelector().hideMenu();

    for (auto* parameter : controlledParameters())
        parameter->removeListener (this);

    endGesturesUnderWay();

    // Every look-and-feel is detached before any member goes.
    for (auto* knob : knobs())
        knob->setLookAndFeel (nullptr);

    oversamplingBox.setLookAndFeel (nullptr);

    for (auto* b : { &previousPresetButton, &nextPresetButton, &savePresetButton, &deletePresetButton,
                     &stateAButton, &stateBButton, &bypassButton, &infoButton })
        b->setLookAndFeel (nullptr);
}

void GuipluginAudioProcessorEditor::setUpKnob (juce::Slider& knob, juce::LookAndFeel& knobLookAndFeel, const juce::String& suffix)
{
    knob.setSliderStyle (juce::Slider::RotaryVerticalDrag);
    knob.setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
    knob.setLookAndFeel (&knobLookAndFeel);

    if (suffix.isNotEmpty())
        knob.setTextValueSuffix (suffix);
}

std::array<juce::Slider*, 8> GuipluginAudioProcessorEditor::knobs() const
{
    return { sidechainGainKnob.get(), sidechainFreqKnob.get(), sidechainQKnob.get(), lowCutKnob.get(),
             thresholdKnob.get(), mixKnob.get(), inputGainKnob.get(), outputGainKnob.get() };
}

void GuipluginAudioProcessorEditor::addDescriptions()
{
    const std::pair<juce::Component*, const char*> described[] {
        { sidechainGainKnob.get(), "SIDECHAIN GAIN: Sidechain signal level" },
        { sidechainFreqKnob.get(), "SIDECHAIN FREQ: Sidechain filter frequency" },
        { sidechainQKnob.get(),    "SIDECHAIN Q: Sidechain filter resonance" },
        { lowCutKnob.get(),        "LOW CUT: High-pass filter frequency" },
        { thresholdKnob.get(),     "THRESHOLD: Compression threshold" },
        { mixKnob.get(),           "MIX: Wet/dry parallel compression blend" },
        { inputGainKnob.get(),     "INPUT: Input gain" },
        { outputGainKnob.get(),    "OUTPUT: Output gain" },
        { &sidechainToggle,        "SIDECHAIN: Toggle sidechain filter" },
        { &autoGainToggle,         "AUTO GAIN: Automatic gain compensation" },
        { &compLimitToggle,        "COMP/LIMIT: Compressor/limiter mode switch" },
        { &bypassButton,           "BYPASS: Toggle plugin bypass on/off" },
        { &oversamplingBox,        "OVX: Oversampling multiplier (1x / 2x / 4x / 8x)" },
        { &undoButton,             "UNDO: Revert last parameter change" },
        { &redoButton,             "REDO: Restore last undone change" },
        { &heartButton,            "FAVORITE: Toggle favorite for current preset" },
        { &previousPresetButton,   "PREV: Load previous preset" },
        { &nextPresetButton,       "NEXT: Load next preset" },
        { &savePresetButton,       "SAVE: Save current settings as preset" },
        { &deletePresetButton,     "DELETE: Delete current preset" },
        { &stateAButton,           "A/B COMPARE: Switch to state A" },
        { &stateBButton,           "A/B COMPARE: Switch to state B" },
        { &logoButton,             "Click for About and Plugin Info" },
    };

    for (const auto& [control, text] : described)
        tooltipListeners.add (new TooltipMouseListener (*this, *control, text));
}

//==============================================================================
void GuipluginAudioProcessorEditor::timerCallback()
{
    gainReductionMeter.refresh();
    inputMeter.refresh();
    outputMeter.refresh();
}

//==============================================================================
void GuipluginAudioProcessorEditor::resized()
{
    const auto r = getScale();

    if (getWidth() > 0)
        editorProperties.setSizeRatio ((double) getWidth() / (double) designWidth);

    const auto scale = juce::AffineTransform::scale (r);
    const std::pair<juce::Component*, juce::Rectangle<int>> layout[] {
        { &logoButton,           { 43, 32, 26, 22 } },
        { presetSelectorWrapper.get(), { 73, 32, 140, 22 } },
        { &heartButton,          { 217, 31, 24, 24 } },
        { &previousPresetButton, { 244, 32, 22, 22 } },
        { &nextPresetButton,     { 268, 32, 22, 22 } },
        { &savePresetButton,     { 292, 32, 22, 22 } },
        { &deletePresetButton,   { 316, 32, 22, 22 } },
        { &undoButton,           { 43, 4, 22, 22 } },
        { &redoButton,           { 67, 4, 22, 22 } },
        { &stateAButton,         { 97, 4, 22, 22 } },
        { &stateBButton,         { 121, 4, 22, 22 } },
        { &oversamplingBox,      { 223, 4, 50, 22 } },
        { &sidechainToggle,      { 63, 583, 41, 64 } },
        { &autoGainToggle,       { 182, 530, 55, 31 } },
        { &compLimitToggle,      { 138, 289, 108, 46 } },
        { &gainReductionMeter,   { 90, 117, 201, 79 } },
        { &inputMeter,           { 50, 322, 16, 147 } },
        { &outputMeter,          { 318, 322, 16, 147 } },
        { sidechainGainKnob.get(), { 131, 608, 21, 22 } },
        { thresholdKnob.get(),     { 110, 361, 110, 116 } },
        { lowCutKnob.get(),        { 239, 341, 52, 53 } },
        { sidechainFreqKnob.get(), { 226, 608, 21, 22 } },
        { sidechainQKnob.get(),    { 290, 608, 21, 22 } },
        { mixKnob.get(),           { 253, 432, 21, 22 } },
        { inputGainKnob.get(),     { 85, 503, 21, 22 } },
        { outputGainKnob.get(),    { 253, 501, 21, 22 } },
        { &infoButton,           { 2, 662, 20, 20 } },
        { &statusLabel,          { 24, 662, 220, 20 } },
        { &bypassButton,         { 280, 662, 70, 20 } },
    };

    for (const auto& [child, bounds] : layout)
    {
        child->setBounds (bounds);
        child->setTransform (scale);
    }

    bypassButton.toFront (false);

    // An open about box is placed again for the new size, above BYPASS; so is the dimming of
    // an open preset menu.
    placeAboutDialog();

    if (auto* presetMenuOverlay = presetSelectorWrapper->getSelector().getOverlay())
        presetMenuOverlay->setBounds (getLocalBounds());
}

//==============================================================================
void GuipluginAudioProcessorEditor::paint (juce::Graphics& g)
{
    if (getWidth() <= 0 || getHeight() <= 0)
        return;

    // The panel is drawn once per size into an image at the display's pixel density; repaints
    // of the strips and meters only copy the part of it under them.
    const auto density = g.getInternalContext().getPhysicalPixelScaleFactor();
    const int imageWidth = juce::roundToInt ((float) getWidth() * density);
    const int imageHeight = juce::roundToInt ((float) getHeight() * density);

    if (panelCache.getWidth() != imageWidth || panelCache.getHeight() != imageHeight || panelCacheScale != density)
    {
        panelCache = juce::Image (juce::Image::RGB, imageWidth, imageHeight, false);
        panelCacheScale = density;

        juce::Graphics pg (panelCache);
        pg.addTransform (juce::AffineTransform::scale (density));
        renderPanel (pg, getWidth(), getHeight());
    }

    g.drawImageTransformed (panelCache, juce::AffineTransform::scale (1.0f / density));
}

void GuipluginAudioProcessorEditor::renderPanel (juce::Graphics& g, int width, int height) const
{
    const float r = (float) width / (float) designWidth;

    g.fillAll (juce::Colours::black);
    g.setOpacity (1.0f);

    g.drawImage (background, trunc (40.0f * r), trunc (28.0f * r), trunc (300.0f * r), trunc (630.0f * r),
                 0, 0, background.getWidth(), background.getHeight());

    drawSidePanel (g, 0, r, height);
    drawSidePanel (g, 340, r, height);

    // The strip above the background picture.
    g.setColour (juce::Colours::black);
    g.fillRect (trunc (40.0f * r), 0, trunc (300.0f * r), trunc (28.0f * r));

    auto font = juce::Font (10.0f * r, juce::Font::plain);
    font.setExtraKerningFactor (0.1f);
    g.setFont (font);
    g.setColour (juce::Colour (0xb2ffffff));
    g.drawText ("OVX", trunc (200.0f * r), trunc (5.0f * r), trunc (24.0f * r), trunc (20.0f * r),
                juce::Justification::centred, true);

    // The footer, across the lower ends of the side panels.
    g.setColour (juce::Colours::black);
    g.fillRect (0, trunc (658.0f * r), width, trunc (30.0f * r));
}

void GuipluginAudioProcessorEditor::drawSidePanel (juce::Graphics& g, int designX, float r, int height) const
{
    const int left = trunc ((float) designX * r);
    const int w = trunc (40.0f * r);
    const auto h = (float) height;

    g.setColour (juce::Colour (0xff0a0a0a));
    g.fillRect (left, 0, w, height);

    if (r <= 0.0f)
        return;

    const struct { juce::uint32 colour; float step; } hatchings[] { { 0xff1a1a1a, 6.0f }, { 0x40330000, 18.0f } };

    for (const auto& hatching : hatchings)
    {
        g.setColour (juce::Colour (hatching.colour));

        for (float y = -h; y < 2.0f * h; y += hatching.step * r)
            g.drawLine ((float) left, y, (float) (left + w), y + (float) w, 0.5f * r);
    }
}

void GuipluginAudioProcessorEditor::paintOverChildren (juce::Graphics& g)
{
    if (! isBypassed())
        return;

    const auto r = getScale();
    const auto bounds = getLocalBounds().toFloat();

    // An open about box stays readable above the overlay.
    if (isAboutDialogShowing())
        g.excludeClipRegion (aboutDialog->getBoundsInParent());

    g.setColour (juce::Colour (0xcc000000));
    g.fillRect (bounds);

    g.setColour (juce::Colours::white);
    g.setFont (juce::Font (40.0f * r, juce::Font::bold));
    g.drawText ("BYPASSED", bounds.withY (-15.0f * r), juce::Justification::centred, true);

    g.setFont (juce::Font (14.0f * r, juce::Font::plain));
    g.setColour (juce::Colour (0x99ffffff));
    g.drawText ("Click anywhere to activate", bounds.withY (20.0f * r), juce::Justification::centred, true);
}

//==============================================================================
void GuipluginAudioProcessorEditor::mouseDown (const juce::MouseEvent&)
{
    if (isBypassed())
        setBypass (false);
}

void GuipluginAudioProcessorEditor::toggleBypass()
{
    setBypass (! isBypassed());
}

void GuipluginAudioProcessorEditor::setBypass (bool shouldBeBypassed)
{
    processorRef.bypassed.store (shouldBeBypassed);
    repaint();
}

//==============================================================================
std::vector<juce::AudioProcessorParameter*> GuipluginAudioProcessorEditor::controlledParameters() const
{
    std::vector<juce::AudioProcessorParameter*> result;
    const auto add = [&] (const char* id)
    {
        if (auto* parameter = processorRef.apvts->getParameter (id))
            result.push_back (parameter);
    };

    for (const char* id : knobParameterIDs)
        add (id);
    for (const char* id : switchParameterIDs)
        add (id);
    add (ID::oversampling);
    return result;
}

void GuipluginAudioProcessorEditor::parameterGestureChanged (int parameterIndex, bool gestureIsStarting)
{
    // The framework calls this with the parameter's listener lock held, which a host thread
    // restoring the state may be waiting for while it holds the state's lock: bookkeeping only,
    // nothing that touches the state here. The gestures on the message thread are this window's
    // controls' (neither the processor nor a host begins one).
    if (! juce::MessageManager::existsAndIsCurrentThread())
        return;

    endedGestureParameter = gestureIsStarting ? -1 : parameterIndex;

    if (juce::isPositiveAndBelow (parameterIndex, (int) gesturesUnderWay.size()))
    {
        auto& underWay = gesturesUnderWay[(size_t) parameterIndex];
        underWay = gestureIsStarting ? underWay + 1 : juce::jmax (0, underWay - 1);
    }
}

void GuipluginAudioProcessorEditor::endGesturesUnderWay()
{
    // A knob still held when the window closes never sees its button released now: its
    // gesture would stay open, and a host in touch automation would keep the parameter
    // touched. Each one ends here, so the host hears an end for every begin. The knobs' own
    // end of the drag, when they go, then reaches neither the attachments (gone before them)
    // nor this window.
    for (auto* knob : knobs())
    {
        knob->onDragStart = nullptr;
        knob->onDragEnd = nullptr;
    }

    const auto& parameters = processorRef.getParameters();

    for (size_t i = 0; i < gesturesUnderWay.size(); ++i)
        for (; gesturesUnderWay[i] > 0; --gesturesUnderWay[i])
            parameters[(int) i]->endChangeGesture();
}

void GuipluginAudioProcessorEditor::userActionStarts (juce::Component& control)
{
    armedControl = &control;
    retakeReferenceSnapshot();
}

void GuipluginAudioProcessorEditor::userChangeEnded (juce::Component& control, const char* parameterID)
{
    // Called for every change of the control, also those that only follow the parameter: only
    // the end of a gesture the user began on this control records a step.
    auto* parameter = processorRef.apvts->getParameter (parameterID);
    const bool byTheUser = armedControl == &control && parameter != nullptr
                           && endedGestureParameter == parameter->getParameterIndex();
    if (! byTheUser)
        return;

    armedControl = nullptr;
    endedGestureParameter = -1;
    saveUndoState();
}

GuipluginAudioProcessorEditor::Snapshot GuipluginAudioProcessorEditor::takeSnapshot() const
{
    Snapshot snapshot;
    processorRef.getStateInformation (snapshot.state);
    snapshot.presetFile = processorRef.presetManager->getCurrentFileRecord();
    return snapshot;
}

void GuipluginAudioProcessorEditor::retakeReferenceSnapshot()
{
    lastState = takeSnapshot();
}

void GuipluginAudioProcessorEditor::saveUndoState()
{
    auto current = takeSnapshot();

    // The same settings record no step; the reference still follows the current file (a step
    // to another preset of the same name and settings).
    if (current.state == lastState.state)
    {
        lastState = std::move (current);
        return;
    }

    if (! lastState.state.isEmpty())
    {
        undoStack.push_back (std::move (lastState));

        while (undoStack.size() > (size_t) maxUndoSteps)
            undoStack.erase (undoStack.begin());

        redoStack.clear();
    }

    lastState = std::move (current);
    updateUndoButtons();
}

void GuipluginAudioProcessorEditor::undo()
{
    stepThroughHistory (undoStack, redoStack);
}

void GuipluginAudioProcessorEditor::redo()
{
    stepThroughHistory (redoStack, undoStack);
}

void GuipluginAudioProcessorEditor::stepThroughHistory (std::vector<Snapshot>& from, std::vector<Snapshot>& to)
{
    if (from.empty())
        return;

    // The state now goes onto the other stack, so the step can be taken back (no trimming: the
    // two stacks together never hold more than the steps recorded).
    to.push_back (takeSnapshot());

    const auto target = std::move (from.back());
    from.pop_back();
    putBackState (target);
    updateUndoButtons();
}

void GuipluginAudioProcessorEditor::putBackState (const Snapshot& snapshot)
{
    endedGestureParameter = -1;
    processorRef.setStateInformation (snapshot.state.getData(), (int) snapshot.state.getSize());
    processorRef.presetManager->restoreCurrentFile (snapshot.presetFile);

    // The next recorded step returns here, not to a state from before this one was put back.
    retakeReferenceSnapshot();

    presetSelectorWrapper->refreshFromListing();
    updateHeartButton();
}

void GuipluginAudioProcessorEditor::updateUndoButtons()
{
    // Each repaints itself when its enablement changes.
    undoButton.setEnabled (canUndo());
    redoButton.setEnabled (canRedo());
}

void GuipluginAudioProcessorEditor::switchToStateA()
{
    switchToSlot (true);
}

void GuipluginAudioProcessorEditor::switchToStateB()
{
    switchToSlot (false);
}

void GuipluginAudioProcessorEditor::switchToSlot (bool toA)
{
    if (isOnStateA == toA)
        return;

    // The state goes into the slot being left; the slot entered is put back if it holds one
    // (the first switch to B keeps the settings, so B starts as a copy of A).
    auto& leaving = toA ? stateB : stateA;
    const auto& entered = toA ? stateA : stateB;
    leaving = takeSnapshot();

    if (! entered.state.isEmpty())
        putBackState (entered);

    isOnStateA = toA;
    stateAButton.setColour (juce::TextButton::buttonColourId, toA ? activeSlotColour : inactiveSlotColour);
    stateBButton.setColour (juce::TextButton::buttonColourId, toA ? inactiveSlotColour : activeSlotColour);
}

//==============================================================================
juce::String GuipluginAudioProcessorEditor::sampleRateStatusText (double sampleRate)
{
    if (! (sampleRate > 0.0) || ! std::isfinite (sampleRate))
        return {};

    // kHz with up to two places, trailing zeros dropped: 44100 is "44.1k", 48000 "48k".
    auto kHz = juce::String (std::round (sampleRate / 10.0) / 100.0, 2);
    while (kHz.containsChar ('.') && (kHz.endsWithChar ('0') || kHz.endsWithChar ('.')))
        kHz = kHz.dropLastCharacters (1);

    return "SR: " + kHz + "k";
}

void GuipluginAudioProcessorEditor::updateTooltip (const juce::String& description)
{
    if (! tooltipsEnabled())
        return;

    statusLabel.setText (description.isNotEmpty() ? description : sampleRateStatusText (processorRef.getSampleRate()),
                         juce::dontSendNotification);
}

void GuipluginAudioProcessorEditor::infoSwitchClicked()
{
    if (! tooltipsEnabled())
        statusLabel.setText ({}, juce::dontSendNotification);

    editorProperties.setTooltipsEnabled (tooltipsEnabled());
}

//==============================================================================
void GuipluginAudioProcessorEditor::showAboutDialog()
{
    if (aboutDialog == nullptr)
    {
        aboutDialog = std::make_unique<AboutDialog>();
        aboutDialog->onDismiss = [this]
        {
            if (dimmingOverlay != nullptr)
                dimmingOverlay->setVisible (false);
        };
    }

    if (dimmingOverlay == nullptr)
    {
        // A click on the dimmed window closes the box too: in hosts that give plug-ins no
        // keyboard focus there would otherwise be no way out but the small close mark.
        dimmingOverlay = std::make_unique<DimmingOverlay>();
        dimmingOverlay->onClick = [this]
        {
            if (aboutDialog != nullptr && aboutDialog->isVisible())
                aboutDialog->dismiss();
        };
    }

    dimmingOverlay->setVisible (true);
    addChildComponent (*dimmingOverlay);
    aboutDialog->setVisible (true);
    addChildComponent (*aboutDialog);
    placeAboutDialog();
    aboutDialog->toFront (true);
    repaint();
}

void GuipluginAudioProcessorEditor::placeAboutDialog()
{
    // Neither carries the window's scale: the overlay covers the window, and the panel keeps its
    // pixel size where it fits and is shrunk where it does not, so its close mark is always inside.
    if (dimmingOverlay != nullptr && dimmingOverlay->isVisible())
    {
        dimmingOverlay->setBounds (getLocalBounds());
        dimmingOverlay->toFront (false);
    }

    if (isAboutDialogShowing())
        aboutDialog->placeWithin (getWidth(), getHeight());
}
