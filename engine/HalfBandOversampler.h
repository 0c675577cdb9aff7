#pragma once

#include <cstddef>
#include <vector>

/** Oversampling by 2, 4 or 8 with cascaded half-band filters, each a pair of polyphase allpass
    chains, for up to eight channels at once: the framework's half-band polyphase IIR oversampler,
    computed within float rounding of it (a test holds the two side by side).

    Every channel ("lane") runs the same arithmetic, one lane per SIMD element, so eight channels
    cost about as much as one. The main signal, its dry copy and the sidechain share one
    oversampler: they need the same filters, and the parallel mix stays aligned.

    Each first-order allpass section is computed as y[n] = a (x[n] - y[n - 1]) + x[n - 1], written
    as one multiply-add on the section's own output, so that the recursion from one sample to the
    next is a single multiply-add; the sections of a chain, and the chains of a stage, overlap.
    A chain keeps only its input's and its sections' last outputs. Chains of up to four sections
    are supported (the designs of the framework's filters at maximum quality have at most four).

    prepare() allocates; reset(), processUp() and processDown() never do. */
class HalfBandOversampler
{
public:
    static constexpr int maxLanes = 8;
    static constexpr int maxSectionsPerChain = 4;

    /** The allpass coefficients of one 2x stage, each direction listed as its direct chain
        followed by its delayed chain (the delayed chain's leading unit delay not included). Of an
        odd number of sections, the direct chain has the extra one. */
    struct StageDesign
    {
        std::vector<float> up, down;
    };

    /** Sizes the stages for blocks of up to maxBaseSamples samples and clears their state. */
    void prepare (const std::vector<StageDesign>& stages, std::size_t maxBaseSamples);

    void reset() noexcept;

    std::size_t getFactor() const noexcept { return std::size_t { 1 } << stages.size(); }

    /** Upsamples numSamples samples of numLanes channels (at most maxLanes). Returns the
        oversampled frames, interleaved: lane c of frame i is at [i * maxLanes + c]. Processing may
        change them in place before processDown(). */
    float* processUp (const float* const* channels, int numLanes, std::size_t numSamples) noexcept;

    /** Downsamples the first numLanes lanes of the frames of the last processUp() call into the
        channels. */
    void processDown (float* const* channels, int numLanes, std::size_t numSamples) noexcept;

    /** One value per lane, stored 32-byte aligned (the filter loops load it into a SIMD vector). */
    struct alignas (32) Frame
    {
        float lane[maxLanes];
    };

    /** One allpass chain of one stage and direction: its coefficients (each splat across the
        lanes) and its memory. */
    struct Chain
    {
        int sections = 0;
        Frame coefficient[maxSectionsPerChain] {};
        Frame lastInput {};
        Frame lastOutput[maxSectionsPerChain] {}; // each section's
    };

    struct Stage
    {
        Chain upDirect, upDelayed, downDirect, downDelayed;
        Frame downDelay {};
        std::vector<Frame> output; // this stage's oversampled frames
    };

private:
    std::vector<Stage> stages;
    std::vector<Frame> baseFrames;
};
