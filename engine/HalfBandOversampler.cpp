#include "HalfBandOversampler.h"

#include <algorithm>
#include <cstring>

// The vector helpers below are always inlined, so no vector crosses a call boundary.
namespace
{
    // The arithmetic type of the filter loops: one SIMD vector of all lanes. It lives in
    // registers only; storage is HalfBandOversampler's aligned Frame.
    using Lanes = float __attribute__ ((vector_size (HalfBandOversampler::maxLanes * sizeof (float))));

    // Vectors are passed by reference: a 256-bit vector by value would change the calling
    // convention between the AVX build of the loops and the baseline one.
    template <typename FrameType>
    __attribute__ ((always_inline)) inline void load (Lanes& v, const FrameType& frame) noexcept
    {
        std::memcpy (&v, frame.lane, sizeof v);
    }

    template <typename FrameType>
    __attribute__ ((always_inline)) inline void store (FrameType& frame, const Lanes& v) noexcept
    {
        std::memcpy (frame.lane, &v, sizeof v);
    }

    /** One first-order allpass section: y = a x + s; s = x - a y. Returns y in x. */
    __attribute__ ((always_inline)) inline void allpass (Lanes& x, const Lanes& a, Lanes& state) noexcept
    {
        const Lanes y = a * x + state;
        state = x - a * y;
        x = y;
    }

    /** Tiny filter states are flushed to zero after each block, as on x86 the framework's own
        filters do, so that idle filters never drift into denormals. */
    template <typename FrameType>
    void snapToZero (std::vector<FrameType>& states) noexcept
    {
       #if defined(__x86_64__) || defined(__i386__)
        for (auto& state : states)
            for (auto& value : state.lane)
                if (! (value < -1.0e-8f || value > 1.0e-8f))
                    value = 0.0f;
       #else
        (void) states;
       #endif
    }
}

void HalfBandOversampler::prepare (const std::vector<StageDesign>& designs, std::size_t maxBaseSamples)
{
    stages.assign (designs.size(), Stage {});
    baseFrames.assign (maxBaseSamples, Frame {});

    auto splat = [] (const std::vector<float>& values, std::vector<Frame>& out)
    {
        out.assign (values.size(), Frame {});
        for (std::size_t i = 0; i < values.size(); ++i)
            std::fill (std::begin (out[i].lane), std::end (out[i].lane), values[i]);
    };

    std::size_t frames = maxBaseSamples;
    for (std::size_t s = 0; s < designs.size(); ++s)
    {
        auto& stage = stages[s];
        splat (designs[s].up, stage.upCoefficients);
        splat (designs[s].down, stage.downCoefficients);

        // Of an odd number of sections, the direct chain has the extra one.
        stage.upDirect = designs[s].up.size() - designs[s].up.size() / 2;
        stage.downDirect = designs[s].down.size() - designs[s].down.size() / 2;

        stage.upState.assign (designs[s].up.size(), Frame {});
        stage.downState.assign (designs[s].down.size(), Frame {});

        frames *= 2;
        stage.output.assign (frames, Frame {});
    }
}

void HalfBandOversampler::reset() noexcept
{
    for (auto& stage : stages)
    {
        std::fill (stage.upState.begin(), stage.upState.end(), Frame {});
        std::fill (stage.downState.begin(), stage.downState.end(), Frame {});
        stage.downDelay = Frame {};
    }
}

// The two filter loops are built for AVX and for the baseline; the loader picks one.
#if defined(__x86_64__) && defined(__GNUC__)
 #define LUMIDOR_LANE_CLONES __attribute__ ((target_clones ("avx", "default")))
#else
 #define LUMIDOR_LANE_CLONES
#endif

LUMIDOR_LANE_CLONES
void HalfBandOversampler::upsample (Stage& stage, const Frame* input, std::size_t numSamples) noexcept
{
    const auto* coefficients = stage.upCoefficients.data();
    auto* state = stage.upState.data();
    const auto numSections = stage.upCoefficients.size();
    const auto direct = stage.upDirect;
    auto* out = stage.output.data();

    for (std::size_t i = 0; i < numSamples; ++i)
    {
        Lanes in, x, a, st;
        load (in, input[i]);

        x = in;
        for (std::size_t n = 0; n < direct; ++n)
        {
            load (a, coefficients[n]);
            load (st, state[n]);
            allpass (x, a, st);
            store (state[n], st);
        }
        store (out[2 * i], x);

        x = in;
        for (std::size_t n = direct; n < numSections; ++n)
        {
            load (a, coefficients[n]);
            load (st, state[n]);
            allpass (x, a, st);
            store (state[n], st);
        }
        store (out[2 * i + 1], x);
    }

    snapToZero (stage.upState);
}

LUMIDOR_LANE_CLONES
void HalfBandOversampler::downsample (Stage& stage, Frame* output, std::size_t numSamples) noexcept
{
    const auto* coefficients = stage.downCoefficients.data();
    auto* state = stage.downState.data();
    const auto numSections = stage.downCoefficients.size();
    const auto direct = stage.downDirect;
    const auto* in = stage.output.data();
    Lanes delay, half;
    load (delay, stage.downDelay);
    half = Lanes {} + 0.5f;

    for (std::size_t i = 0; i < numSamples; ++i)
    {
        Lanes x, a, st;
        load (x, in[2 * i]);
        for (std::size_t n = 0; n < direct; ++n)
        {
            load (a, coefficients[n]);
            load (st, state[n]);
            allpass (x, a, st);
            store (state[n], st);
        }
        const Lanes directOut = x;

        load (x, in[2 * i + 1]);
        for (std::size_t n = direct; n < numSections; ++n)
        {
            load (a, coefficients[n]);
            load (st, state[n]);
            allpass (x, a, st);
            store (state[n], st);
        }

        const Lanes y = (delay + directOut) * half;
        store (output[i], y);
        delay = x;
    }

    store (stage.downDelay, delay);
    snapToZero (stage.downState);
}

float* HalfBandOversampler::processUp (const float* const* channels, int numLanes, std::size_t numSamples) noexcept
{
    if (stages.empty())
        return nullptr;

    numSamples = std::min (numSamples, baseFrames.size());
    numLanes = std::clamp (numLanes, 0, maxLanes);

    for (std::size_t i = 0; i < numSamples; ++i)
    {
        auto& frame = baseFrames[i];
        for (int lane = 0; lane < maxLanes; ++lane)
            frame.lane[lane] = lane < numLanes && channels[lane] != nullptr ? channels[lane][i] : 0.0f;
    }

    const Frame* input = baseFrames.data();
    for (auto& stage : stages)
    {
        upsample (stage, input, numSamples);
        input = stage.output.data();
        numSamples *= 2;
    }

    return stages.back().output.data()->lane;
}

void HalfBandOversampler::processDown (float* const* channels, int numLanes, std::size_t numSamples) noexcept
{
    if (stages.empty())
        return;

    numSamples = std::min (numSamples, baseFrames.size());
    numLanes = std::clamp (numLanes, 0, maxLanes);

    // Each stage writes its base-rate half into the previous stage's frames; the first writes
    // into the base frames.
    std::size_t frames = numSamples << (stages.size() - 1);
    for (std::size_t s = stages.size() - 1; s > 0; --s)
    {
        downsample (stages[s], stages[s - 1].output.data(), frames);
        frames /= 2;
    }
    downsample (stages.front(), baseFrames.data(), numSamples);

    for (std::size_t i = 0; i < numSamples; ++i)
        for (int lane = 0; lane < numLanes; ++lane)
            if (channels[lane] != nullptr)
                channels[lane][i] = baseFrames[i].lane[lane];
}
