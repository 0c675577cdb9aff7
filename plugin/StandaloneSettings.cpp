#include "StandaloneSettings.h"

#include "presets/SettingsFile.h"
#include "presets/UserFolders.h"

StandaloneSettings::StandaloneSettings (const juce::File& fileToUse)
    : juce::PropertySet (false), file (fileToUse)
{
    const auto stored = SettingsFile::read (file, maxFileBytes);
    readWhenOpened = stored.mayBeWritten();
    getAllProperties().addArray (stored.values);
}

juce::File StandaloneSettings::getDefaultFile()
{
   #if JUCE_MAC
    return UserFolders::getBelowHome ("Library/Application Support/LumidorV3 Standalone.settings");
   #elif JUCE_WINDOWS
    return juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory)
               .getChildFile ("LumidorV3/Standalone.settings");
   #else
    return UserFolders::getXdgFolder ("XDG_CONFIG_HOME", ".config", "LumidorV3/Standalone.settings");
   #endif
}

bool StandaloneSettings::save()
{
    // These settings replace the whole file: one that could not be read, when they were made
    // or now, holds settings no one has read, and is never written over.
    if (! readWhenOpened || ! SettingsFile::read (file, maxFileBytes).mayBeWritten())
        return false;

    const juce::ScopedLock sl (getLock());
    return SettingsFile::write (file, getAllProperties());
}

void StandaloneSettings::propertyChanged()
{
    // A failed write leaves the old file; the next change tries again.
    save();
}
