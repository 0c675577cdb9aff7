#include "ProcessorPresetManager.h"

#include "PresetFiles.h"
#include "PresetLocations.h"
#include "PresetXml.h"
#include "../engine/PluginProcessor.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstring>

namespace
{
    juce::File chooseWithNativeDialog (const juce::File& initialFolder, const juce::String& wildcard)
    {
       #if JUCE_MODAL_LOOPS_PERMITTED
        juce::FileChooser chooser ("Choose preset...", initialFolder, wildcard, true);
        if (chooser.browseForFileToOpen())
            return chooser.getResult();
       #else
        juce::ignoreUnused (initialFolder, wildcard);
       #endif
        return {};
    }
}

ProcessorPresetManager::ProcessorPresetManager (GuipluginAudioProcessor& processorToUse,
                                                juce::AudioProcessorValueTreeState& stateToUse)
    : choosePresetFile (chooseWithNativeDialog),
      processor (processorToUse),
      valueTreeState (stateToUse),
      presetsFolder (PresetLocations::getPresetsFolder()),
      extension (PresetLocations::presetExtension)
{
    if (! presetsFolder.exists())
        presetsFolder.createDirectory();

    valueTreeState.state.setProperty (currentPresetId, PresetLocations::defaultPresetName, nullptr);
    valueTreeState.state.setProperty (presetModifiedId, false, nullptr);

    favoritesManager = std::make_unique<FavoritesManager> (presetsFolder);

    const auto defaultPreset = presetsFolder.getChildFile (PresetLocations::defaultPresetName + extension);
    if (! defaultPreset.existsAsFile())
        savePresetInternal (defaultPreset);
}

ProcessorPresetManager::~ProcessorPresetManager() = default;

void ProcessorPresetManager::savePresetInternal (juce::File file)
{
    // The old file stays until its replacement is complete (PresetFiles::replaceFileContent).
    valueTreeState.state.setProperty (currentPresetId, file.getFileNameWithoutExtension(), nullptr);
    valueTreeState.state.setProperty (presetModifiedId, false, nullptr);

    if (! valueTreeState.state.isValid())
        return;

    // copyState first moves parameter values that changed since the framework's timer last ran
    // into the tree, so the file holds what the controls show.
    const auto text = PresetXml::createPresetText (valueTreeState.copyState());
    if (text.isNotEmpty())
        PresetFiles::replaceFileContent (file, PresetFiles::encodeText (text));
}

void ProcessorPresetManager::loadPreset (juce::File file)
{
    if ((file.getFullPathName().isEmpty() || ! file.exists()) && choosePresetFile != nullptr)
    {
        const auto chosen = choosePresetFile (presetsFolder, "*" + extension);
        if (chosen != juce::File())
            file = chosen;
    }

    juce::MemoryBlock data;
    if (PresetFiles::readWholeFile (file, PresetFiles::maxFileBytes, data))
        loadPresetData (data.getData(), data.getSize());
}

void ProcessorPresetManager::loadPresetData (const void* data, size_t numBytes)
{
    if (data == nullptr || numBytes == 0 || numBytes > static_cast<size_t> (PresetFiles::maxFileBytes))
        return;

    const auto tree = PresetXml::parseTree (PresetFiles::decodeText (data, numBytes));

    if (tree.isValid())
    {
        valueTreeState.state.copyPropertiesAndChildrenFrom (tree, nullptr);
        return;
    }

    if (isStateBlockOfOurs (data, numBytes))
        processor.setStateInformation (data, static_cast<int> (numBytes));
}

bool ProcessorPresetManager::isStateBlockOfOurs (const void* data, size_t numBytes) const
{
    // A state block starts with its tree's type and a zero byte. Anything else (text that is no
    // valid XML, random bytes) would otherwise be read as a tree named after its first bytes and
    // replace the whole state.
    const auto type = valueTreeState.state.getType().toString();
    const auto typeBytes = static_cast<size_t> (type.getNumBytesAsUTF8());

    return numBytes > typeBytes
        && std::memcmp (data, type.toRawUTF8(), typeBytes) == 0
        && static_cast<const char*> (data)[typeBytes] == 0;
}
