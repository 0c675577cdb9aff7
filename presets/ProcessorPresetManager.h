#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include "FavoritesManager.h"

#include <functional>
#include <memory>

class GuipluginAudioProcessor;

/** The preset store: preset files in the presets folder, the current preset's name and modified
    flag in the parameter tree, and the favourites list. Built by the processor once its parameter
    tree exists; used on the message thread only. */
class ProcessorPresetManager
{
public:
    /** Creates the presets folder when missing, names the current preset "Default", reads the
        favourites and writes "Default.rcp" when that file is missing. */
    ProcessorPresetManager (GuipluginAudioProcessor& processorToUse, juce::AudioProcessorValueTreeState& stateToUse);
    ~ProcessorPresetManager();

    /** Writes the current parameter tree to the file, replacing any preset there once the new
        content is complete, and makes it the current preset. */
    void savePresetInternal (juce::File file);

    /** Loads a preset file into the parameter tree. When the file is gone, asks choosePresetFile
        for another one first. */
    void loadPreset (juce::File file);

    /** Loads preset file content from memory: XML text of a tree, or else a state block of the
        processor. Anything else (or more than PresetFiles::maxFileBytes) changes nothing. */
    void loadPresetData (const void* data, size_t numBytes);

    /** Asks the user for a preset file to load, given the folder to start in and the wildcard;
        returns an empty File on cancel. The native file chooser unless replaced (tests and hosts
        without a display put their own here). */
    using PresetChooser = std::function<juce::File (const juce::File& initialFolder, const juce::String& wildcard)>;
    PresetChooser choosePresetFile;

    std::unique_ptr<FavoritesManager> favoritesManager;
    GuipluginAudioProcessor& processor;
    juce::AudioProcessorValueTreeState& valueTreeState;
    const juce::Identifier presetModifiedId { "Preset_Has_Been_Modified" };
    const juce::Identifier currentPresetId { "Current_Selected_Preset" };
    const juce::File presetsFolder;
    const juce::String extension { ".rcp" };

private:
    bool isStateBlockOfOurs (const void* data, size_t numBytes) const;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ProcessorPresetManager)
};
