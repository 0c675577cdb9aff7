#pragma once

#include <cstddef>
#include <vector>

/** Oversampling by 2, 4 or 8 with cascaded half-band filters, each a pair of polyphase allpass
    chains, for up to eight channels at once.

    Every channel ("lane") runs exactly the arithmetic of a scalar implementation of the same
    structure, one lane per SIMD element, so eight channels cost about as much as one where the
    processor has 256-bit vectors (the filter loops are built for AVX and for the baseline, and
    the right one is picked when the program loads). The main signal, its dry copy and the
    sidechain share one oversampler: they need the same filters, and the parallel mix stays
    aligned.

    prepare() allocates; reset(), processUp() and processDown() never do. */
class HalfBandOversampler
{
public:
    static constexpr int maxLanes = 8;

    /** The allpass coefficients of one 2x stage, each direction listed as its direct chain
        followed by its delayed chain (the delayed chain's leading unit delay not included). */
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

private:
    /** One value per lane, stored 32-byte aligned (the filter loops load it into a SIMD vector). */
    struct alignas (32) Frame
    {
        float lane[maxLanes];
    };

    struct Stage
    {
        std::vector<Frame> upCoefficients, downCoefficients;
        std::size_t upDirect = 0, downDirect = 0;
        std::vector<Frame> upState, downState;
        Frame downDelay {};
        std::vector<Frame> output; // this stage's oversampled frames
    };

    static void upsample (Stage& stage, const Frame* input, std::size_t numSamples) noexcept;
    static void downsample (Stage& stage, Frame* output, std::size_t numSamples) noexcept;

    std::vector<Stage> stages;
    std::vector<Frame> baseFrames;
};
