#include "FavoritesManager.h"

#include "PresetFiles.h"
#include "PresetLocations.h"

#include <algorithm>

namespace
{
    /** The entries of the file's bytes: lines ending in LF, CR LF or CR, trimmed, blank ones
        dropped. A zero byte (or a zero unit in UTF-16) can be no part of a path: it ends a line
        like a line break, so the entries after it are kept. */
    juce::StringArray decodeEntries (juce::MemoryBlock data)
    {
        auto* bytes = static_cast<char*> (data.getData());
        const auto size = data.getSize();

        if (size >= 2 && juce::CharPointer_UTF16::isByteOrderMarkBigEndian (bytes))
        {
            for (size_t i = 2; i + 1 < size; i += 2)
                if (bytes[i] == 0 && bytes[i + 1] == 0)
                    bytes[i + 1] = '\n';
        }
        else if (size >= 2 && juce::CharPointer_UTF16::isByteOrderMarkLittleEndian (bytes))
        {
            for (size_t i = 2; i + 1 < size; i += 2)
                if (bytes[i] == 0 && bytes[i + 1] == 0)
                    bytes[i] = '\n';
        }
        else
        {
            std::replace (bytes, bytes + size, '\0', '\n');
        }

        juce::StringArray lines;
        lines.addLines (PresetFiles::decodeText (bytes, size));

        juce::StringArray entries;

        for (const auto& line : lines)
        {
            const auto entry = line.trim();
            if (entry.isNotEmpty())
                entries.add (entry);
        }

        return entries;
    }
}

FavoritesManager::FavoritesManager (const juce::File& presetsFolderToUse)
    : presetsFolder (presetsFolderToUse),
      favoritesFile (presetsFolderToUse != juce::File() ? presetsFolderToUse.getChildFile (PresetLocations::favoritesFileName)
                                                        : juce::File())
{
    reload();
}

bool FavoritesManager::reload()
{
    lastStamp = getFileStamp();

    juce::MemoryBlock data;

    switch (PresetFiles::readFile (favoritesFile, maxFileBytes, data))
    {
        case PresetFiles::ReadResult::read:
            favorites = decodeEntries (std::move (data));
            return true;

        case PresetFiles::ReadResult::missing:
        case PresetFiles::ReadResult::folder:
            favorites.clear();
            return true;

        case PresetFiles::ReadResult::unreadable:
            break;
    }

    // Tried again at the next check, even when nothing about the file changes but what kept it
    // from being read (its permissions, say).
    lastStamp.reset();
    return false;
}

bool FavoritesManager::reloadIfChanged()
{
    if (lastStamp.has_value() && getFileStamp() == *lastStamp)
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

juce::Result FavoritesManager::setFavorite (const juce::File& presetFile, bool shouldBeFavorite)
{
    if (favoritesFile == juce::File())
        return juce::Result::fail (juce::String ("The favorites could not be saved: ") + PresetLocations::noFolderMessage);

    if (! reload())
        return juce::Result::fail ("The favorites file " + favoritesFile.getFullPathName().quoted()
                                   + " could not be read, so it was left as it is: nothing was changed.");

    const auto entry = entryFor (presetFile);

    if (favorites.contains (entry) == shouldBeFavorite)
        return juce::Result::ok(); // the file says so already

    const auto asRead = favorites;

    if (shouldBeFavorite)
        favorites.add (entry);
    else
        favorites.removeString (entry);

    if (saveFavorites())
        return juce::Result::ok();

    favorites = asRead;

    if (favoritesFile.isDirectory())
        return juce::Result::fail ("The favorites could not be saved: " + favoritesFile.getFullPathName().quoted()
                                   + " is a folder. Nothing was changed.");

    return juce::Result::fail ("The favorites could not be saved in " + presetsFolder.getFullPathName().quoted()
                               + ". The folder may be read-only or the disk full; nothing was changed.");
}

juce::Result FavoritesManager::toggleFavorite (const juce::File& presetFile)
{
    return setFavorite (presetFile, ! isFavorite (presetFile));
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

bool FavoritesManager::saveFavorites()
{
    // Joined in one go: appending entry by entry would copy a long list over and over.
    const auto text = favorites.isEmpty() ? juce::String() : favorites.joinIntoString ("\n") + "\n";

    const auto written = PresetFiles::replaceFileContent (favoritesFile, PresetFiles::encodeText (text));
    lastStamp = getFileStamp();
    return written;
}
