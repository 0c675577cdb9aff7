/*
 * Carries out the preset browser's save, delete and load steps against a ProcessorPresetManager.
 * Each step returns an Outcome holding a kind, a message for the user and the file concerned.
 * checkPresetName vets a name before saveUserPreset builds its path in the folder that
 * getUserFolder picks, and describePlace words a file's position for messages. loadPreset maps the
 * four results of loadPresetFile to done, failed or refused, and loadNeighbour updates the library
 * before asking it for the neighbouring file. A default-constructed Outcome is returned where
 * there is nothing to do: a blank name or no neighbour.
 */
#include "PresetActions.h"

#include "PresetLibrary.h"
#include "PresetListing.h"
#include "PresetLocations.h"
#include "ProcessorPresetManager.h"
#include "engine/PluginProcessor.h"

namespace PresetActions
{
    namespace
    {
        /** The longest file name most file systems take, in bytes. */
        constexpr int maxFileNameBytes = 255;

        // Builds the Outcome's fields in the order kind, message, file. The file defaults to an
        // empty File for outcomes that concern no particular file.
        Outcome outcome (Outcome::Kind kind, const juce::String& message, const juce::File& file = {})
        {
            return { kind, message, file };
        }

        juce::String quoted (const juce::String& text)
        {
            return "\"" + text + "\"";
        }

        // Control characters here are the C0 range below space, DEL, and the C1 range 0x80 to
        // 0x9F.
        bool isControlCharacter (juce::juce_wchar c)
        {
            return c < 0x20 || (c >= 0x7f && c <= 0x9f);
        }
    }

    juce::String checkPresetName (const juce::String& name)
    {
        // Separators are refused first, since either one would place the file in another folder.
        if (name.containsChar ('/') || name.containsChar ('\\'))
            return "A preset name cannot contain \"/\" or \"\\\".";

        // The loop steps by code point, so each multibyte character is tested as one character.
        for (auto p = name.getCharPointer(); ! p.isEmpty(); ++p)
            if (isControlCharacter (*p))
                return "A preset name cannot contain control characters such as tabs or line breaks.";

        // A leading dot would make a hidden file on Unix-like systems.
        if (name.startsWithChar ('.') || name.startsWithChar ('~'))
            return "A preset name cannot start with \".\" or \"~\".";

        if (name.contains (".."))
            return "A preset name cannot contain \"..\".";

        if (name.endsWithChar ('*'))
            return "A preset name cannot end with \"*\".";

        // The length counts characters, while the next check counts the UTF-8 bytes of the whole
        // file name. A name can pass this check and still fail that one: 90 three-byte characters
        // already make 270 bytes, which exceeds 255.
        if (name.length() > maxNameLength)
            return "A preset name can be at most " + juce::String (maxNameLength) + " characters long.";

        const auto fileNameBytes = (int) (name + PresetLocations::presetExtension).getNumBytesAsUTF8();
        if (fileNameBytes > maxFileNameBytes)
            return "A preset's file name can be at most " + juce::String (maxFileNameBytes) + " bytes long, and this name makes one of "
                 + juce::String (fileNameBytes) + " (" + juce::String (PresetLocations::presetExtension)
                 + " included; a character such as \"" + juce::String (juce::CharPointer_UTF8 ("\xe2\x82\xac"))
                 + "\" takes more than one byte).";

        // An empty string means the name passed every check.
        return {};
    }

    juce::String describePlace (const juce::File& presetsFolder, const juce::File& file)
    {
        // Files outside the presets folder are named by their full path.
        if (! file.isAChildOf (presetsFolder))
            return quoted (file.getFullPathName());

        const auto folder = file.getParentDirectory();
        const auto name = PresetListing::presetName (file);

        if (folder == presetsFolder)
            return quoted (name) + " at the top of the presets folder";

        // Deeper files are shown as their folder's path from the presets folder followed by the
        // preset's name, for example "Bass/Deep/Name".
        return quoted (folder.getRelativePathFrom (presetsFolder) + "/" + name);
    }

    juce::File getUserFolder (const juce::File& presetsFolder)
    {
        juce::Array<juce::File> candidates;

        // Only the top level of the presets folder is searched, and the name is matched ignoring
        // case. Folders whose names differ only in case are therefore all candidates.
        for (const auto& entry : juce::RangedDirectoryIterator (presetsFolder, false, "*", juce::File::findDirectories))
            if (entry.getFile().getFileName().equalsIgnoreCase (PresetLocations::userFolderName))
                candidates.add (entry.getFile());

        // With no such folder yet, the child with the canonical name is returned, and
        // saveUserPreset creates it.
        if (candidates.isEmpty())
            return presetsFolder.getChildFile (PresetLocations::userFolderName);

        // The one the browser shows: the first in its sort order (ignoring case, then exact).
        std::sort (candidates.begin(), candidates.end(), [] (const juce::File& a, const juce::File& b)
        {
            return PresetListing::namesInOrder (a.getFileName(), b.getFileName());
        });

        return candidates.getFirst();
    }

    Outcome saveUserPreset (ProcessorPresetManager& store, const juce::String& name, bool replaceExisting)
    {
        // A name of spaces alone is no name: nothing to save, as with an empty field.
        if (name.trim().isEmpty())
            return {};

        // A refusal carries the checker's own message, so the user sees which rule the name broke.
        const auto problem = checkPresetName (name);
        if (problem.isNotEmpty())
            return outcome (Outcome::Kind::refused, problem);

        // An empty presets folder means no location is known, so nothing is attempted.
        if (store.presetsFolder == juce::File())
            return outcome (Outcome::Kind::failed,
                            juce::String ("The preset could not be saved: ") + PresetLocations::noFolderMessage);

        const auto userFolder = getUserFolder (store.presetsFolder);
        const auto target = userFolder.getChildFile (name + store.extension);

        // The checks above keep every name a plain file name; this holds whatever they miss.
        if (target.getParentDirectory() != userFolder || ! target.isAChildOf (store.presetsFolder))
            return outcome (Outcome::Kind::refused, "This name cannot be used for a preset.");

        // The user folder is created before the remaining checks, and it stays even if a later
        // step fails.
        if (! userFolder.isDirectory() && ! userFolder.createDirectory())
            return outcome (Outcome::Kind::failed,
                            "The preset could not be saved: the folder " + quoted (userFolder.getFullPathName())
                                + " could not be created.", target);

        // A folder with the target's name would make the write fail, so this case gets its own
        // message.
        if (target.isDirectory())
            return outcome (Outcome::Kind::failed,
                            "The preset could not be saved: a folder named " + quoted (target.getFileName())
                                + " is in its place.", target);

        // For an existing file, the caller must ask the user and call again with replaceExisting
        // true. The target is returned so the question can name it.
        if (target.exists() && ! replaceExisting)
            return outcome (Outcome::Kind::needsConfirmation,
                            "The preset " + describePlace (store.presetsFolder, target) + " already exists. Replace it?", target);

        if (! store.savePresetInternal (target))
            return outcome (Outcome::Kind::failed,
                            "The preset " + quoted (name) + " could not be saved in " + quoted (userFolder.getFullPathName())
                                + ". The folder may be read-only or the disk full; nothing was changed.", target);

        return outcome (Outcome::Kind::done, {}, target);
    }

    Outcome deletePreset (ProcessorPresetManager& store, const juce::File& file)
    {
        const auto name = file.getFileNameWithoutExtension();

        // An empty File has an empty path and is rejected before any file system call.
        if (file.getFullPathName().isEmpty())
            return outcome (Outcome::Kind::failed, "There is no preset file to delete.", file);

        if (! file.existsAsFile())
            return outcome (Outcome::Kind::failed, "The preset " + quoted (name) + " no longer exists.", file);

        // Only files below the presets folder whose names end in the store's extension, ignoring
        // case, are deleted.
        if (! file.isAChildOf (store.presetsFolder) || ! file.getFileName().endsWithIgnoreCase (store.extension))
            return outcome (Outcome::Kind::refused,
                            quoted (file.getFullPathName()) + " is no preset file in the presets folder; it was not deleted.", file);

        // Whether the tree still names this file's preset: as the file loaded or saved last, or,
        // with no such file known, by the file's name.
        const auto loaded = store.getLoadedPresetFile();
        // For example, with no loaded file known and the tree naming a preset with this file's
        // name, a file of that name in any subfolder counts as still named.
        const auto stillNamed = loaded != juce::File() ? loaded == file : store.getCurrentName() == PresetListing::presetName (file);

        // The second test catches a delete that reported success but left the file in place.
        if (! file.deleteFile() || file.existsAsFile())
            return outcome (Outcome::Kind::failed,
                            "The preset " + quoted (name) + " could not be deleted. The folder may be read-only.", file);

        // The tree no longer names a preset, unless it names another one by now (a host restored
        // its own state while the dialog was open).
        if (stillNamed)
        {
            // Clearing both the name and the modified flag leaves the tree naming no preset.
            store.processor.setStateProperty (store.currentPresetId, juce::String());
            store.processor.setStateProperty (store.presetModifiedId, false);
        }

        // The store forgets the file after every successful delete, whether or not the tree still
        // named it.
        store.forgetPresetFile (file);

        return outcome (Outcome::Kind::done, {}, file);
    }

    Outcome loadPreset (ProcessorPresetManager& store, const juce::File& file)
    {
        const auto name = quoted (file.getFileNameWithoutExtension());

        // Each LoadResult has its own case. refused breaks out of the switch to the refusal after
        // it, which also covers any value outside the four.
        switch (store.loadPresetFile (file))
        {
            case ProcessorPresetManager::LoadResult::loaded:
                return outcome (Outcome::Kind::done, {}, file);
            case ProcessorPresetManager::LoadResult::missing:
                return outcome (Outcome::Kind::failed, "The preset " + name + " no longer exists.", file);
            case ProcessorPresetManager::LoadResult::unreadable:
                return outcome (Outcome::Kind::failed, "The preset " + name + " could not be read.", file);
            case ProcessorPresetManager::LoadResult::refused:
                break;
        }

        return outcome (Outcome::Kind::refused,
                        "The file " + name + " is no LumidorV3 preset. Nothing was changed.", file);
    }

    Outcome loadNeighbour (PresetLibrary& library, int step)
    {
        // The listing is updated before the neighbour is chosen, so the choice follows the
        // folder's current contents.
        library.update();
        const auto file = library.getNeighbour (step);
        // When there is no neighbour, getNeighbour gives an empty File and nothing is loaded.
        return file != juce::File() ? loadPreset (library.store, file) : Outcome {};
    }
}
