#pragma once

#include "PopupListWindow.h"

#include <functional>
#include <vector>

/** The pop-up list of one category's presets beside the category menu: a preset icon, the name, a
    favourite heart and, on the current preset, an accent bar and a check badge. It reports through
    its callbacks and never loads a preset or touches the favourites itself. */
class PresetSubMenu : public PopupListWindow,
                      private juce::Timer
{
public:
    struct MenuItem
    {
        juce::String name;
        int presetIndex = -1;
        bool isCurrent = false;
        juce::File file; // the file this row shows; choosing the row loads exactly this file
        bool isFavorite = false;
    };

    PresetSubMenu();
    ~PresetSubMenu() override;

    /** Replaces the rows, sizes the window (270 wide, at most maxHeight tall) and resets the view;
        then follows the still mouse for a moment, and selects the current preset's row. */
    void setItems (const std::vector<MenuItem>& newItems);

    /** Takes new rows while the list is open (after a heart click) without moving anything under
        the pointer: the window's place, the scroll position, the row under the pointer and the
        selection (which follows its file) stay; only a list that got shorter scrolls back as far
        as it must. */
    void updateItems (const std::vector<MenuItem>& newItems);

    const std::vector<MenuItem>& getItems() const noexcept { return items; }

    void mouseMove (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;
    bool keyPressed (const juce::KeyPress&) override;
    void focusGained (FocusChangeType) override;

    /** A row was chosen (click, Return, or Right on a row that is not the current preset). */
    std::function<void (const MenuItem&)> onItemSelected;
    std::function<void()> onBack;
    std::function<void()> onClose;
    /** The heart of a row whose file exists was clicked; the row says what its heart shows. */
    std::function<void (const MenuItem&)> onHeartClicked;

    static constexpr int width = 270;
    static constexpr int padding = 7;
    static constexpr int maxHeight = 300;

private:
    void timerCallback() override;
    void paintBackground (juce::Graphics&) override;
    /** Takes the rows and sizes the window and its scroll bar to them. */
    void takeItems (const std::vector<MenuItem>& newItems);
    void settle();

    /** The row under a window y: the top padding band counts as row 0; -1 outside the rows. */
    int rowAt (int y) const;
    /** The current preset's row, or -1. */
    int getCurrentRow() const;
    juce::Rectangle<float> getHeartBox (int row) const;
    int getRowTop (int row) const { return padding + row * itemHeight - scrollOffset; }
    juce::Point<int> getMousePosition() const;

    std::vector<MenuItem> items;
    int timerTicks = 0;
    int hoveredHeartIndex = -1;
    juce::Font font;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PresetSubMenu)
};
