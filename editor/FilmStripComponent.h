#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <atomic>

/** Shows one frame of a vertical film strip, chosen by a value 0 to 1 that it reads through a
    pointer (one of the processor's atomics). Its owner calls refresh() regularly (the editor's
    display timer), which repaints only when the value selects another frame than the one on
    screen. */
class FilmStripComponent : public juce::Component
{
public:
    FilmStripComponent (const std::atomic<float>* valueSource, float opacity);
    ~FilmStripComponent() override;

    /** The frames, stacked top to bottom, each as wide as the image. */
    void setStrip (const juce::Image& image, size_t numFrames);

    /** The frame a value selects: floor (value x frames), at most the last frame; a value below 0
        (or not a number) selects frame 0. */
    static size_t frameForValue (float value, size_t numFrames) noexcept;

    void paint (juce::Graphics&) override;

    /** Repaints if the value now selects another frame than the one last painted. */
    void refresh();

private:
    const std::atomic<float>* valueSource;
    juce::Image stripImage;
    size_t numFrames = 0;
    float opacity;
    int shownFrame = -1; // the frame last painted; -1 before the first paint

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FilmStripComponent)
};
