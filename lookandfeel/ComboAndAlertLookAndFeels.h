#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The oversampling box: a dark rounded box (corner 6) with a translucent white triangle at its
    right and no outline; its text 12 plain in (4, 0, width - 18, height). The pop-up list takes
    its dark colours from this look-and-feel's colour table. Colours set on the box itself win
    over the table; colours of the box's parent do not count. */
class OVXComboLookAndFeel : public juce::LookAndFeel_V4
{
public:
    OVXComboLookAndFeel();
    ~OVXComboLookAndFeel() override;

    void drawComboBox (juce::Graphics&, int width, int height, bool isButtonDown, int buttonX, int buttonY,
                       int buttonW, int buttonH, juce::ComboBox&) override;
    juce::Font getComboBoxFont (juce::ComboBox&) override;
    void positionComboBoxText (juce::ComboBox&, juce::Label&) override;
};

/** The preset dialogs: a dark box (0xFF1A1A1A, corner 8) with a 1-unit grey (0xFF444444) edge, no
    icon, white text (title 17 bold, message 14 plain), a dark text field and dark buttons. Set on
    an alert window only while its dialog runs. */
class DarkAlertLookAndFeel : public juce::LookAndFeel_V4
{
public:
    DarkAlertLookAndFeel();
    ~DarkAlertLookAndFeel() override;

    void drawAlertBox (juce::Graphics&, juce::AlertWindow&, const juce::Rectangle<int>& textArea,
                       juce::TextLayout&) override;
    juce::Font getAlertWindowTitleFont() override;
    juce::Font getAlertWindowMessageFont() override;
    juce::Font getAlertWindowFont() override;

    /** The framework draws no outline round a text field inside an alert window; the dialog's
        field shows a 2-unit outline in its focused-outline colour while it has the keyboard
        focus, so the user sees where typing goes. Unfocused: the framework's drawing. */
    void drawTextEditorOutline (juce::Graphics&, int width, int height, juce::TextEditor&) override;
};
