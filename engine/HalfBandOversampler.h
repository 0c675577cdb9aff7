#pragma once

#include <cstddef>
#include <vector>

/** Oversampling by 2, 4 or 8 with cascaded half-band filters, each a pair of polyphase allpass
    chains, for up to four channels at once.

    Every channel ("lane") runs exactly the arithmetic of a scalar implementation of the same
    structure, one lane per SIMD element, so four channels cost about as much as one. The main
    signal and the dry copy share one oversampler: they need the same filters anyway, so that the
    parallel mix stays aligned.

    prepare() allocates; reset(), processUp() and processDown() never do. */
class HalfBandOversampler
{
public:
    static constexpr int maxLanes = 4;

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

    /** Downsamples the frames of the last processUp() call into the channels. */
    void processDown (float* const* channels, int numLanes, std::size_t numSamples) noexcept;

private:
    using Lanes = float __attribute__ ((vector_size (maxLanes * sizeof (float))));

    struct Stage
    {
        std::vector<Lanes> upCoefficients, downCoefficients;
        std::size_t upDirect = 0, downDirect = 0;
        std::vector<Lanes> upState, downState;
        Lanes downDelay {};
        std::vector<Lanes> output; // this stage's oversampled frames
    };

    static void upsample (Stage& stage, const Lanes* input, std::size_t numSamples) noexcept;
    static void downsample (Stage& stage, Lanes* output, std::size_t numSamples) noexcept;

    std::vector<Stage> stages;
    std::vector<Lanes> baseFrames;
};
