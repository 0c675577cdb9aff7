/*
 * Draws the editor's text buttons. A dark rounded base class picks its fill from pressed, then
 * hovered, state, and draws text through one helper that takes a vertical offset. The subclasses
 * change only the font or the offset, or replace the background with an outline or a circled "i".
 * The helper gets its font through the virtual getTextButtonFont, so a subclass that overrides
 * only the font still changes the size of the drawn text. Text colour comes from the button's
 * colour table, with the look-and-feel's own table used where the button sets none.
 */
#include "ButtonLookAndFeels.h"

#include <algorithm>

namespace
{
    // Is the pointer over the button itself (its children do not count)?
    bool isHovered (const juce::Button& button) { return button.isMouseOver (false); }
}

//==============================================================================
LargeButtonLookAndFeel::LargeButtonLookAndFeel() = default;
LargeButtonLookAndFeel::~LargeButtonLookAndFeel() = default;

void LargeButtonLookAndFeel::drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour&,
                                                   bool, bool shouldDrawButtonAsDown)
{
    // Pressed is tested before hovered, so a button held down under the pointer shows the pressed
    // fill.
    const auto colour = shouldDrawButtonAsDown ? juce::Colour (0xFF232323)
                      : isHovered (button)     ? juce::Colour (0xFF454545)
                                               : juce::Colour (0xFF2A2A2A);
    g.setColour (colour);
    // Fills the whole local bounds; the highlight flag from the framework is ignored, and hover is
    // read from the button itself.
    g.fillRoundedRectangle (button.getLocalBounds().toFloat(), 8.0f);
}

juce::Font LargeButtonLookAndFeel::getTextButtonFont (juce::TextButton&, int)
{
    return juce::Font (13.0f, juce::Font::plain);
}

void LargeButtonLookAndFeel::drawButtonText (juce::Graphics& g, juce::TextButton& button, bool, bool)
{
    // A rectangle of full button height starting at y = -2 puts the text's centre 2 units above
    // the button's middle.
    drawCentredText (g, button, -2.0f);
}

void LargeButtonLookAndFeel::drawCentredText (juce::Graphics& g, juce::TextButton& button, float y)
{
    // A virtual call, so a PresetNav button gets 20 plain and an A/B button gets 14 bold here.
    g.setFont (getTextButtonFont (button, button.getHeight()));

    // The button's own colour, else the look-and-feel's; never the parent's.
    const auto colourId = button.getToggleState() ? juce::TextButton::textColourOnId : juce::TextButton::textColourOffId;
    // A disabled button keeps its colour at half its alpha: an opaque white becomes alpha 0.5.
    g.setColour (button.findColour (colourId, false).withMultipliedAlpha (button.isEnabled() ? 1.0f : 0.5f));

    g.drawText (button.getButtonText(),
                juce::Rectangle<float> (0.0f, y, (float) button.getWidth(), (float) button.getHeight()),
                juce::Justification::centred, false);
}

//==============================================================================
PresetNavButtonLookAndFeel::PresetNavButtonLookAndFeel() = default;
PresetNavButtonLookAndFeel::~PresetNavButtonLookAndFeel() = default;

juce::Font PresetNavButtonLookAndFeel::getTextButtonFont (juce::TextButton&, int)
{
    return juce::Font (20.0f, juce::Font::plain);
}

//==============================================================================
ABButtonLookAndFeel::ABButtonLookAndFeel() = default;
ABButtonLookAndFeel::~ABButtonLookAndFeel() = default;

juce::Font ABButtonLookAndFeel::getTextButtonFont (juce::TextButton&, int)
{
    return juce::Font (14.0f, juce::Font::bold);
}

void ABButtonLookAndFeel::drawButtonText (juce::Graphics& g, juce::TextButton& button, bool, bool)
{
    // Offset 0: the text sits exactly at the button's vertical centre, unlike the base class's
    // raised text.
    drawCentredText (g, button, 0.0f);
}

//==============================================================================
BypassButtonLookAndFeel::BypassButtonLookAndFeel() = default;
BypassButtonLookAndFeel::~BypassButtonLookAndFeel() = default;

void BypassButtonLookAndFeel::drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour&, bool, bool)
{
    g.setColour (juce::Colours::white.withAlpha ((juce::uint8) 0x80));
    // Inset by half the 1-unit stroke so the line lies inside the bounds. The max keeps the size
    // from going negative on a button narrower than 1 unit.
    g.drawRoundedRectangle (0.5f, 0.5f,
                            std::max (0.0f, (float) button.getWidth() - 1.0f),
                            std::max (0.0f, (float) button.getHeight() - 1.0f),
                            4.0f, 1.0f);
}

juce::Font BypassButtonLookAndFeel::getTextButtonFont (juce::TextButton&, int)
{
    return juce::Font (11.0f, juce::Font::bold);
}

//==============================================================================
InfoButtonLookAndFeel::InfoButtonLookAndFeel() = default;
InfoButtonLookAndFeel::~InfoButtonLookAndFeel() = default;

void InfoButtonLookAndFeel::drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour&, bool, bool)
{
    // A 2-unit margin on each side: a 20 x 20 button gets a 16 x 16 circle at (2, 2).
    const juce::Rectangle<float> area (2.0f, 2.0f,
                                       std::max (0.0f, (float) button.getWidth() - 4.0f),
                                       std::max (0.0f, (float) button.getHeight() - 4.0f));
    if (area.isEmpty())
        return; // a button under 4 units has no room for the circle

    // Off gives 0.35 and hovered adds 0.2 for 0.55. On gives 0.8 and hovered gives 1.0, the cap of
    // the min.
    auto opacity = button.getToggleState() ? 0.8f : 0.35f;
    if (isHovered (button))
        opacity = std::min (1.0f, opacity + 0.2f);

    g.setColour (juce::Colours::white.withAlpha (opacity));
    g.drawEllipse (area, 1.5f);
    // The letter's height follows the circle: a 16-unit area gives a font of 9.6.
    g.setFont (juce::Font (area.getHeight() * 0.6f, juce::Font::bold));
    g.drawText ("i", area, juce::Justification::centred, true);
}

// Left empty so the button's own text never appears over the circled "i".
void InfoButtonLookAndFeel::drawButtonText (juce::Graphics&, juce::TextButton&, bool, bool)
{
}
