#pragma once

#include "ModernPresetMenu.h"

#include <functional>
#include <memory>
#include <vector>

/** The translucent black layer over the editor while the preset browser is open; a click on it
    closes the browser. */
class DimmedOverlay2 : public juce::Component
{
public:
    DimmedOverlay2() { setAlwaysOnTop (true); }

    void mouseDown (const juce::MouseEvent&) override
    {
        // The handler may destroy this overlay: nothing of it is used afterwards.
        if (onClick != nullptr)
            onClick();
    }

    void paint (juce::Graphics& g) override { g.fillAll (juce::Colours::black.withAlpha (alpha)); }

    std::function<void()> onClick;
    float alpha = 0.6f;
};

/** The closed preset browser in the preset bar: the current preset's name and a chevron. A press
    opens the category menu under it, dims overlayParent and opens the current preset's category. */
class ModernPresetSelector : public juce::Component,
                             private juce::Timer
{
public:
    ModernPresetSelector();
    ~ModernPresetSelector() override;

    void showMenu();
    void hideMenu();

    bool isMenuOpen() const { return menu != nullptr && menu->isVisible(); }
    ModernPresetMenu* getMenu() const noexcept { return menu.get(); }
    DimmedOverlay2* getOverlay() const noexcept { return overlay.get(); }

    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;

    /** Called with the number and the file of the row the user picked. */
    std::function<void (int, const juce::File&)> onPresetSelected;
    /** Called once, right after the menu and its sub-menu are first built. */
    std::function<void()> onMenuCreated;
    /** Called at the start of every opening, before the menu takes the categories: the host
        brings them up to date here. */
    std::function<void()> onMenuOpening;

    juce::String displayName { "Init" };
    std::vector<ModernPresetMenu::CategoryItem> categories;
    int currentPresetIndex = -1;
    juce::Component* overlayParent = nullptr;

private:
    void timerCallback() override;

    std::unique_ptr<ModernPresetMenu> menu;
    juce::Path arrow;
    juce::Font font;
    std::unique_ptr<DimmedOverlay2> overlay;
    bool mouseWasDown = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ModernPresetSelector)
};
