/*
 * Draws a heart inset 3 pixels from the edges. `filled` chooses a fill or an outline, and
 * `hovered` chooses the brighter colour.
 */
#include "HeartFavButton.h"

HeartFavButton::HeartFavButton() = default;
HeartFavButton::~HeartFavButton() = default;

void HeartFavButton::paint (juce::Graphics& g)
{
    const auto w = (float) juce::jmax (0, getWidth() - 6), h = (float) juce::jmax (0, getHeight() - 6);
    const auto cx = 3.0f + w / 2.0f, cy = 3.0f + h / 2.0f;

    juce::Path heart;
    // The path starts at the bottom tip and goes up one lobe to the notch 15% above centre, then
    // down the other lobe.
    heart.startNewSubPath (cx, cy + 0.35f * h);
    heart.cubicTo (cx - 0.55f * w, cy - 0.10f * h, cx - 0.25f * w, cy - 0.45f * h, cx, cy - 0.15f * h);
    heart.cubicTo (cx + 0.25f * w, cy - 0.45f * h, cx + 0.55f * w, cy - 0.10f * h, cx, cy + 0.35f * h);
    heart.closeSubPath();

    if (filled)
    {
        // Alpha 0xff while hovered and 0xd9 otherwise; the outline uses 0x99 and 0x4c.
        g.setColour (juce::Colour (hovered ? 0xffff6b6b : 0xd9ff6b6b));
        g.fillPath (heart);
    }
    else
    {
        g.setColour (juce::Colour (hovered ? 0x99ffffff : 0x4cffffff));
        g.strokePath (heart, juce::PathStrokeType (2.0f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));
    }
}
