// The editor's preset bar: the heart and the previous, next, save and delete buttons. The files
// themselves are handled by PresetActions and the browser's library; this is what the user sees
// of it: the heart, the steps (each an undo step) and the dialogs, all asynchronous.

#include "PluginEditor.h"

#include "presets/PresetActions.h"
#include "presets/ProcessorPresetManager.h"

void GuipluginAudioProcessorEditor::updateHeartButton()
{
    if (presetSelectorWrapper == nullptr)
        return;

    const auto favorite = presetSelectorWrapper->isCurrentPresetFavorite();

    if (favorite != heartButton.filled)
    {
        heartButton.filled = favorite;
        heartButton.repaint();
    }
}

void GuipluginAudioProcessorEditor::toggleCurrentFavorite()
{
    // The heart acts on what it shows, whatever another instance wrote meanwhile; afterwards it
    // shows the list as read, and a change that could not be made is told.
    const auto result = presetSelectorWrapper != nullptr ? presetSelectorWrapper->setCurrentFavorite (! heartButton.filled)
                                                          : juce::Result::ok();
    updateHeartButton();

    if (result.failed())
        presetDialog.showMessage ("Favorites", result.getErrorMessage());
}

void GuipluginAudioProcessorEditor::loadPreviousPreset()
{
    stepPreset (-1);
}

void GuipluginAudioProcessorEditor::loadNextPreset()
{
    stepPreset (1);
}

void GuipluginAudioProcessorEditor::stepPreset (int step)
{
    // One undo step from the state just before the step to the preset it loads, like a knob
    // gesture (a step that changes nothing records nothing).
    retakeReferenceSnapshot();

    if (presetSelectorWrapper != nullptr)
        presetSelectorWrapper->stepPreset (step);

    saveUndoState();
    updateHeartButton();
}

void GuipluginAudioProcessorEditor::showSavePresetDialog (const juce::String& text)
{
    const auto initialName = text.isNotEmpty() ? text : processorRef.presetManager->getCurrentName();

    auto window = PresetDialog::createWindow ("Save Preset", "Enter preset name:", { { "Save", 1 }, { "Cancel", 0 } });
    window->addTextEditor ("name", initialName, "Preset name:");

    presetDialog.show (std::move (window), [safe = SafePointer<GuipluginAudioProcessorEditor> (this)] (int result, juce::AlertWindow& w)
    {
        if (safe != nullptr && result == 1)
            safe->savePreset (w.getTextEditorContents ("name"), false);
    });
}

void GuipluginAudioProcessorEditor::savePreset (const juce::String& name, bool replaceExisting)
{
    const auto outcome = PresetActions::saveUserPreset (*processorRef.presetManager, name, replaceExisting);
    using Kind = PresetActions::Outcome::Kind;

    switch (outcome.kind)
    {
        case Kind::done:
            presetSelectorWrapper->refresh();
            updateHeartButton();
            break;

        case Kind::nothing:
            break;

        case Kind::needsConfirmation:
            presetDialog.show (PresetDialog::createWindow ("Replace Preset", outcome.message, { { "Replace", 1 }, { "Cancel", 0 } }),
                               [safe = SafePointer<GuipluginAudioProcessorEditor> (this), name] (int result, juce::AlertWindow&)
            {
                if (safe != nullptr && result == 1)
                    safe->savePreset (name, true);
            });
            break;

        case Kind::refused:
            // The name cannot be used: say why, then let the user correct what was typed.
            presetDialog.show (PresetDialog::createWindow ("Save Preset", outcome.message, { { "OK", 0 } }),
                               [safe = SafePointer<GuipluginAudioProcessorEditor> (this), name] (int, juce::AlertWindow&)
            {
                if (safe != nullptr)
                    safe->showSavePresetDialog (name);
            });
            break;

        case Kind::failed:
            presetDialog.showMessage ("Save Preset", outcome.message);
            break;
    }
}

void GuipluginAudioProcessorEditor::showDeletePresetDialog()
{
    // The file is the current preset's (the one last loaded or saved, never one only stepped
    // onto), decided now: the dialog deletes exactly it, whatever the host restores meanwhile.
    presetSelectorWrapper->refresh();
    const auto name = processorRef.presetManager->getCurrentName();
    const auto file = presetSelectorWrapper->getCurrentPresetFile();
    const auto& presetsFolder = processorRef.presetManager->presetsFolder;

    if (file == juce::File())
    {
        // The settings shown came from a file that went meanwhile (another file may still carry
        // its name), or the name is all there is.
        const auto loaded = processorRef.presetManager->getLoadedPresetFile();

        if (loaded != juce::File() && ! loaded.exists())
            presetDialog.showMessage ("Delete Preset", "The loaded preset's file " + PresetActions::describePlace (presetsFolder, loaded)
                                                           + " is no longer there: nothing was deleted.");
        else if (name.isNotEmpty())
            presetDialog.showMessage ("Delete Preset", "The preset \"" + name + "\" has no file in the presets folder: there is nothing to delete.");
        return;
    }

    // The preset by its name where that says which file it is; otherwise (two presets of one
    // name, a stored name that differs from the file's, no stored name) by its place in the
    // presets folder.
    const auto& listing = presetSelectorWrapper->getLibrary().getListing();
    const auto byName = PresetListing::presetName (file) == name && listing.countNamed (name) == 1;
    const auto shown = byName ? "\"" + name + "\"" : PresetActions::describePlace (presetsFolder, file);

    presetDialog.show (PresetDialog::createWindow ("Delete Preset", "Delete " + shown + "?", { { "Delete", 1 }, { "Cancel", 0 } }),
                       [safe = SafePointer<GuipluginAudioProcessorEditor> (this), file] (int result, juce::AlertWindow&)
    {
        if (safe == nullptr || result != 1)
            return;

        const auto outcome = PresetActions::deletePreset (*safe->processorRef.presetManager, file);
        safe->presetSelectorWrapper->refresh();
        safe->updateHeartButton();

        if (! outcome.succeeded())
            safe->presetDialog.showMessage ("Delete Preset", outcome.message);
    });
}
