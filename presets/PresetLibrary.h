#pragma once

#include "PresetListing.h"

#include <optional>
#include <vector>

class ProcessorPresetManager;

/** One category of the preset browser: a name with, for each of its presets in display order, the
    preset's name (file name without extension), global number and file; and what the category is,
    which its name alone does not say (a folder may be named "Favorites"). */
struct PresetCategory
{
    enum class Kind
    {
        favorites, // the favourites
        preset,    // one preset directly in the presets folder: source is its file
        folder     // a folder of the presets folder: source is the folder
    };

    juce::String name;
    juce::StringArray presetNames;
    std::vector<int> presetIndices;
    std::vector<juce::File> presetFiles;
    Kind kind = Kind::folder;
    juce::File source;

    /** Whether two categories are the same one (of two listings, say). */
    bool isSameCategoryAs (const PresetCategory& other) const { return kind == other.kind && source == other.source; }
};

/** The presets folder as the browser and the preset bar use it: a listing kept between user
    actions and checked for changes cheaply (PresetListing), the categories built from it, and the
    current preset found by the file last loaded or saved rather than by its name alone.

    No call here reads the disk except update() and the favourites' own reload. */
class PresetLibrary
{
public:
    explicit PresetLibrary (ProcessorPresetManager& storeToUse);

    /** Brings the listing up to date: walks the presets folder only when it changed since the
        last walk (or was never walked). Returns true when it walked. Call once per user action. */
    bool update();

    const PresetListing& getListing() const noexcept { return listing; }

    /** Counts the walks of this library: a different number means a different listing. */
    int getGeneration() const noexcept { return generation; }

    /** The current preset's name as the tree holds it, followed by "*" when marked modified. */
    juce::String getCurrentText() const;

    /** The number of the current preset, the one the label, the heart, the menu's mark and delete
        act on. While the store knows the file last loaded or saved (ProcessorPresetManager::
        getLoadedPresetFile), that file's number, or -1 when it is no longer listed: never another
        file that happens to carry its name. Otherwise (a state restored by the host, the store as
        it starts) the first preset in numbering order whose name is the current name, or -1 when
        the name is empty or no preset carries it. */
    int getCurrentPresetIndex() const;

    /** The listed file of getCurrentPresetIndex(), or an empty File. */
    juce::File getCurrentPresetFile() const;

    /** The preset step places after the one the steps stand on (negative: before), wrapping round:
        the file last tried while it is listed and the tree still carries the name it had then,
        else the current preset. With neither, next is the first and previous the last. Empty when
        there are no presets. */
    juce::File getNeighbour (int step) const;

    /** The browser's categories, in order: "Favorites" (favourites that are listed presets directly
        in the presets folder or in one of its folders, in stored order), one per preset directly in
        the presets folder, the first folder named "User" ignoring case, then the other folders;
        categories without presets are left out. */
    std::vector<PresetCategory> buildCategories() const;

    /** The number the browser marks as current: the loaded file's number as getCurrentPresetIndex
        gives it; without a loaded file, the last preset in category order whose name is
        currentText without trailing "*". */
    int getMarkedPresetIndex (const std::vector<PresetCategory>& categories, const juce::String& currentText) const;

    /** True when the file is listed and is one of the favourites. */
    bool isFavorite (const juce::File& presetFile) const;

    ProcessorPresetManager& store;

private:
    /** The listed number of the store's loaded preset file (-1: not listed), or none when the
        store knows no loaded file. */
    std::optional<int> getLoadedIndex() const;

    PresetListing listing;
    int generation = 0;
};
