#pragma once

#include <juce_core/juce_core.h>

/** The Standalone app's settings: its audio device set-up, the plug-in's state and the window's
    place, which the framework's standalone window keeps in a PropertySet.

    The framework's own app keeps them in a properties file that it reads with the framework's
    XML parser, which loops for ever on some damaged text: the app would hang at every start.
    These settings use the same format but are read with SafeXml (SettingsFile), and a value that
    is XML (the window reads "audioSetup" with the framework's parser) is only ever kept as the
    framework itself writes it. Every change is written at once, whole or not at all.

    A file that exists but cannot be read whole (no permission, not a regular file, over
    maxFileBytes, a read error) is never written over: settings that found it so start empty and
    write nothing for their life, and none are written while the file is so. A missing file is
    created, and a damaged one that could be read is replaced. */
class StandaloneSettings : public juce::PropertySet
{
public:
    /** Settings are read from the file; a missing, damaged or unreadable file gives none. */
    explicit StandaloneSettings (const juce::File& file);

    /** The Standalone app's settings file of the current user.
        Linux: $XDG_CONFIG_HOME (when it is an absolute path) or ~/.config, joined with
               LumidorV3/Standalone.settings
        macOS: ~/Library/Application Support/LumidorV3 Standalone.settings
        Windows: LumidorV3/Standalone.settings in the roaming application-data folder
        The home (~) is UserFolders::getHomeFolder(); an empty File (no file, nothing written)
        where the file would lie below a home and there is none. */
    static juce::File getDefaultFile();

    /** Settings files are small: anything larger is not read. */
    static constexpr juce::int64 maxFileBytes = 1024 * 1024;

    const juce::File& getFile() const noexcept { return file; }

    /** Writes every value to the file; true when it holds them. */
    bool save();

protected:
    void propertyChanged() override;

private:
    const juce::File file;
    bool readWhenOpened = true; // the file was read whole (or missing) when the settings were made

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (StandaloneSettings)
};
