#include "ModernPresetSelectorWrapper.h"

#include "FavoritesManager.h"
#include "ProcessorPresetManager.h"

ModernPresetSelectorWrapper::ModernPresetSelectorWrapper (ProcessorPresetManager* manager, std::function<void()> onLoaded)
    : presetManager (manager),
      onPresetLoaded (std::move (onLoaded)),
      library (*manager)
{
    jassert (manager != nullptr);

    addAndMakeVisible (selector);

    selector.onPresetSelected = [this] (int, const juce::File& file) { loadPresetFromBrowser (file); };

    selector.onMenuCreated = [this]
    {
        if (presetManager->favoritesManager != nullptr && selector.getMenu() != nullptr)
            setupHeartClickHandler (presetManager->favoritesManager.get());
    };

    // Opening the menu is a user action: the one moment the folder is checked (and walked only
    // when it changed), and the favourites file re-read when another instance changed it.
    selector.onMenuOpening = [this]
    {
        const auto reread = presetManager->favoritesManager != nullptr && presetManager->favoritesManager->reloadIfChanged();

        refresh();

        // Every heart shows the list as read, the preset bar's too.
        if (reread && onPresetChanged != nullptr)
            onPresetChanged();
    };

    choosePresetFileAsync = [this] (const juce::File& folder, const juce::String& wildcard,
                                    std::function<void (const juce::File&)> done)
    {
        launchFileChooser (folder, wildcard, std::move (done));
    };

    // The first poll tick tells the editor the current name, whatever it is by then (an empty
    // one too: a state restored before that tick may have cleared it).
    library.update();
    applyToSelector (library.getCurrentText());

    startTimer (500);
}

ModernPresetSelectorWrapper::~ModernPresetSelectorWrapper()
{
    stopTimer();
}

void ModernPresetSelectorWrapper::scanPresetDirectory (const juce::File& folder, const juce::String& extension,
                                                       std::vector<ModernPresetMenu::CategoryItem>& categories,
                                                       int& next, int& current, const juce::String& text)
{
    // The library lists the store's folder; the walk itself happens in update().
    jassert (folder == presetManager->presetsFolder && extension == presetManager->extension);
    juce::ignoreUnused (folder, extension);

    auto found = library.buildCategories();
    current = library.getMarkedPresetIndex (found, text);
    next += library.getListing().size();

    for (auto& category : found)
        categories.push_back (std::move (category));
}

void ModernPresetSelectorWrapper::refresh()
{
    library.update();
    refreshFromListing();
}

void ModernPresetSelectorWrapper::refreshFromListing()
{
    const auto text = library.getCurrentText();
    const auto file = library.getCurrentPresetFile();
    applyToSelector (text);

    // Two presets can share a name: the current file can change while the text stays.
    if (text != lastSeenName || file != lastSeenFile)
    {
        lastSeenName = text;
        lastSeenFile = file;

        if (onPresetChanged != nullptr)
            onPresetChanged();
    }
}

void ModernPresetSelectorWrapper::applyToSelector (const juce::String& text)
{
    // The categories change only with the listing or the favourites; the mark and the text
    // follow the current preset.
    const auto* favorites = presetManager->favoritesManager.get();
    const auto favoritesNow = favorites != nullptr ? favorites->favorites : juce::StringArray();

    if (library.getGeneration() != builtGeneration || favoritesNow != builtFavorites)
    {
        std::vector<ModernPresetMenu::CategoryItem> categories;
        int next = 0, current = -1;
        scanPresetDirectory (presetManager->presetsFolder, presetManager->extension, categories, next, current, text);
        selector.categories = std::move (categories);
        builtGeneration = library.getGeneration();
        builtFavorites = favoritesNow;
    }

    selector.currentPresetIndex = library.getMarkedPresetIndex (selector.categories, text);
    selector.displayName = text.isNotEmpty() ? text : juce::String ("Init");
    selector.repaint();
}

void ModernPresetSelectorWrapper::timerCallback()
{
    // Two properties and a string comparison: no file is touched here. (The current file changes
    // without the text only through actions that refresh by themselves: loads, saves, deletes,
    // and the editor's undo steps and compare slots.)
    if (lastSeenName != library.getCurrentText())
        refreshFromListing();
}

void ModernPresetSelectorWrapper::collectAllPresets (const juce::File& folder, const juce::String& extension,
                                                     std::vector<juce::File>& results)
{
    const auto listing = PresetListing::walk (folder, extension);
    results.insert (results.end(), listing.getPresets().begin(), listing.getPresets().end());
}

juce::File ModernPresetSelectorWrapper::findPresetFile (const juce::File& folder, const juce::String& name,
                                                        const juce::String& extension)
{
    const auto listing = PresetListing::walk (folder, extension);
    const auto index = listing.firstIndexNamed (name);
    return index >= 0 ? listing.getPresets()[(size_t) index] : juce::File();
}

juce::File ModernPresetSelectorWrapper::getCurrentPresetFile() const
{
    return library.getCurrentPresetFile();
}

int ModernPresetSelectorWrapper::getCurrentPresetIndex() const
{
    return library.getCurrentPresetIndex();
}

bool ModernPresetSelectorWrapper::isCurrentPresetFavorite() const
{
    return library.isFavorite (library.getCurrentPresetFile());
}

juce::Result ModernPresetSelectorWrapper::setCurrentFavorite (bool shouldBeFavorite)
{
    library.update();
    const auto file = library.getCurrentPresetFile();
    auto result = juce::Result::ok();

    if (presetManager->favoritesManager != nullptr && file != juce::File() && file.existsAsFile())
        result = presetManager->favoritesManager->setFavorite (file, shouldBeFavorite);

    refreshFromListing();
    return result;
}

PresetActions::Outcome ModernPresetSelectorWrapper::stepPreset (int step)
{
    const auto outcome = PresetActions::loadNeighbour (library, step);
    reportProblem (outcome);
    refreshFromListing();
    return outcome;
}

void ModernPresetSelectorWrapper::loadPresetFromBrowser (const juce::File& file)
{
    if (file.getFullPathName().isNotEmpty() && file.exists())
    {
        reportProblem (PresetActions::loadPreset (*presetManager, file));

        if (onPresetLoaded != nullptr)
            onPresetLoaded();

        refreshFromListing();
        return;
    }

    // The file went since the menu was filled: ask for one instead, without blocking.
    choosePresetFileAsync (presetManager->presetsFolder, "*" + presetManager->extension,
                           [safe = SafePointer<ModernPresetSelectorWrapper> (this)] (const juce::File& chosen)
    {
        if (safe == nullptr)
            return;

        if (chosen != juce::File())
            safe->reportProblem (PresetActions::loadPreset (*safe->presetManager, chosen));

        if (safe->onPresetLoaded != nullptr)
            safe->onPresetLoaded();

        safe->refresh();
    });
}

void ModernPresetSelectorWrapper::launchFileChooser (const juce::File& folder, const juce::String& wildcard,
                                                     std::function<void (const juce::File&)> done)
{
    // Owned here, so closing the editor closes the chooser; the callback never outlives us.
    fileChooser = std::make_unique<juce::FileChooser> ("Choose preset...", folder, wildcard);
    fileChooser->launchAsync (juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectFiles,
                              [safe = SafePointer<ModernPresetSelectorWrapper> (this), done] (const juce::FileChooser& chooser)
    {
        const auto chosen = chooser.getResult();

        if (safe != nullptr)
            done (chosen);
    });
}

void ModernPresetSelectorWrapper::reportProblem (const PresetActions::Outcome& outcome)
{
    if (outcome.message.isEmpty() || onProblem == nullptr)
        return;

    onProblem ("Load Preset", outcome.message);
}

void ModernPresetSelectorWrapper::setupHeartClickHandler (FavoritesManager* favorites)
{
    auto* menu = selector.getMenu();
    if (menu == nullptr)
        return;

    menu->favoritesManager = favorites;

    if (menu->subMenu != nullptr)
        menu->subMenu->onHeartClicked = [this] (const PresetSubMenu::MenuItem& item) { heartClicked (item); };
}

void ModernPresetSelectorWrapper::heartClicked (const PresetSubMenu::MenuItem& item)
{
    if (presetManager->favoritesManager == nullptr)
        return;

    // The heart acts on what it shows, whatever another instance wrote meanwhile.
    const auto result = presetManager->favoritesManager->setFavorite (item.file, ! item.isFavorite);

    refresh();

    // The list was read again: the menu, its list and the preset bar's heart show it as read.
    // The open category stays open where it is ("Favorites" may just have appeared or gone,
    // which moves every other category by one).
    if (auto* menu = selector.getMenu(); menu != nullptr && menu->expandedIndex >= 0)
        menu->replaceCategories (selector.categories, selector.currentPresetIndex);

    if (onPresetChanged != nullptr)
        onPresetChanged();

    if (result.failed())
    {
        // Told in the preset bar's dialog, with the browser out of its way.
        selector.hideMenu();

        if (onProblem != nullptr)
            onProblem ("Favorites", result.getErrorMessage());
    }
}

void ModernPresetSelectorWrapper::resized()
{
    selector.setBounds (getLocalBounds());
}
