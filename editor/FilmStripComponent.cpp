/*
 * Picks one frame of a vertical strip from an atomic value and draws it over the whole component.
 * paint() records the frame it drew, so refresh() repaints only when a new reading selects a
 * different frame.
 */
#include "FilmStripComponent.h"

FilmStripComponent::FilmStripComponent (const std::atomic<float>* source, float drawingOpacity)
    : valueSource (source), opacity (drawingOpacity)
{
}

FilmStripComponent::~FilmStripComponent() = default;

void FilmStripComponent::setStrip (const juce::Image& image, size_t frames)
{
    stripImage = image;
    numFrames = frames;
}

size_t FilmStripComponent::frameForValue (float value, size_t frames) noexcept
{
    // `! (value > 0.0f)` also catches NaN, not only 0 and negative values.
    if (frames == 0 || ! (value > 0.0f))
        return 0;

    const float position = value * (float) frames;

    // With 141 frames, 0.5 gives 70.5 and so frame 70; 1.0 gives 141, which is clamped to frame
    // 140, and any value above 1 is clamped the same way.
    if (position >= (float) (frames - 1))
        return frames - 1;

    return (size_t) position;
}

void FilmStripComponent::paint (juce::Graphics& g)
{
    if (stripImage.isNull() || numFrames == 0 || valueSource == nullptr)
        return;

    // Integer division: rows left over at the bottom are never shown, and an image with fewer rows
    // than frames draws nothing.
    const int frameHeight = stripImage.getHeight() / (int) numFrames;

    if (frameHeight <= 0)
        return;

    const auto frame = (int) frameForValue (valueSource->load(), numFrames);
    shownFrame = frame;

    g.setOpacity (opacity);
    g.drawImage (stripImage, 0, 0, getWidth(), getHeight(),
                 0, frame * frameHeight, stripImage.getWidth(), frameHeight);
}

void FilmStripComponent::refresh()
{
    // Steady readings cost nothing: only a new frame is drawn.
    if (stripImage.isNull() || numFrames == 0 || valueSource == nullptr)
        return;

    if ((int) frameForValue (valueSource->load(), numFrames) != shownFrame)
        repaint();
}
