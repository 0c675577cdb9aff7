#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** What the preset browser's two pop-up lists (the category menu and the preset list) share: a
    scrolled column of equal rows with a scroll bar at the right, a hovered and a selected row, the
    wheel, Up and Down, and the shadowed, noisy dark body they are drawn on.

    The list's view is the window below listTop; its content holds the rows from rowsTop on, and
    is contentHeight tall in all. Both windows stay on top and take the keyboard focus. */
class PopupListWindow : public juce::Component,
                        public juce::ScrollBar::Listener
{
public:
    PopupListWindow (int rowHeight, int listTopInWindow, int rowsTopInContent);
    ~PopupListWindow() override;

    void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override;
    void focusLost (FocusChangeType) override;
    void resized() override;
    void scrollBarMoved (juce::ScrollBar*, double newRangeStart) override;

    /** Shows, places and ranges the scroll bar when the content is taller than the view, else
        hides it and scrolls back to the top. */
    void updateScrollBar();

    /** Scrolls so that the row lies inside the view (not clamped: the scroll bar clamps it). */
    void ensureRowVisible (int index);

    /** Scrolls to the offset, or as near to it as the content allows. */
    void scrollTo (int offset);

    /** The rows' drawing width: the scroll bar takes 10 pixels while it is shown. */
    int getContentWidth() const;

    int getNumRows() const { return numRows; }
    int getScrollOffset() const noexcept { return scrollOffset; }
    bool isScrollBarShown() const { return scrollBar.isVisible(); }

    int hoveredIndex = -1;
    int selectedIndex = -1;

    /** Colours and cursor of both lists' scroll bars. */
    static void styleScrollBar (juce::ScrollBar& bar);

    /** The part of the screen that holds area (most of it) where windows may go, free of task
        bars and the like; empty without a screen. Pop-up windows are moved just enough to lie in it. */
    static juce::Rectangle<int> getScreenAreaFor (juce::Rectangle<int> area);

    /** The alpha byte of a colour from a fraction: 0 at or below 0, 255 at or above 1, else rounded. */
    static juce::uint8 alphaByte (float alpha);

    /** The list heart (a wide top, a point at the bottom) centred on (centreX, middleY); unit sets
        its height (the shape is 9 units tall from the dip to the point). */
    static juce::Path createRowHeart (float centreX, float middleY, float halfWidth, float unit);

protected:
    /** The colours both lists draw with: the accent of the current row, the hearts, and white at
        an alpha. */
    inline static const juce::Colour accent { 0xffff9944 };
    inline static const juce::Colour heartColour { 0xffff6b6b };
    static juce::Colour white (juce::uint8 alpha) { return juce::Colours::white.withAlpha (alpha); }

    /** Sets the number of rows and the content height (rows plus padding). */
    void setRows (int count, int newContentHeight);

    /** Up (delta -1) and Down (delta 1): moves the selection from the selected row, or from the
        hovered one when nothing is selected; repaints. */
    void moveSelection (int delta);

    /** True when any of shift, ctrl, alt or command is held: the lists handle no such key. */
    static bool hasModifier (const juce::KeyPress& key) { return key.getModifiers().isAnyModifierKeyDown(); }

    /** What does not change while the window keeps its size and scroll bar: shadow, body, speckle,
        and the menu's header. */
    virtual void paintBackground (juce::Graphics&) = 0;

    /** Draws paintBackground's picture, kept in an image that is drawn again only when the size,
        the scroll bar or the display's scale changes: the shadow layers and the speckle are most
        of a paint. */
    void drawBackground (juce::Graphics&);

    /** The soft shadow: layers black rounded rectangles, each step growing by growthPerLayer on
        every side, with alpha 0.35 × (1 − k / layers)². */
    void drawShadow (juce::Graphics& g, int layers, float growthPerLayer, float corner) const;

    /** The fixed speckle of the body: count dots from a generator seeded with seed. */
    void drawNoise (juce::Graphics& g, int seed, int count, float maxAlpha, float dotSize) const;

    const int itemHeight;
    int scrollOffset = 0;
    juce::ScrollBar scrollBar { true };

private:
    int getViewHeight() const { return juce::jmax (0, getHeight() - listTop); }

    const int listTop, rowsTop;
    int numRows = 0, contentHeight = 0;

    juce::Image background;
    juce::Rectangle<int> backgroundKey; // width, height, content width, scale in percent
};
