#pragma once

#include <juce_graphics/juce_graphics.h>

#include <cstdint>
#include <functional>

/** Drawing helpers of the artwork generator: supersampled rendering, film strips and a seeded
    noise source. Everything is deterministic: the same code gives the same pixels on every run. */
namespace ArtCanvas
{
    using Painter = std::function<void (juce::Graphics&)>;

    /** Paints at `factor` times the size with the graphics context scaled up, then averages each
        factor x factor block into one pixel: anti-aliasing finer than the rasteriser's own. The
        result is ARGB (premultiplied, as the framework keeps it). */
    juce::Image render (int width, int height, int factor, const Painter& paint);

    /** A vertical film strip of `frames` frames, each painted by paintFrame at the given factor. */
    juce::Image renderStrip (int frameWidth, int frameHeight, int frames, int factor,
                             const std::function<void (juce::Graphics&, int frame)>& paintFrame);

    /** The same pixels in an image without an alpha channel (for pictures that must be opaque). */
    juce::Image toOpaqueRgb (const juce::Image& source);

    /** A small seeded pseudo-random source (xorshift), identical on every platform. */
    class Noise
    {
    public:
        explicit Noise (std::uint32_t seed) : state (seed != 0 ? seed : 0x9e3779b9u) {}

        std::uint32_t next() noexcept
        {
            state ^= state << 13;
            state ^= state >> 17;
            state ^= state << 5;
            return state;
        }

        /** A value in [0, 1). */
        float nextFloat() noexcept { return (float) (next() >> 8) / 16777216.0f; }

    private:
        std::uint32_t state;
    };

    /** The square around a circle. */
    inline juce::Rectangle<float> circle (juce::Point<float> centre, float radius)
    {
        return { centre.x - radius, centre.y - radius, radius * 2.0f, radius * 2.0f };
    }

    /** A bar from one point to another whose half-width changes evenly from one end to the other. */
    juce::Path taperedBar (juce::Point<float> from, juce::Point<float> to, float fromHalfWidth, float toHalfWidth);

    /** Text in the panel's lettering: DejaVu Sans (condensed and bold where asked) with some tracking. */
    juce::Font letteringFont (float height, bool bold, bool condensed = true, float tracking = 0.08f);

    /** Draws text centred on a point. */
    void drawCentredText (juce::Graphics& g, const juce::String& text, juce::Point<float> centre,
                          const juce::Font& font, juce::Colour colour);
}
