#include "LevelDetectors.h"

#include <algorithm>
#include <cmath>
#include <limits>

void PeakBallistics::prepare (float newSampleRate)
{
    sampleRate = newSampleRate;
    envelope = 0.0f;
    attackCoefficient = 1.0f;
    releasePole = std::exp (-1.0f / (releaseSeconds * sampleRate));
    releaseCoefficient = 1.0f - releasePole;
}

namespace
{
    // One unit of the window's sum: 2^-72 of a square. Each entry is rounded down to whole units
    // once, when it enters; a level 120 dB below full scale so loses less than a part in a billion.
    constexpr double fixedPerSquare = 4722366482869645213696.0; // 2^72
}

RMSLevelDetector::Fixed RMSLevelDetector::toFixed (float square) noexcept
{
    return static_cast<Fixed> (static_cast<double> (square) * fixedPerSquare);
}

void RMSLevelDetector::initialize (float sampleRate, float blockSize)
{
    const auto n = static_cast<std::size_t> ((sampleRate * 300.0f) / (blockSize * 1000.0f));
    squares.assign (n, 0.0f);
    writeIndex = 0;
    sum = 0;
}

float RMSLevelDetector::pushBlock (float blockRms) noexcept
{
    if (squares.empty())
        return 0.0f;

    float square = blockRms * blockRms;
    if (! (square < std::numeric_limits<float>::infinity()))
        square = 0.0f; // no finite number: silence
    square = std::min (square, largestSquare);

    auto& entry = squares[writeIndex];
    sum = sum - toFixed (entry) + toFixed (square);
    entry = square;
    if (++writeIndex == squares.size())
        writeIndex = 0;

    return getRms();
}

float RMSLevelDetector::getRms() const noexcept
{
    if (squares.empty())
        return 0.0f;

    const double meanSquare = static_cast<double> (sum) / fixedPerSquare / static_cast<double> (squares.size());
    return static_cast<float> (std::sqrt (meanSquare));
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
