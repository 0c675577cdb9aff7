#include "ProcessorPresetManager.h"

#include "PresetFiles.h"
#include "PresetLocations.h"
#include "PresetXml.h"
#include "../engine/PluginProcessor.h"

#include <cstring>

ProcessorPresetManager::ProcessorPresetManager (GuipluginAudioProcessor& processorToUse,
                                                juce::AudioProcessorValueTreeState& stateToUse)
    : processor (processorToUse),
      valueTreeState (stateToUse),
      presetsFolder (PresetLocations::getPresetsFolder()),
      extension (PresetLocations::presetExtension)
{
    // Without a home there is no presets folder (an empty path), and nothing is made anywhere in
    // its place: a path below it would name a file at the root of the file system.
    const auto hasFolder = presetsFolder != juce::File();

    if (hasFolder && ! presetsFolder.exists())
        presetsFolder.createDirectory();

    processor.setStateProperty (currentPresetId, PresetLocations::defaultPresetName);
    processor.setStateProperty (presetModifiedId, false);

    favoritesManager = std::make_unique<FavoritesManager> (presetsFolder);

    if (! hasFolder)
        return;

    const auto defaultPreset = presetsFolder.getChildFile (PresetLocations::defaultPresetName + extension);
    if (! defaultPreset.existsAsFile())
        savePresetInternal (defaultPreset);
}

ProcessorPresetManager::~ProcessorPresetManager() = default;

bool ProcessorPresetManager::savePresetInternal (juce::File file)
{
    // copyState first moves parameter values that changed since the framework's timer last ran
    // into the tree, so the file holds what the controls show. The name goes into the copy: the
    // tree itself names the preset only once the file is there.
    auto tree = valueTreeState.copyState();
    const auto name = file.getFileNameWithoutExtension();
    tree.setProperty (currentPresetId, name, nullptr);
    tree.setProperty (presetModifiedId, false, nullptr);

    // The old file stays until its replacement is complete (PresetFiles::replaceFileContent).
    const auto text = PresetXml::createPresetText (tree);
    if (text.isEmpty() || ! PresetFiles::replaceFileContent (file, PresetFiles::encodeText (text)))
        return false;

    processor.setStateProperty (currentPresetId, name);
    processor.setStateProperty (presetModifiedId, false);
    loadedFile = triedFile = { file, name };
    return true;
}

ProcessorPresetManager::LoadResult ProcessorPresetManager::loadPreset (juce::File file)
{
    if ((file.getFullPathName().isEmpty() || ! file.exists()) && choosePresetFile != nullptr)
    {
        const auto chosen = choosePresetFile (presetsFolder, "*" + extension);
        if (chosen != juce::File())
            file = chosen;
    }

    return loadPresetFile (file);
}

ProcessorPresetManager::LoadResult ProcessorPresetManager::loadPresetFile (const juce::File& file)
{
    if (file.getFullPathName().isEmpty())
        return LoadResult::missing;

    juce::MemoryBlock data;
    juce::String appliedName;
    const auto result = ! file.exists()                                                       ? LoadResult::missing
                      : ! PresetFiles::readWholeFile (file, PresetFiles::maxFileBytes, data) ? LoadResult::unreadable
                      : loadPresetData (data.getData(), data.getSize(), &appliedName)       ? LoadResult::loaded
                                                                                               : LoadResult::refused;

    // Loaded or not, this is where the user now stands in the list of presets; only a preset
    // that was loaded becomes the current one. A loaded file goes with the name it put into the
    // tree (not the name read back: a host may have restored its own state since); one that was
    // not loaded goes with the name of the preset still there.
    if (result == LoadResult::loaded)
        loadedFile = triedFile = { file, appliedName };
    else
        triedFile = { file, getCurrentName() };

    return result;
}

bool ProcessorPresetManager::loadPresetData (const void* data, size_t numBytes, juce::String* appliedName)
{
    if (data == nullptr || numBytes == 0 || numBytes > static_cast<size_t> (PresetFiles::maxFileBytes))
        return false;

    // XML goes to the processor like any other tree: one of another kind changes nothing, and
    // parameters the file does not hold keep their values.
    const auto tree = PresetXml::parseTree (PresetFiles::decodeText (data, numBytes));
    juce::NamedValueSet applied;

    const auto loaded = tree.isValid() ? processor.applyStateTree (tree, &applied)
                                       : isStateBlockOfOurs (data, numBytes) && processor.applyStateBlock (data, numBytes, &applied);

    if (loaded && appliedName != nullptr)
        *appliedName = applied[currentPresetId].toString();

    return loaded;
}

juce::File ProcessorPresetManager::getLoadedPresetFile() const
{
    return whileStillNamed (loadedFile);
}

juce::File ProcessorPresetManager::getLastTriedPresetFile() const
{
    return whileStillNamed (triedFile);
}

ProcessorPresetManager::NamedFile ProcessorPresetManager::getCurrentFileRecord() const
{
    return getLoadedPresetFile() != juce::File() ? loadedFile : NamedFile();
}

void ProcessorPresetManager::restoreCurrentFile (const NamedFile& record)
{
    loadedFile = triedFile = record;
}

void ProcessorPresetManager::forgetPresetFile (const juce::File& file)
{
    for (auto* remembered : { &loadedFile, &triedFile })
        if (remembered->file == file)
            *remembered = {};
}

juce::File ProcessorPresetManager::whileStillNamed (const NamedFile& remembered) const
{
    return remembered.file != juce::File() && getCurrentName() == remembered.name ? remembered.file : juce::File();
}

juce::String ProcessorPresetManager::getCurrentName() const
{
    return processor.getStateProperty (currentPresetId).toString();
}

bool ProcessorPresetManager::isCurrentPresetModified() const
{
    return static_cast<bool> (processor.getStateProperty (presetModifiedId));
}

bool ProcessorPresetManager::isStateBlockOfOurs (const void* data, size_t numBytes) const
{
    // A state block starts with its tree's type and a zero byte. Anything else (text that is no
    // valid XML, random bytes) would otherwise be read as a tree named after its first bytes and
    // replace the whole state.
    const juce::String type (GuipluginAudioProcessor::stateTypeName);
    const auto typeBytes = static_cast<size_t> (type.getNumBytesAsUTF8());

    return numBytes > typeBytes
        && std::memcmp (data, type.toRawUTF8(), typeBytes) == 0
        && static_cast<const char*> (data)[typeBytes] == 0;
}
