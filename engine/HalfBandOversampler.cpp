#include "HalfBandOversampler.h"

#include <algorithm>

namespace
{
    /** Tiny filter states are flushed to zero after each block, as on x86 the framework's own
        filters do, so that idle filters never drift into denormals. */
    template <typename Lanes>
    void snapToZero (std::vector<Lanes>& states) noexcept
    {
       #if defined(__x86_64__) || defined(__i386__)
        for (auto& state : states)
            for (int lane = 0; lane < HalfBandOversampler::maxLanes; ++lane)
                if (! (state[lane] < -1.0e-8f || state[lane] > 1.0e-8f))
                    state[lane] = 0.0f;
       #else
        (void) states;
       #endif
    }
}

void HalfBandOversampler::prepare (const std::vector<StageDesign>& designs, std::size_t maxBaseSamples)
{
    stages.assign (designs.size(), Stage {});
    baseFrames.assign (maxBaseSamples, Lanes {});

    std::size_t frames = maxBaseSamples;
    for (std::size_t s = 0; s < designs.size(); ++s)
    {
        auto& stage = stages[s];
        auto splat = [] (float c) { return Lanes { c, c, c, c }; };

        for (auto c : designs[s].up)
            stage.upCoefficients.push_back (splat (c));
        for (auto c : designs[s].down)
            stage.downCoefficients.push_back (splat (c));

        // Of an odd number of sections, the direct chain has the extra one.
        stage.upDirect = designs[s].up.size() - designs[s].up.size() / 2;
        stage.downDirect = designs[s].down.size() - designs[s].down.size() / 2;

        stage.upState.assign (designs[s].up.size(), Lanes {});
        stage.downState.assign (designs[s].down.size(), Lanes {});

        frames *= 2;
        stage.output.assign (frames, Lanes {});
    }
}

void HalfBandOversampler::reset() noexcept
{
    for (auto& stage : stages)
    {
        std::fill (stage.upState.begin(), stage.upState.end(), Lanes {});
        std::fill (stage.downState.begin(), stage.downState.end(), Lanes {});
        stage.downDelay = Lanes {};
    }
}

void HalfBandOversampler::upsample (Stage& stage, const Lanes* input, std::size_t numSamples) noexcept
{
    const auto* coefficients = stage.upCoefficients.data();
    auto* state = stage.upState.data();
    const auto numSections = stage.upCoefficients.size();
    const auto direct = stage.upDirect;
    auto* out = stage.output.data();

    for (std::size_t i = 0; i < numSamples; ++i)
    {
        auto x = input[i];
        for (std::size_t n = 0; n < direct; ++n)
        {
            const auto y = coefficients[n] * x + state[n];
            state[n] = x - coefficients[n] * y;
            x = y;
        }
        out[2 * i] = x;

        x = input[i];
        for (std::size_t n = direct; n < numSections; ++n)
        {
            const auto y = coefficients[n] * x + state[n];
            state[n] = x - coefficients[n] * y;
            x = y;
        }
        out[2 * i + 1] = x;
    }

    snapToZero (stage.upState);
}

void HalfBandOversampler::downsample (Stage& stage, Lanes* output, std::size_t numSamples) noexcept
{
    const auto* coefficients = stage.downCoefficients.data();
    auto* state = stage.downState.data();
    const auto numSections = stage.downCoefficients.size();
    const auto direct = stage.downDirect;
    const auto* in = stage.output.data();
    auto delay = stage.downDelay;
    const Lanes half { 0.5f, 0.5f, 0.5f, 0.5f };

    for (std::size_t i = 0; i < numSamples; ++i)
    {
        auto x = in[2 * i];
        for (std::size_t n = 0; n < direct; ++n)
        {
            const auto y = coefficients[n] * x + state[n];
            state[n] = x - coefficients[n] * y;
            x = y;
        }
        const auto directOut = x;

        x = in[2 * i + 1];
        for (std::size_t n = direct; n < numSections; ++n)
        {
            const auto y = coefficients[n] * x + state[n];
            state[n] = x - coefficients[n] * y;
            x = y;
        }

        output[i] = (delay + directOut) * half;
        delay = x;
    }

    stage.downDelay = delay;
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
        Lanes frame {};
        for (int lane = 0; lane < numLanes; ++lane)
            frame[lane] = channels[lane] != nullptr ? channels[lane][i] : 0.0f;
        baseFrames[i] = frame;
    }

    const Lanes* input = baseFrames.data();
    for (auto& stage : stages)
    {
        upsample (stage, input, numSamples);
        input = stage.output.data();
        numSamples *= 2;
    }

    return reinterpret_cast<float*> (stages.back().output.data());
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
                channels[lane][i] = baseFrames[i][lane];
}
