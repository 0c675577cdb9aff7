#pragma once

#include <juce_core/juce_core.h>

class PresetLibrary;
class ProcessorPresetManager;

/** What the preset bar and the browser do to preset files, with what the user is told. Names typed
    by the user are outside input: a name is checked before anything is written, a save goes into
    the presets folder's "User" folder and nowhere else, and a delete removes exactly the file it
    is given, only inside the presets folder. Every failure comes back with a message. */
namespace PresetActions
{
    inline constexpr int maxNameLength = 100;

    struct Outcome
    {
        enum class Kind
        {
            done,              // saved, deleted or loaded
            nothing,           // nothing asked for (an empty name): nothing to tell
            refused,           // the request cannot be carried out; message says why
            needsConfirmation, // a preset of that name exists: ask, then call again to replace it
            failed             // tried and failed; message says what
        };

        Kind kind = Kind::nothing;
        juce::String message;
        juce::File file; // the file saved, deleted, loaded or asked about

        bool succeeded() const noexcept { return kind == Kind::done; }
    };

    /** Why this name cannot be a preset name, or an empty string when it can. */
    juce::String checkPresetName (const juce::String& name);

    /** A preset file named by its place in the presets folder, in quotes, as the dialogs name it
        where its name alone does not tell which file it is: "User/Take", or "Take" at the top
        of the presets folder; a file outside that folder by its full path. */
    juce::String describePlace (const juce::File& presetsFolder, const juce::File& file);

    /** The folder saves go to: the first folder directly in the presets folder named "User"
        ignoring case (the one the browser shows), else presetsFolder/User. */
    juce::File getUserFolder (const juce::File& presetsFolder);

    /** Saves the current settings as presetsFolder/User/name + extension and makes it the current
        preset. An existing preset is replaced only when replaceExisting is set (else the outcome
        asks for confirmation, naming the file by its place); nothing is written for an empty
        name (or one of spaces alone) or a refused one, and a failed write leaves the disk and the
        current name as they were. */
    Outcome saveUserPreset (ProcessorPresetManager& store, const juce::String& name, bool replaceExisting);

    /** Deletes exactly this preset file, if it is a preset file inside the presets folder, then
        clears the current name while it still names this file's preset (the parameters keep
        their values; a name restored meanwhile by the host stays). */
    Outcome deletePreset (ProcessorPresetManager& store, const juce::File& file);

    /** Loads this preset file (never another one); a file that is gone, unreadable or of another
        kind changes nothing and says so. */
    Outcome loadPreset (ProcessorPresetManager& store, const juce::File& file);

    /** The previous (step -1) or next (step 1) preset button: brings the library up to date, then
        loads the preset that many places from the file last tried (see
        PresetLibrary::getNeighbour). With no presets, nothing. */
    Outcome loadNeighbour (PresetLibrary& library, int step);
}
