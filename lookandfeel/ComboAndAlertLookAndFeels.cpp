/*
 * Gives the oversampling box and the preset dialogs their dark look. Each constructor fills its
 * look-and-feel's colour table. The combo's drawing reads colours through the box, which falls
 * back to that table; the alert box is painted in fixed colours. positionComboBoxText takes its
 * font from getComboBoxFont and keeps the label left of the arrow that drawComboBox paints. In the
 * dialogs, drawTextEditorOutline draws a focused outline of its own only while the field can take
 * typing and has the focus, and otherwise uses the framework's drawing.
 */
#include "ComboAndAlertLookAndFeels.h"

#include <algorithm>

//==============================================================================
OVXComboLookAndFeel::OVXComboLookAndFeel()
{
    // Table entries are the fallback for boxes that set no colour of their own; the popup entries
    // below colour the list the box opens.
    setColour (juce::ComboBox::backgroundColourId, juce::Colour (0xFF1A1A1A));
    setColour (juce::ComboBox::textColourId, juce::Colours::white);
    setColour (juce::ComboBox::outlineColourId, juce::Colour (0xFF444444));
    setColour (juce::ComboBox::arrowColourId, juce::Colours::white.withAlpha ((juce::uint8) 0xB2));
    setColour (juce::PopupMenu::backgroundColourId, juce::Colour (0xFF1A1A1A));
    setColour (juce::PopupMenu::textColourId, juce::Colours::white);
    setColour (juce::PopupMenu::highlightedBackgroundColourId, juce::Colour (0xFF444444));
    setColour (juce::PopupMenu::highlightedTextColourId, juce::Colours::white);
}

OVXComboLookAndFeel::~OVXComboLookAndFeel() = default;

void OVXComboLookAndFeel::drawComboBox (juce::Graphics& g, int width, int height, bool, int, int, int, int,
                                        juce::ComboBox& box)
{
    const auto w = (float) width, h = (float) height;

    // false: only the box's own colour or this table's, never a parent's.
    g.setColour (box.findColour (juce::ComboBox::backgroundColourId, false));
    g.fillRoundedRectangle (0.0f, 0.0f, w, h, 6.0f);

    juce::Path arrow;
    // A downward triangle 10 wide and 6 tall whose right point is 6 from the edge. At 100 x 24 its
    // points are (84, 9), (94, 9) and (89, 15).
    arrow.addTriangle (w - 16.0f, h * 0.5f - 3.0f, w - 6.0f, h * 0.5f - 3.0f, w - 11.0f, h * 0.5f + 3.0f);
    g.setColour (box.findColour (juce::ComboBox::arrowColourId, false));
    g.fillPath (arrow);
}

juce::Font OVXComboLookAndFeel::getComboBoxFont (juce::ComboBox&)
{
    return juce::Font (12.0f, juce::Font::plain);
}

void OVXComboLookAndFeel::positionComboBoxText (juce::ComboBox& box, juce::Label& label)
{
    // The label runs from x = 4 to width - 14, so a box 100 wide gives text from 4 to 86.
    label.setBounds (4, 0, box.getWidth() - 18, box.getHeight());
    label.setFont (getComboBoxFont (box));
    label.setColour (juce::Label::textColourId, box.findColour (juce::ComboBox::textColourId, false));
}

//==============================================================================
DarkAlertLookAndFeel::DarkAlertLookAndFeel()
{
    // The text-editor and button entries reach the dialog's field and buttons, which find these
    // colours through the alert window's look-and-feel.
    setColour (juce::AlertWindow::backgroundColourId, juce::Colour (0xFF1A1A1A));
    setColour (juce::AlertWindow::textColourId, juce::Colours::white);
    setColour (juce::AlertWindow::outlineColourId, juce::Colour (0xFF444444));
    setColour (juce::TextEditor::backgroundColourId, juce::Colour (0xFF2A2A2A));
    setColour (juce::TextEditor::textColourId, juce::Colours::white);
    setColour (juce::TextEditor::outlineColourId, juce::Colour (0xFF555555));
    setColour (juce::TextEditor::focusedOutlineColourId, juce::Colour (0xFF888888));
    setColour (juce::TextButton::buttonColourId, juce::Colour (0xFF3A3A3A));
    setColour (juce::TextButton::textColourOffId, juce::Colours::white);
    setColour (juce::TextButton::textColourOnId, juce::Colours::white);
}

DarkAlertLookAndFeel::~DarkAlertLookAndFeel() = default;

void DarkAlertLookAndFeel::drawAlertBox (juce::Graphics& g, juce::AlertWindow& alert, const juce::Rectangle<int>& textArea,
                                         juce::TextLayout& textLayout)
{
    const auto w = (float) alert.getWidth(), h = (float) alert.getHeight();

    // Fixed colours: the window's own background and outline settings are not read.
    g.setColour (juce::Colour (0xFF1A1A1A));
    g.fillRoundedRectangle (0.0f, 0.0f, w, h, 8.0f);
    g.setColour (juce::Colour (0xFF444444));
    // Inset by half the stroke so the 1-unit edge stays inside the window; the max stops a
    // negative size on a tiny window.
    g.drawRoundedRectangle (0.5f, 0.5f, std::max (0.0f, w - 1.0f), std::max (0.0f, h - 1.0f), 8.0f, 1.0f);

    // The message is laid out by the framework; it is drawn into the text area the framework
    // passes, with no icon.
    textLayout.draw (g, textArea.toFloat());
}

juce::Font DarkAlertLookAndFeel::getAlertWindowTitleFont() { return juce::Font (17.0f, juce::Font::bold); }
juce::Font DarkAlertLookAndFeel::getAlertWindowMessageFont() { return juce::Font (14.0f, juce::Font::plain); }
juce::Font DarkAlertLookAndFeel::getAlertWindowFont() { return juce::Font (14.0f, juce::Font::plain); }

void DarkAlertLookAndFeel::drawTextEditorOutline (juce::Graphics& g, int width, int height, juce::TextEditor& editor)
{
    // The focus test counts a focused child of the editor. A disabled or read-only field never
    // gets the focused outline.
    if (editor.isEnabled() && ! editor.isReadOnly() && editor.hasKeyboardFocus (true))
    {
        g.setColour (editor.findColour (juce::TextEditor::focusedOutlineColourId));
        // A 2-unit rectangle drawn inside (0, 0, width, height).
        g.drawRect (0, 0, width, height, 2);
        return;
    }

    LookAndFeel_V4::drawTextEditorOutline (g, width, height, editor);
}
