#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The editor's small text buttons. Each class changes only how a text button is drawn; its
    colours are constants of the drawing, except the text colour, which comes from the button.
    Everything is drawn in the button's own (design) units: the editor scales whole components. */

/** Dark rounded buttons with centred text 2 units above the middle. The base of the preset-bar,
    compare and bypass looks. */
class LargeButtonLookAndFeel : public juce::LookAndFeel_V4
{
public:
    LargeButtonLookAndFeel();
    ~LargeButtonLookAndFeel() override;

    /** A rounded fill (corner 8): pressed 0xFF232323, else hovered 0xFF454545, else 0xFF2A2A2A.
        The colour argument and the highlighted flag are not used. */
    void drawButtonBackground (juce::Graphics&, juce::Button&, const juce::Colour& backgroundColour,
                               bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;

    /** 13, plain. */
    juce::Font getTextButtonFont (juce::TextButton&, int buttonHeight) override;

    /** The button's text on one line, centred, 2 units above the button's centre, cut (no
        ellipsis) where it is wider than the button; half alpha when the button is disabled. */
    void drawButtonText (juce::Graphics&, juce::TextButton&, bool shouldDrawButtonAsHighlighted,
                         bool shouldDrawButtonAsDown) override;

protected:
    /** Draws the text in (0, y, width, height) with the button's text colour and font. */
    void drawCentredText (juce::Graphics&, juce::TextButton&, float y);
};

/** The preset bar's "<", ">", "+" and minus buttons. */
class PresetNavButtonLookAndFeel : public LargeButtonLookAndFeel
{
public:
    PresetNavButtonLookAndFeel();
    ~PresetNavButtonLookAndFeel() override;

    /** 20, plain. */
    juce::Font getTextButtonFont (juce::TextButton&, int buttonHeight) override;
};

/** The compare buttons "A" and "B": the dark rounded background, text centred, not raised. The
    active slot does not change the look (the button colours the editor sets are not used). */
class ABButtonLookAndFeel : public LargeButtonLookAndFeel
{
public:
    ABButtonLookAndFeel();
    ~ABButtonLookAndFeel() override;

    /** 14, bold. */
    juce::Font getTextButtonFont (juce::TextButton&, int buttonHeight) override;

    void drawButtonText (juce::Graphics&, juce::TextButton&, bool shouldDrawButtonAsHighlighted,
                         bool shouldDrawButtonAsDown) override;
};

/** BYPASS: a translucent white outline (corner 4) and nothing inside it, whatever the state. */
class BypassButtonLookAndFeel : public LargeButtonLookAndFeel
{
public:
    BypassButtonLookAndFeel();
    ~BypassButtonLookAndFeel() override;

    void drawButtonBackground (juce::Graphics&, juce::Button&, const juce::Colour& backgroundColour,
                               bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;

    /** 11, bold. */
    juce::Font getTextButtonFont (juce::TextButton&, int buttonHeight) override;
};

/** The status line's switch: a circled "i", brighter when on and when hovered (white at 0x59 off,
    0x8C off and hovered, 0xCC on, 0xFF on and hovered). The button's own text is never drawn. */
class InfoButtonLookAndFeel : public juce::LookAndFeel_V4
{
public:
    InfoButtonLookAndFeel();
    ~InfoButtonLookAndFeel() override;

    void drawButtonBackground (juce::Graphics&, juce::Button&, const juce::Colour& backgroundColour,
                               bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;

    void drawButtonText (juce::Graphics&, juce::TextButton&, bool shouldDrawButtonAsHighlighted,
                         bool shouldDrawButtonAsDown) override;
};
