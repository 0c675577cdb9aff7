#pragma once

#include "PopupListWindow.h"
#include "PresetLibrary.h"
#include "PresetSubMenu.h"

#include <functional>
#include <memory>
#include <vector>

class FavoritesManager;

/** The pop-up category window of the preset browser: a "CATEGORIES" header over a scrolled list of
    categories; a category opens its presets in the sub-menu beside it. */
class ModernPresetMenu : public PopupListWindow
{
public:
    using CategoryItem = PresetCategory;

    ModernPresetMenu();
    ~ModernPresetMenu() override;

    /** Called with the chosen row's number and file when a preset is picked in the sub-menu. */
    void setOnPresetSelected (std::function<void (int, const juce::File&)> callback);

    /** Takes the browser's categories and current preset number and resets the view: size, hover,
        selection, expansion and scrolling. */
    void setCategories (const std::vector<CategoryItem>& newCategories, int newCurrentPresetIndex);

    /** Takes new categories while the menu is open (a heart was clicked): the category that was
        open stays open, found by what it is (the favourites, a preset, a given folder) wherever it
        has moved, and its list is refilled where it stands, scrolled as it was; when it is gone
        the list closes. Where the menu scrolls, the open category's row keeps its place. */
    void replaceCategories (const std::vector<CategoryItem>& newCategories, int newCurrentPresetIndex);

    /** Selects the category of the current preset and opens its sub-menu (after this call returns). */
    void autoExpandCurrentCategory();

    void showSubMenu (int index);
    void positionSubMenu (int index);
    void hideSubMenu();

    void mouseMove (const juce::MouseEvent&) override;
    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;
    bool keyPressed (const juce::KeyPress&) override;
    void focusGained (FocusChangeType) override;

    std::function<void()> onClose;
    std::unique_ptr<PresetSubMenu> subMenu;
    std::vector<CategoryItem> categories;
    int currentPresetIndex = -1;
    int expandedIndex = -1;
    FavoritesManager* favoritesManager = nullptr;

    static constexpr int width = 270;
    static constexpr int headerHeight = 36;
    static constexpr int padding = 7;
    static constexpr int maxHeight = 350;

private:
    void paintBackground (juce::Graphics&) override;

    /** Keeps the categories and the current number, and sizes the window and its scroll bar. */
    void takeCategories (const std::vector<CategoryItem>& newCategories, int newCurrentPresetIndex);

    /** The rows of the sub-menu for a category. */
    std::vector<PresetSubMenu::MenuItem> makeItems (int index) const;

    /** The category row under a window y, or -1. */
    int rowAt (int y) const;
    int getRowTop (int row) const { return headerHeight + row * itemHeight - scrollOffset; }
    void goBackFromSubMenu();
    /** Hides the sub-menu and asks the owner to close the browser. */
    void closeBrowser();

    juce::Font font;
    std::function<void (int, const juce::File&)> onPresetSelected;
    bool ignoreNextMouseMove = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ModernPresetMenu)
};
