#include "LevelDetectors.h"

#include <algorithm>
#include <cmath>

void PeakBallistics::prepare (float newSampleRate)
{
    sampleRate = newSampleRate;
    envelope = 0.0f;
    attackCoefficient = 1.0f;
    releasePole = std::exp (-1.0f / (releaseSeconds * sampleRate));
    releaseCoefficient = 1.0f - releasePole;
}

void RMSLevelDetector::initialize (float sampleRate, float blockSize)
{
    const auto n = static_cast<std::size_t> ((sampleRate * 300.0f) / (blockSize * 1000.0f));
    squares.assign (n, 0.0f);
    writeIndex = 0;
}

float RMSLevelDetector::pushBlock (float blockRms) noexcept
{
    if (squares.empty())
        return 0.0f;

    squares[writeIndex] = blockRms * blockRms;
    writeIndex = (writeIndex + 1) % squares.size();
    return getRms();
}

float RMSLevelDetector::getRms() const noexcept
{
    if (squares.empty())
        return 0.0f;

    float sum = 0.0f;
    for (auto square : squares)
        sum += square;

    return std::sqrt (sum / static_cast<float> (squares.size()));
}

float computeBlockRms (const float* samples, int numSamples) noexcept
{
    if (samples == nullptr || numSamples <= 0)
        return 0.0f;

    double sum = 0.0;
    for (int i = 0; i < numSamples; ++i)
    {
        const float square = samples[i] * samples[i];
        sum += square;
    }

    return static_cast<float> (std::sqrt (sum / numSamples));
}

float smoothGainReduction (float smoothedDb, float reductionDb) noexcept
{
    const float coefficient = smoothedDb > reductionDb ? 0.15f : 0.06f;
    return smoothedDb + (reductionDb - smoothedDb) * coefficient;
}

float gainReductionToNeedle (float smoothedReductionDb) noexcept
{
    const double x = std::pow (10.0, smoothedReductionDb / 20.0);
    const double x2 = x * x, x3 = x2 * x, x4 = x3 * x, x5 = x4 * x;
    const double y = 0.000265126 + 0.3941142 * x + 1.47376 * x2 - 2.784559 * x3
                     + 3.744436 * x4 - 1.828593 * x5;
    // Written so that a value that is not a number also lands on the rest position's side.
    if (! (y > 0.0))
        return 0.0f;
    return static_cast<float> (std::min (y, 1.0));
}
