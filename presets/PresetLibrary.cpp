/*
 * Keeps a PresetListing of the store's presets folder and answers the browser's and the preset
 * bar's questions from it: which preset is current, which one a step lands on, which are
 * favourites, and how presets group into categories. Only update() may replace the listing, and it
 * bumps the generation each time it does. Every other method reads the listing as it stands,
 * together with the store's loaded file, last-tried file and current name.
 */
#include "PresetLibrary.h"

#include "ProcessorPresetManager.h"

#include <utility>

PresetLibrary::PresetLibrary (ProcessorPresetManager& storeToUse)
    : store (storeToUse)
{
}

bool PresetLibrary::update()
{
    // revalidate() is true while every stamped folder still holds the same names. It is false for
    // a listing with no stamps (never walked) and always false on Windows, so the first call
    // walks, and on Windows every call does.
    if (listing.revalidate())
        return false;

    listing = PresetListing::walk (store.presetsFolder, store.extension);
    ++generation;
    return true;
}

juce::String PresetLibrary::getCurrentText() const
{
    auto text = store.getCurrentName();

    if (store.isCurrentPresetModified())
        text << "*";

    return text;
}

std::optional<int> PresetLibrary::getLoadedIndex() const
{
    const auto loaded = store.getLoadedPresetFile();
    // A store that knows a loaded file yields its number even when that number is -1, so
    // getCurrentPresetIndex never falls back to a name match for it.
    return loaded != juce::File() ? std::optional<int> (listing.indexOf (loaded)) : std::nullopt;
}

int PresetLibrary::getCurrentPresetIndex() const
{
    if (const auto loaded = getLoadedIndex())
        return *loaded;

    const auto name = store.getCurrentName();
    return name.isNotEmpty() ? listing.firstIndexNamed (name) : -1;
}

juce::File PresetLibrary::getCurrentPresetFile() const
{
    const auto index = getCurrentPresetIndex();
    return index >= 0 ? listing.getPresets()[(size_t) index] : juce::File();
}

juce::File PresetLibrary::getNeighbour (int step) const
{
    const auto count = listing.size();
    if (count == 0)
        return {};

    const auto tried = listing.indexOf (store.getLastTriedPresetFile());
    // The last tried file wins while it is still listed. indexOf gives -1 for one that is gone,
    // and then the current preset is used.
    const auto current = tried >= 0 ? tried : getCurrentPresetIndex();
    int target;

    // With nothing to stand on, step 1 lands on 0 and step -1 on count - 1. Larger steps count on
    // from there: step 3 gives 2, and step -2 gives count - 2.
    if (current < 0)
        target = step >= 0 ? juce::jmax (0, step - 1) : count + step;
    else
        target = current + step;

    // C++ % keeps the sign of the dividend, so a negative result is lifted. With 5 presets,
    // current 0 and step -1: -1 % 5 is -1, then 4, the last preset. Current 4 and step 1 gives 5 %
    // 5 = 0.
    target %= count;
    if (target < 0)
        target += count;

    return listing.getPresets()[(size_t) target];
}

bool PresetLibrary::isFavorite (const juce::File& presetFile) const
{
    return store.favoritesManager != nullptr
        && listing.indexOf (presetFile) >= 0
        && store.favoritesManager->isFavorite (presetFile);
}

std::vector<PresetCategory> PresetLibrary::buildCategories() const
{
    std::vector<PresetCategory> categories;
    const auto& presets = listing.getPresets();

    const auto addPreset = [this, &presets] (PresetCategory& category, int index)
    {
        category.presetNames.add (listing.getName (index));
        category.presetIndices.push_back (index);
        category.presetFiles.push_back (presets[(size_t) index]);
    };

    if (store.favoritesManager != nullptr)
    {
        PresetCategory favorites;
        favorites.name = "Favorites";
        favorites.kind = PresetCategory::Kind::favorites;

        for (const auto& entry : store.favoritesManager->favorites)
        {
            // Favourites are stored relative to the presets folder. An entry that is not listed
            // gets -1, which isShallow rejects, as it rejects presets more than one folder deep.
            const auto index = listing.indexOf (store.presetsFolder.getChildFile (entry));
            if (listing.isShallow (index))
                addPreset (favorites, index);
        }

        if (! favorites.presetIndices.empty())
            categories.push_back (std::move (favorites));
    }

    // The walker numbers a folder's files before descending, so numbers 0 to getNumRootPresets() -
    // 1 are exactly the presets directly in the presets folder.
    for (int i = 0; i < listing.getNumRootPresets(); ++i)
    {
        PresetCategory single;
        single.name = listing.getName (i);
        single.kind = PresetCategory::Kind::preset;
        single.source = presets[(size_t) i];
        addPreset (single, i);
        categories.push_back (std::move (single));
    }

    bool userFolderShown = false;

    // The walker puts "User" folders ahead of the others, so the first one met here is the one
    // shown. The flag is taken before the empty check, so an empty first "User" folder still hides
    // a second one.
    for (const auto& folder : listing.getTopFolders())
    {
        // Only the first "User" folder gets a category; a second one (possible where names are
        // case-sensitive) is numbered and stepped through, but not shown.
        if (folder.isUserFolder && std::exchange (userFolderShown, true))
            continue;

        if (folder.presets.empty())
            continue;

        PresetCategory category;
        category.name = folder.folder.getFileNameWithoutExtension();
        category.source = folder.folder;

        // folder.presets holds only presets directly in the folder (depth 1). Presets of its
        // subfolders are numbered but get no category.
        for (const auto index : folder.presets)
            addPreset (category, index);

        categories.push_back (std::move (category));
    }

    return categories;
}

int PresetLibrary::getMarkedPresetIndex (const std::vector<PresetCategory>& categories, const juce::String& currentText) const
{
    if (const auto loaded = getLoadedIndex())
        return *loaded;

    auto name = currentText;
    // Every trailing "*" is dropped, not only the one getCurrentText adds.
    while (name.endsWithChar ('*'))
        name = name.dropLastCharacters (1);

    int marked = -1;

    // There is no early exit: a later match overwrites an earlier one, so the last category
    // holding the name decides the mark.
    for (const auto& category : categories)
        for (int i = 0; i < category.presetNames.size(); ++i)
            if (category.presetNames[i] == name)
                marked = category.presetIndices[(size_t) i];

    return marked;
}
