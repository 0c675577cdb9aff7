/*
 * Builds a two-channel meter. One embedded bar strip is shared by four film strips, and one lamp
 * image is shared by the two clip lamps. refresh() reads the processor's Level atomics and passes
 * the work on to each strip.
 */
#include "MeterComponent.h"

#include <BinaryData.h>

namespace
{
    // Must equal the number of frames stacked in levelMeterStrip, since each frame's height is the
    // image height divided by this.
    constexpr int numMeterFrames = 141;
}

MeterComponent::MeterComponent (GuipluginAudioProcessor::Level& left, GuipluginAudioProcessor::Level& right)
    : leftLevel (left),
      rightLevel (right),
      peakStripLeft (&left.peak, 0.5f),
      peakStripRight (&right.peak, 0.5f),
      rmsStripLeft (&left.rms, 1.0f),
      rmsStripRight (&right.rms, 1.0f)
{
    const auto clipLed = juce::ImageCache::getFromMemory (BinaryData::clipLedImage, BinaryData::clipLedImageSize);
    clipLeft.setImage (clipLed);
    clipRight.setImage (clipLed);
    addAndMakeVisible (clipLeft);
    addAndMakeVisible (clipRight);

    const auto bars = juce::ImageCache::getFromMemory (BinaryData::levelMeterStrip, BinaryData::levelMeterStripSize);

    const auto strips = { &peakStripLeft, &peakStripRight, &rmsStripLeft, &rmsStripRight };

    for (auto* strip : strips)
        strip->setStrip (bars, numMeterFrames);

    // Each RMS bar is added after, and so drawn over, its peak bar.
    for (auto* strip : strips)
        addAndMakeVisible (strip);
}

MeterComponent::~MeterComponent() = default;

void MeterComponent::resized()
{
    // Fixed pixel layout: the lamps are 2 rows tall at the top, and the bars start at row 7 and
    // are 140 tall. The left channel is at x 0 and the right at x 8. Both bars of a channel share
    // the same bounds.
    clipLeft.setBounds (0, 0, 4, 2);
    clipRight.setBounds (8, 0, 4, 2);
    peakStripLeft.setBounds (0, 7, 4, 140);
    peakStripRight.setBounds (8, 7, 4, 140);
    rmsStripLeft.setBounds (0, 7, 4, 140);
    rmsStripRight.setBounds (8, 7, 4, 140);
}

void MeterComponent::refresh()
{
    // The lamp follows the readings at each refresh, with no hold of its own: it goes out as soon
    // as both readings are back at 1.0 or below.
    clipLeft.setVisible (leftLevel.peak.load() > 1.0f || leftLevel.rms.load() > 1.0f);
    clipRight.setVisible (rightLevel.peak.load() > 1.0f || rightLevel.rms.load() > 1.0f);

    for (auto* strip : { &peakStripLeft, &peakStripRight, &rmsStripLeft, &rmsStripRight })
        strip->refresh();
}
