#include "FavoritesManager.h"

#include "PresetFiles.h"
#include "PresetLocations.h"

FavoritesManager::FavoritesManager (const juce::File& presetsFolderToUse)
    : presetsFolder (presetsFolderToUse),
      favoritesFile (presetsFolderToUse.getChildFile (PresetLocations::favoritesFileName))
{
    reload();
}

void FavoritesManager::reload()
{
    lastStamp = getFileStamp();

    if (! favoritesFile.exists())
    {
        favorites.clear();
        return;
    }

    juce::MemoryBlock data;
    if (! PresetFiles::readWholeFile (favoritesFile, PresetFiles::maxFileBytes, data))
        return;

    // Lines may end in LF, CR LF or CR; blank lines and surrounding white space are dropped.
    juce::StringArray lines;
    lines.addLines (PresetFiles::decodeText (data.getData(), data.getSize()));

    favorites.clear();

    for (const auto& line : lines)
    {
        const auto entry = line.trim();
        if (entry.isNotEmpty())
            favorites.add (entry);
    }
}

bool FavoritesManager::reloadIfChanged()
{
    if (getFileStamp() == lastStamp)
        return false;

    reload();
    return true;
}

juce::String FavoritesManager::getFileStamp() const
{
    // A save replaces the file by a new one (a new inode, new times) even when the size is the same.
    if (! favoritesFile.exists())
        return {};

    return juce::String (favoritesFile.getSize()) + ":" + juce::String (favoritesFile.getLastModificationTime().toMilliseconds())
         + ":" + juce::String (favoritesFile.getFileIdentifier());
}

void FavoritesManager::toggleFavorite (const juce::File& presetFile)
{
    reload();

    const auto entry = entryFor (presetFile);

    if (favorites.contains (entry))
    {
        for (int i = favorites.size(); --i >= 0;)
            if (favorites[i] == entry)
                favorites.remove (i);
    }
    else
    {
        favorites.add (entry);
    }

    saveFavorites();
}

juce::String FavoritesManager::entryFor (const juce::File& presetFile) const
{
    const auto path = presetFile.getFullPathName();
    const auto folderPath = presetsFolder.getFullPathName() + juce::File::getSeparatorString();

   #if ! JUCE_WINDOWS
    if (path.startsWith (folderPath) && path.length() > folderPath.length())
        return path.substring (folderPath.length());
   #endif

    return presetFile.getRelativePathFrom (presetsFolder);
}

void FavoritesManager::saveFavorites()
{
    juce::String text;
    for (const auto& entry : favorites)
        text << entry << "\n";

    PresetFiles::replaceFileContent (favoritesFile, PresetFiles::encodeText (text));
    lastStamp = getFileStamp();
}
