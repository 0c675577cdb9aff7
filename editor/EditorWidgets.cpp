/*
 * Implements the editor's self-drawn widgets. ClickableWidget keeps `hovered` in step with the
 * pointer, repainting on each change, and turns a release inside its bounds into onClick unless
 * takesClicks() says no. The logo and SVG icon buttons read `hovered` in paint() to choose their
 * opacity. SvgIconButton makes its two tinted icons once in its constructor, and paint() only
 * picks one of them.
 */
#include "EditorWidgets.h"

#include <BinaryData.h>

ClickableWidget::ClickableWidget()
{
    setMouseCursor (juce::MouseCursor::PointingHandCursor);
}

ClickableWidget::~ClickableWidget() = default;

void ClickableWidget::mouseEnter (const juce::MouseEvent&)
{
    hovered = true;
    repaint();
}

void ClickableWidget::mouseExit (const juce::MouseEvent&)
{
    hovered = false;
    repaint();
}

void ClickableWidget::mouseUp (const juce::MouseEvent& e)
{
    // Inside means the release position, in whole units, lies within the widget.
    if (getLocalBounds().contains (e.getPosition()) && takesClicks() && onClick != nullptr)
        onClick();
}

//==============================================================================
Retrotogglebutton::Retrotogglebutton (const juce::String& name)
    : juce::ToggleButton (name)
{
}

Retrotogglebutton::~Retrotogglebutton() = default;

void Retrotogglebutton::paintButton (juce::Graphics& g, bool, bool)
{
    if (! stateImage.isValid())
        return;

    // For an 82-pixel-wide image the halves are 41 pixels each: off is taken from x 0 and on from
    // x 41. With an odd width the last column is never drawn. The half is drawn at its own size
    // from the top-left corner, not scaled to the button.
    const int half = stateImage.getWidth() / 2;
    const int sourceX = getToggleState() ? half : 0;

    g.drawImage (stateImage, 0, 0, half, stateImage.getHeight(), sourceX, 0, half, stateImage.getHeight());
}

//==============================================================================
KVLogoButton::KVLogoButton()
{
    logo = juce::ImageCache::getFromMemory (BinaryData::logoImage, BinaryData::logoImageSize);
}

KVLogoButton::~KVLogoButton() = default;

void KVLogoButton::paint (juce::Graphics& g)
{
    if (! logo.isValid())
        return;

    g.setOpacity (hovered ? 1.0f : 0.7f);
    // A 2-pixel margin on every side; jmax keeps the area from going negative on a widget narrower
    // or shorter than 4 pixels.
    g.drawImage (logo, juce::Rectangle<int> (2, 2, juce::jmax (0, getWidth() - 4), juce::jmax (0, getHeight() - 4)).toFloat(),
                 juce::RectanglePlacement::centred);
}

//==============================================================================
SvgIconButton::SvgIconButton (const void* svgData, size_t svgSize)
    : icon (juce::Drawable::createFromImageData (svgData, svgSize))
{
    // The two colourings are made once, not on every paint.
    if (icon != nullptr)
    {
        for (auto [tinted, colour] : { std::pair (&enabledIcon, enabledColour), std::pair (&disabledIcon, disabledColour) })
        {
            *tinted = icon->createCopy();
            (*tinted)->replaceColour (juce::Colours::black, juce::Colour (colour));
        }
    }
}

SvgIconButton::~SvgIconButton() = default;

void SvgIconButton::paint (juce::Graphics& g)
{
    if (icon == nullptr)
        return;

    // A 4-pixel margin on every side, so a 22 by 22 button draws its icon within 14 by 14 at (4,
    // 4).
    const auto area = juce::Rectangle<float> (4.0f, 4.0f,
                                              juce::jmax (0.0f, (float) getWidth() - 8.0f),
                                              juce::jmax (0.0f, (float) getHeight() - 8.0f));
    const bool enabled = isEnabled();
    const auto& tinted = enabled ? enabledIcon : disabledIcon;
    // A disabled button never brightens under the mouse.
    tinted->drawWithin (g, area, juce::RectanglePlacement::centred, hovered && enabled ? 1.0f : 0.7f);
}

UndoIconButton::UndoIconButton() : SvgIconButton (BinaryData::undoIconSvg, (size_t) BinaryData::undoIconSvgSize) {}

RedoIconButton::RedoIconButton() : SvgIconButton (BinaryData::redoIconSvg, (size_t) BinaryData::redoIconSvgSize) {}
