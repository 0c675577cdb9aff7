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
        favourites and writes "Default.rcp" when that file is missing. Where there is no presets
        folder (no home, PresetLocations::getPresetsFolder) nothing is read or written. */
    ProcessorPresetManager (GuipluginAudioProcessor& processorToUse, juce::AudioProcessorValueTreeState& stateToUse);
    ~ProcessorPresetManager();

    /** Writes the current parameter tree to the file under the file's name, replacing any preset
        there once the new content is complete. Only when the file is written does the preset
        become the current one; a failed save changes neither the disk nor the tree. */
    bool savePresetInternal (juce::File file);

    enum class LoadResult
    {
        loaded,
        missing,    // no such file
        unreadable, // not a regular file, too large, or a read error
        refused     // read, but no preset of ours: nothing changed
    };

    /** Loads a preset file into the parameter tree. When the file is gone, asks choosePresetFile
        for another one first. */
    LoadResult loadPreset (juce::File file);

    /** Loads a preset file into the parameter tree, without ever asking for another file. */
    LoadResult loadPresetFile (const juce::File& file);

    /** Loads preset file content from memory: XML text of a tree, or else a state block of the
        processor; either is applied by the processor's applyStateTree. Anything else (a tree of
        another kind, or more than PresetFiles::maxFileBytes) changes nothing and returns false.
        appliedName, when given, receives the preset name the load put into the tree. */
    bool loadPresetData (const void* data, size_t numBytes, juce::String* appliedName = nullptr);

    /** The current preset's file: the preset file whose contents were last loaded or saved (or
        that came back with a state, restoreCurrentFile), as long as the tree still carries the
        name it left (a state restored since names another preset); otherwise an empty File. A
        load that fails leaves it as it was. Two presets can share a name, a file's stored name
        can differ from its file name and a file may store no name at all: the heart and delete
        act on this path rather than on the name. */
    juce::File getLoadedPresetFile() const;

    /** Where previous and next stand: the preset file last tried (loaded or not), saved or come
        back with a state, as long as the tree still carries the name it had then; otherwise an
        empty File. A file that cannot be loaded is stepped past from here, while the loaded
        preset stays current. */
    juce::File getLastTriedPresetFile() const;

    /** A preset file with the preset name the tree carried for it: the file counts only while the
        tree still carries that name. */
    struct NamedFile
    {
        juce::File file;
        juce::String name;
    };

    /** The current preset's file with its name (empty when getLoadedPresetFile() is), for whoever
        keeps the state to put it back later: the editor's undo steps and compare slots. */
    NamedFile getCurrentFileRecord() const;

    /** After a state kept with this record was put back: its file is the current preset's file
        again, and previous and next step from it, while the tree still carries its name. An empty
        record leaves the name to decide which file is current. */
    void restoreCurrentFile (const NamedFile& record);

    /** The file was deleted: forgets it wherever it is remembered. */
    void forgetPresetFile (const juce::File& file);

    /** Asks for a preset file to load, given the folder to start in and the wildcard; returns an
        empty File on cancel. Empty unless set: a chooser that answers at once would have to run
        a nested event loop, which a host may not survive. The editor's browser asks the user
        asynchronously instead (ModernPresetSelectorWrapper::choosePresetFileAsync) and loads the
        answer with loadPresetFile. */
    using PresetChooser = std::function<juce::File (const juce::File& initialFolder, const juce::String& wildcard)>;
    PresetChooser choosePresetFile;

    std::unique_ptr<FavoritesManager> favoritesManager;
    GuipluginAudioProcessor& processor;
    juce::AudioProcessorValueTreeState& valueTreeState;
    const juce::Identifier presetModifiedId { "Preset_Has_Been_Modified" };
    const juce::Identifier currentPresetId { "Current_Selected_Preset" };
    const juce::File presetsFolder; // an empty File when there is none (no home)
    const juce::String extension { ".rcp" };

    /** The current preset's name and modified flag, as the state tree holds them. */
    juce::String getCurrentName() const;
    bool isCurrentPresetModified() const;

private:
    juce::File whileStillNamed (const NamedFile& remembered) const;

    NamedFile loadedFile, triedFile;

    bool isStateBlockOfOurs (const void* data, size_t numBytes) const;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ProcessorPresetManager)
};
