#pragma once

#include <juce_events/juce_events.h>

#include <map>
#include <optional>

/** The editor's small settings file: the window's size ratio and whether the status line
    describes the control under the mouse.

    The file is outside input (another version, a crash while writing, a user's editor may have
    left anything in it): it is read once, at most maxFileBytes of it, with a parser that cannot
    hang, and a value that makes no sense is treated as missing, so it is never written back.
    It is written in the framework's properties format (a PROPERTIES element with one VALUE
    element per key, attributes "name" and "val"), through a temporary file that replaces it
    only when complete. Keys this version does not know are kept as they are.

    Every editor has its own object, and several may be open at once (one per plug-in instance),
    so the file is written key by key: a write reads the file again and changes only the keys
    this object changed, leaving the others as whoever wrote them last left them. The last
    change of a key wins: a change older than one another object of this process has written
    meanwhile is dropped. A change of the ratio is written saveDelayMs after the last one, a
    change of the descriptions switch at once, and whatever is pending when the object goes.

    A file that exists but cannot be read whole (no permission, not a regular file, over
    maxFileBytes, a read error) is never written over: an object that found it so runs on the
    defaults, keeps its changes for its own life and writes nothing, and no object writes while
    the file is so. A missing file is created, and a damaged one that could be read is replaced.
    Message thread only. */
class EditorSettings : private juce::Timer
{
public:
    static constexpr const char* sizeRatioKey = "sizeRatio";
    static constexpr const char* tooltipsEnabledKey = "tooltipsEnabled";

    static constexpr double defaultSizeRatio = 1.0;
    static constexpr double minSizeRatio = 0.5;
    static constexpr double maxSizeRatio = 1.5;
    /** Stored ratios beyond this (or not above 0) were never written by an editor: default. */
    static constexpr double largestPlausibleRatio = 4.0;

    static constexpr int saveDelayMs = 3000;
    static constexpr juce::int64 maxFileBytes = 64 * 1024;

    /** The settings file of the current user.

        Linux: $XDG_CONFIG_HOME (when it is an absolute path) or ~/.config, joined with
               LumidorV3/LumidorV3.settings
        macOS: LumidorV3.settings in /Library/Application Support when that can be written,
               otherwise in ~/Library/Application Support (which then falls back to the
               machine-wide file for keys it lacks)
        Windows: LumidorV3/LumidorV3.settings in the roaming application-data folder

        The home (~) is UserFolders::getHomeFolder(); where a file would lie below a home and
        there is none, the settings have no file and nothing is written. */
    EditorSettings();

    /** Settings kept in the given file (and, for keys it lacks, read from the fallback). */
    explicit EditorSettings (const juce::File& file, const juce::File& fallback = {});

    /** Writes a pending change. */
    ~EditorSettings() override;

    /** The stored ratio within minSizeRatio to maxSizeRatio; defaultSizeRatio when there is none
        or it makes no sense. */
    double getSizeRatio() const;

    /** Keeps the ratio (brought into the limits); written saveDelayMs after the last change. */
    void setSizeRatio (double ratio);

    /** The descriptions switch; true when there is no usable value. */
    bool getTooltipsEnabled() const;

    /** Keeps the switch and writes the file at once. */
    void setTooltipsEnabled (bool enabled);

    /** Writes the keys changed here now, if any; true when nothing is left unwritten. Nothing
        is written while the file may not be written over (above): the changes stay pending. */
    bool save();
    bool hasUnsavedChanges() const noexcept { return ! changes.empty(); }

    const juce::File& getFile() const noexcept { return file; }

    /** A stored ratio text as a number: only a plain decimal number (optionally with an
        exponent) above 0 and at most largestPlausibleRatio is one; anything else is nullopt. */
    static std::optional<double> parseSizeRatio (const juce::String& text);

    /** The ratio as written to the file: the shortest text that reads back as the same double. */
    static juce::String formatSizeRatio (double ratio);

    /** The window width for a ratio: rounded, so a ratio stored as width / 380 gives the width
        back exactly. */
    static int widthForRatio (double ratio, int designWidth);

private:
    /** True when the value differs from the one kept. */
    bool setValue (const juce::String& key, const juce::String& value);
    void timerCallback() override;

    juce::File file;
    bool readWhenOpened = true; // the file was read whole (or missing) when this object was made
    juce::StringPairArray values; // as last read or written, with the changes made here
    std::map<juce::String, juce::uint64> changes; // keys changed here and not yet written, with when

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (EditorSettings)
};
