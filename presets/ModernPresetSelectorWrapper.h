#pragma once

#include "ModernPresetSelector.h"
#include "PresetActions.h"
#include "PresetLibrary.h"

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class FavoritesManager;
class ProcessorPresetManager;

/** The preset browser as the editor places it in its preset bar: the closed selector, kept up to
    date with the presets folder's categories and the current preset; loads what is picked in the
    menu and wires the list's hearts to the favourites.

    The folder is walked at most once per user action (opening the menu, a heart, a step, a save
    or a delete) and only when it changed since the last walk (PresetListing::revalidate); the
    500 ms poll compares two tree properties and touches no file. */
class ModernPresetSelectorWrapper : public juce::Component,
                                    private juce::Timer
{
public:
    ModernPresetSelectorWrapper (ProcessorPresetManager* manager, std::function<void()> onLoaded);
    ~ModernPresetSelectorWrapper() override;

    /** Brings the listing up to date (walking only when the folder changed) and updates the
        selector. */
    void refresh();

    /** Updates the selector from the listing as it is, without touching the disk: for changes
        that cannot have changed the folder (a load). */
    void refreshFromListing();

    /** Fills categories from the presets folder (which must be the store's) as the browser shows
        it; next is advanced past every numbered preset and current set to the marked one. */
    void scanPresetDirectory (const juce::File& folder, const juce::String& extension,
                              std::vector<ModernPresetMenu::CategoryItem>& categories,
                              int& next, int& current, const juce::String& text);

    /** Every preset below folder in numbering order (one walk). */
    static void collectAllPresets (const juce::File& folder, const juce::String& extension, std::vector<juce::File>& results);

    /** The first preset in numbering order named name (one walk), or an empty File. */
    static juce::File findPresetFile (const juce::File& folder, const juce::String& name, const juce::String& extension);

    /** The current preset's file and number from the listing as it is (PresetLibrary). */
    juce::File getCurrentPresetFile() const;
    int getCurrentPresetIndex() const;

    /** Whether the current preset is one of the favourites (from the listing and list in memory). */
    bool isCurrentPresetFavorite() const;

    /** The preset bar's heart: makes the current preset a favourite or no longer one (see
        FavoritesManager::setFavorite) and updates the selector. Fails, with a message for the user,
        when the favourites file cannot be read or written; with no listed preset current it does
        nothing. */
    juce::Result setCurrentFavorite (bool shouldBeFavorite);

    /** The previous (-1) or next (1) preset; a failure is reported through onProblem. */
    PresetActions::Outcome stepPreset (int step);

    /** Loads a preset the user picked: exactly this file. When it is gone, the user is asked for
        another one (asynchronously). A failure is reported through onProblem. */
    void loadPresetFromBrowser (const juce::File& file);

    void setupHeartClickHandler (FavoritesManager* favorites);

    void resized() override;

    ModernPresetSelector& getSelector() noexcept { return selector; }
    PresetLibrary& getLibrary() noexcept { return library; }

    /** Called when the current preset's name, modified flag or file has changed, and when the
        favourites were read again (the heart shows the list as read). */
    std::function<void()> onPresetChanged;

    /** Told what went wrong when a load or a heart in the menu fails (title, message); the editor
        shows it. */
    std::function<void (const juce::String&, const juce::String&)> onProblem;

    /** Asks the user for a preset file and calls back with it (an empty File on cancel). The
        framework's asynchronous file chooser unless replaced. */
    using AsyncChooser = std::function<void (const juce::File& folder, const juce::String& wildcard,
                                             std::function<void (const juce::File&)> done)>;
    AsyncChooser choosePresetFileAsync;

private:
    void timerCallback() override;
    void applyToSelector (const juce::String& text);
    void heartClicked (const PresetSubMenu::MenuItem& item);
    void reportProblem (const PresetActions::Outcome& outcome);
    void launchFileChooser (const juce::File& folder, const juce::String& wildcard, std::function<void (const juce::File&)> done);

    ModernPresetSelector selector;
    ProcessorPresetManager* presetManager;
    std::function<void()> onPresetLoaded;
    std::optional<juce::String> lastSeenName; // none until the first poll or refresh
    juce::File lastSeenFile;                  // the current preset's file at that moment
    PresetLibrary library;
    int builtGeneration = -1;
    juce::StringArray builtFavorites;
    std::unique_ptr<juce::FileChooser> fileChooser;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ModernPresetSelectorWrapper)
};
