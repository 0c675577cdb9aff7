/*
 * Loads a VST3 bundle or an LV2 bundle folder through JUCE's format manager, then drives it.
 * loadPlugin chooses the format from the path's suffix, creates the first description found and
 * prepares it with a stereo layout. Parameters are set by their displayed name. render feeds a
 * per-sample input function through the instance block by block, and measure reduces a span of the
 * result to peak and RMS in decibels.
 */
#include "PluginHost.h"

#include <cmath>

namespace LumidorHost
{

namespace
{
    /** The URI of the plug-in that a bundle's manifest.ttl describes ("<uri> a lv2:Plugin"). */
    juce::String lv2UriOfBundle (const juce::File& bundle)
    {
        // A missing manifest reads as an empty string, and the function then returns an empty URI.
        const auto manifest = bundle.getChildFile ("manifest.ttl").loadFileAsString();
        // Each '<' starts a candidate. The text up to the next '>' is returned when "a lv2:Plugin"
        // follows it after whitespace, so "<urn:x> a lv2:Plugin" gives "urn:x".
        for (int start = manifest.indexOfChar ('<'); start >= 0; start = manifest.indexOfChar (start + 1, '<'))
        {
            const int end = manifest.indexOfChar (start, '>');
            if (end < 0)
                break;

            if (manifest.substring (end + 1).trimStart().startsWith ("a lv2:Plugin"))
                return manifest.substring (start + 1, end);
        }
        return {};
    }
}

std::unique_ptr<juce::AudioPluginInstance> loadPlugin (const juce::File& bundle, double sampleRate,
                                                       int blockSize, juce::String& error)
{
    juce::AudioPluginFormatManager formats;
    formats.addDefaultFormats();

    juce::OwnedArray<juce::PluginDescription> found;
    const auto path = bundle.getFullPathName();

    // The suffix check ignores case. Any other path is treated as an LV2 bundle.
    if (path.endsWithIgnoreCase (".vst3"))
    {
        for (auto* format : formats.getFormats())
            if (format->getName() == "VST3")
                format->findAllTypesForFile (found, path);
    }
    else
    {
        // An LV2 bundle is found by the URI that its manifest names, once its folder has been scanned.
        const auto uri = lv2UriOfBundle (bundle);

        for (auto* format : formats.getFormats())
        {
            // With no URI from the manifest, no LV2 lookup happens and the function ends with "no
            // plug-in found".
            if (format->getName() != "LV2" || uri.isEmpty())
                continue;

            // The format scans the usual folders by itself; scan the bundle's own folder only when
            // the plug-in is not already known from there.
            format->findAllTypesForFile (found, uri);
            if (found.isEmpty())
            {
                // The bundle's parent folder is scanned without recursion, then the lookup by URI
                // is tried again.
                format->searchPathsForPlugins (juce::FileSearchPath (bundle.getParentDirectory().getFullPathName()), false, false);
                format->findAllTypesForFile (found, uri);
            }
        }
    }

    if (found.isEmpty())
    {
        error = "no plug-in found in " + path;
        return nullptr;
    }

    // Only the first description found is instantiated.
    auto plugin = formats.createPluginInstance (*found[0], sampleRate, blockSize, error);
    if (plugin == nullptr)
        return nullptr;

    juce::AudioProcessor::BusesLayout stereo;
    stereo.inputBuses.add (juce::AudioChannelSet::stereo());
    stereo.outputBuses.add (juce::AudioChannelSet::stereo());
    // The layout is set before prepareToPlay so the plug-in prepares for two channels in and two
    // out.
    plugin->setBusesLayout (stereo);
    plugin->setRateAndBufferSizeDetails (sampleRate, blockSize);
    plugin->prepareToPlay (sampleRate, blockSize);
    return plugin;
}

juce::AudioProcessorParameter* findParameter (juce::AudioPluginInstance& plugin, const juce::String& name)
{
    for (auto* p : plugin.getParameters())
        if (p->getName (100) == name)
            return p;
    return nullptr;
}

bool setParameterNormalised (juce::AudioPluginInstance& plugin, const juce::String& name, float value)
{
    auto* p = findParameter (plugin, name);
    if (p == nullptr)
        return false;
    p->setValueNotifyingHost (value);
    return true;
}

bool setParameterPlain (juce::AudioPluginInstance& plugin, const juce::String& name, float value, float start, float end)
{
    // Maps the value linearly onto 0..1. For example, 5 in [0, 10] gives 0.5.
    return setParameterNormalised (plugin, name, (value - start) / (end - start));
}

juce::AudioBuffer<float> render (juce::AudioPluginInstance& plugin, int numSamples, int blockSize,
                                 const std::function<float (int, int)>& input)
{
    // The buffer is processed in place, so it needs as many channels as the wider side.
    const int channels = juce::jmax (plugin.getTotalNumInputChannels(), plugin.getTotalNumOutputChannels());
    juce::AudioBuffer<float> out (2, numSamples);
    juce::AudioBuffer<float> buffer (channels, blockSize);
    juce::MidiBuffer midi;

    for (int start = 0; start < numSamples; start += blockSize)
    {
        // The last block may be shorter: with 1000 samples and blocks of 256, the sizes are 256,
        // 256, 256 and 232.
        const int n = juce::jmin (blockSize, numSamples - start);
        buffer.setSize (channels, n, false, false, true);
        // Clearing leaves any channels past the first two silent, because the input function fills
        // at most two.
        buffer.clear();
        for (int ch = 0; ch < juce::jmin (2, channels); ++ch)
            for (int i = 0; i < n; ++i)
                buffer.setSample (ch, i, input (ch, start + i));

        plugin.processBlock (buffer, midi);
        // Events the plug-in writes are dropped so that none carry into the next block.
        midi.clear();

        // Each output channel takes the matching buffer channel, or the last one when there are
        // fewer: a mono plug-in's channel 0 fills both.
        for (int ch = 0; ch < 2; ++ch)
            out.copyFrom (ch, start, buffer, juce::jmin (ch, channels - 1), 0, n);
    }
    return out;
}

Levels measure (const juce::AudioBuffer<float>& buffer, int startSample, int numSamples)
{
    float peak = 0.0f;
    double sum = 0.0;
    for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
    {
        for (int i = startSample; i < startSample + numSamples; ++i)
        {
            const float v = buffer.getSample (ch, i);
            peak = juce::jmax (peak, std::abs (v));
            sum += static_cast<double> (v) * v;
        }
    }
    // The mean is taken over every channel's samples. jmax keeps the divisor at least 1 when the
    // span is empty.
    const double rms = std::sqrt (sum / juce::jmax (1, numSamples * buffer.getNumChannels()));
    // Silence reads as -200 dB rather than minus infinity.
    return { juce::Decibels::gainToDecibels (peak, -200.0f),
             juce::Decibels::gainToDecibels (static_cast<float> (rms), -200.0f) };
}

} // namespace LumidorHost
