#include "EditorSettings.h"

#include "presets/SettingsFile.h"
#include "presets/UserFolders.h"

#include <cmath>

namespace
{
    constexpr const char* settingsFileName = "LumidorV3.settings";
    constexpr const char* settingsFolderName = "LumidorV3";

   #if JUCE_MAC
    juce::File machineWideFile()
    {
        return juce::File ("/Library/Application Support").getChildFile (settingsFileName);
    }

    juce::File usersOwnFile()
    {
        return UserFolders::getBelowHome (juce::String ("Library/Application Support/") + settingsFileName);
    }

    bool canWrite (const juce::File& f)
    {
        return f.existsAsFile() ? f.hasWriteAccess() : f.getParentDirectory().hasWriteAccess();
    }
   #endif

    juce::File defaultFile()
    {
       #if JUCE_MAC
        return canWrite (machineWideFile()) ? machineWideFile() : usersOwnFile();
       #elif JUCE_WINDOWS
        return juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory)
                   .getChildFile (settingsFolderName).getChildFile (settingsFileName);
       #else
        return UserFolders::getXdgFolder ("XDG_CONFIG_HOME", ".config", juce::String (settingsFolderName) + "/" + settingsFileName);
       #endif
    }

    juce::File defaultFallback()
    {
       #if JUCE_MAC
        return defaultFile() == machineWideFile() ? juce::File() : machineWideFile();
       #else
        return {};
       #endif
    }

    bool isPlainDecimalNumber (const juce::String& text)
    {
        auto p = text.getCharPointer();

        if (*p == '+' || *p == '-')
            ++p;

        int mantissaDigits = 0;
        while (p.isDigit()) { ++p; ++mantissaDigits; }

        if (*p == '.')
        {
            ++p;
            while (p.isDigit()) { ++p; ++mantissaDigits; }
        }

        if (mantissaDigits == 0)
            return false;

        if (*p == 'e' || *p == 'E')
        {
            ++p;
            if (*p == '+' || *p == '-')
                ++p;

            int exponentDigits = 0;
            while (p.isDigit()) { ++p; ++exponentDigits; }

            if (exponentDigits == 0)
                return false;
        }

        return p.isEmpty();
    }

    /** The order of all changes made by the settings objects of this process, and for each
        file and key the last change written, so that a change never overwrites a later one that
        another editor has already written. */
    struct WrittenChanges
    {
        juce::uint64 lastChange = 0;
        std::map<juce::String, juce::uint64> lastWritten; // by file path and key

        static juce::String entry (const juce::File& file, const juce::String& key)
        {
            return file.getFullPathName() + "\n" + key;
        }
    };

    WrittenChanges& writtenChanges()
    {
        static WrittenChanges changes;
        return changes;
    }

    std::optional<bool> parseSwitch (const juce::String& text)
    {
        const auto t = text.trim();
        if (t == "1" || t.equalsIgnoreCase ("true"))
            return true;
        if (t == "0" || t.equalsIgnoreCase ("false"))
            return false;
        return std::nullopt;
    }

    /** The file's values that make sense (key names compared with case). */
    SettingsFile::Contents readValues (const juce::File& source)
    {
        auto stored = SettingsFile::read (source, EditorSettings::maxFileBytes);

        // A value that makes no sense is left out here, so it reads as missing and is never
        // written back.
        if (! EditorSettings::parseSizeRatio (stored.values[EditorSettings::sizeRatioKey]).has_value())
            stored.values.remove (EditorSettings::sizeRatioKey);
        if (! parseSwitch (stored.values[EditorSettings::tooltipsEnabledKey]).has_value())
            stored.values.remove (EditorSettings::tooltipsEnabledKey);

        return stored;
    }
}

EditorSettings::EditorSettings()
    : EditorSettings (defaultFile(), defaultFallback())
{
}

EditorSettings::EditorSettings (const juce::File& settingsFile, const juce::File& fallback)
    : file (settingsFile)
{
    // A file that could not be read leaves the defaults, and is left alone for this object's life.
    auto stored = readValues (file);
    readWhenOpened = stored.mayBeWritten();
    values = stored.values;

    if (fallback == juce::File() || fallback == file)
        return;

    const auto fallbackValues = readValues (fallback).values;

    for (int i = 0; i < fallbackValues.size(); ++i)
        if (! values.containsKey (fallbackValues.getAllKeys()[i]))
            values.set (fallbackValues.getAllKeys()[i], fallbackValues.getAllValues()[i]);
}

EditorSettings::~EditorSettings()
{
    stopTimer();
    save();
}

std::optional<double> EditorSettings::parseSizeRatio (const juce::String& text)
{
    const auto trimmed = text.trim();
    if (! isPlainDecimalNumber (trimmed))
        return std::nullopt;

    // The framework's conversion does not depend on the host's locale.
    const auto ratio = trimmed.getDoubleValue();
    if (! std::isfinite (ratio) || ratio <= 0.0 || ratio > largestPlausibleRatio)
        return std::nullopt;

    return ratio;
}

juce::String EditorSettings::formatSizeRatio (double ratio)
{
    return juce::var (ratio).toString();
}

int EditorSettings::widthForRatio (double ratio, int designWidth)
{
    return juce::roundToInt (ratio * designWidth);
}

double EditorSettings::getSizeRatio() const
{
    const auto stored = parseSizeRatio (values[sizeRatioKey]);
    return stored.has_value() ? juce::jlimit (minSizeRatio, maxSizeRatio, *stored) : defaultSizeRatio;
}

void EditorSettings::setSizeRatio (double ratio)
{
    if (! std::isfinite (ratio))
        return;

    // Each change restarts the wait.
    if (setValue (sizeRatioKey, formatSizeRatio (juce::jlimit (minSizeRatio, maxSizeRatio, ratio))))
        startTimer (saveDelayMs);
}

bool EditorSettings::getTooltipsEnabled() const
{
    return parseSwitch (values[tooltipsEnabledKey]).value_or (true);
}

void EditorSettings::setTooltipsEnabled (bool enabled)
{
    setValue (tooltipsEnabledKey, enabled ? "1" : "0");
    save();
}

bool EditorSettings::setValue (const juce::String& key, const juce::String& value)
{
    if (values.containsKey (key) && values[key] == value)
        return false;

    values.set (key, value);
    changes[key] = ++writtenChanges().lastChange;
    return true;
}

bool EditorSettings::save()
{
    if (changes.empty())
        return true;

    stopTimer();

    // The file as it is now, another editor's writes included, with only the keys changed here
    // (a damaged file gives nothing to keep, as at opening). One that could not be read, now or
    // when this object read it, holds what no one has read: it is never written over.
    if (! readWhenOpened)
        return false;

    const auto current = readValues (file);
    if (! current.mayBeWritten())
        return false;

    auto& written = writtenChanges();
    auto updated = current.values;

    for (const auto& [key, when] : changes)
        if (when > written.lastWritten[WrittenChanges::entry (file, key)])
            updated.set (key, values[key]);

    // A failed write is not reported to the user; the changes stay pending for the next try.
    if (! SettingsFile::write (file, updated))
        return false;

    for (const auto& [key, when] : changes)
    {
        auto& last = written.lastWritten[WrittenChanges::entry (file, key)];
        last = juce::jmax (last, when);
    }

    changes.clear();
    values = updated;
    return true;
}

void EditorSettings::timerCallback()
{
    stopTimer();
    save();
}
