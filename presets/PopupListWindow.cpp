/*
 * Implements the scrolling, selection and cached background drawing shared by the preset browser's
 * pop-up lists. The rows live in a content contentHeight pixels tall, and scrollOffset shifts it
 * past the view below listTop. scrollTo, ensureRowVisible, the wheel and the scroll bar all write
 * scrollOffset; the first two also re-place the bar through updateScrollBar. setRows only stores
 * its values, so updateScrollBar must run after it for the bar to match. drawBackground keeps
 * paintBackground's picture in an image that is rebuilt only when its key changes.
 */
#include "PopupListWindow.h"

PopupListWindow::PopupListWindow (int rowHeight, int listTopInWindow, int rowsTopInContent)
    : itemHeight (rowHeight), listTop (listTopInWindow), rowsTop (rowsTopInContent)
{
    // Both flags are true, so clicks reach this window and its children, the scroll bar among
    // them.
    setInterceptsMouseClicks (true, true);
    setAlwaysOnTop (true);
    setWantsKeyboardFocus (true);

    addAndMakeVisible (scrollBar);
    // The window listens to its own bar so that dragging the bar updates scrollOffset in
    // scrollBarMoved. The destructor removes this listener again.
    scrollBar.addListener (this);
    // Auto-hide is off because updateScrollBar decides the bar's visibility itself from the
    // content height.
    scrollBar.setAutoHide (false);
    styleScrollBar (scrollBar);
}

PopupListWindow::~PopupListWindow()
{
    scrollBar.removeListener (this);
}

void PopupListWindow::styleScrollBar (juce::ScrollBar& bar)
{
    bar.setColour (juce::ScrollBar::backgroundColourId, juce::Colour (0x801a1a1a));
    bar.setColour (juce::ScrollBar::thumbColourId, juce::Colours::white.withAlpha ((juce::uint8) 0xb2));
    bar.setColour (juce::ScrollBar::trackColourId, juce::Colour (0xcc2a2a2a));
    bar.setMouseCursor (juce::MouseCursor::PointingHandCursor);
}

juce::uint8 PopupListWindow::alphaByte (float alpha)
{
    // Clamping first keeps the cast in the byte's range. For example, 0.2 gives roundToInt (51.0)
    // = 51, and 1.2 returns 255 instead of overflowing.
    if (alpha <= 0.0f)
        return 0;

    if (alpha >= 1.0f)
        return 255;

    return (juce::uint8) juce::roundToInt (alpha * 255.0f);
}

juce::Path PopupListWindow::createRowHeart (float centreX, float middleY, float halfWidth, float unit)
{
    // The four cubics trace the outline from the dip at m + 3u, round the left lobe, down to the
    // point at m + 9u and back up the right lobe. The lobes are widest at x ± w on the middle
    // line, with control points reaching m - 5u.
    const auto x = centreX, m = middleY, w = halfWidth, u = unit;

    juce::Path heart;
    heart.startNewSubPath (x, m + 3 * u);
    heart.cubicTo (x, m - 2 * u, x - w, m - 5 * u, x - w, m);
    heart.cubicTo (x - w, m + 5 * u, x, m + 9 * u, x, m + 9 * u);
    heart.cubicTo (x, m + 9 * u, x + w, m + 5 * u, x + w, m);
    heart.cubicTo (x + w, m - 5 * u, x, m - 2 * u, x, m + 3 * u);
    heart.closeSubPath();
    return heart;
}

void PopupListWindow::setRows (int count, int newContentHeight)
{
    // Only stores the values. updateScrollBar (or a resize) must follow for the bar and the scroll
    // limits to reflect them.
    numRows = count;
    contentHeight = newContentHeight;
}

int PopupListWindow::getContentWidth() const
{
    const auto w = getWidth();
    // The jmin keeps the width from going negative on a window narrower than 10 pixels.
    return scrollBar.isVisible() ? w - juce::jmin (w, 10) : w;
}

void PopupListWindow::updateScrollBar()
{
    const auto w = getWidth(), h = getHeight();
    const auto view = getViewHeight();

    // The bar is needed only when the rows overflow the view. For example, a view of 200 and
    // content of 340 shows it, ranged 0 to 340, with a 200-pixel thumb starting at scrollOffset.
    if (view < contentHeight)
    {
        if (! scrollBar.isVisible())
            scrollBar.setVisible (true);

        // The bar is 12 pixels wide, or as wide as the window when that is narrower. It is inset 5
        // pixels at the top and bottom of the list area.
        const auto barWidth = w < 1 ? 0 : juce::jmin (w, 12);
        scrollBar.setBounds (w - juce::jmin (w, 12), listTop + 5, barWidth, juce::jmax (0, h - listTop - 10));
        scrollBar.setRangeLimits (0.0, (double) contentHeight);
        scrollBar.setCurrentRange ((double) scrollOffset, (double) view);
    }
    else
    {
        if (scrollBar.isVisible())
            scrollBar.setVisible (false);

        // With everything fitting, any stale offset is dropped so that the rows start at the top.
        scrollOffset = 0;
    }
}

void PopupListWindow::ensureRowVisible (int index)
{
    // Rows start rowsTop pixels into the content. For example, row 5 with itemHeight 20 and
    // rowsTop 8 spans 108 to 128, so with a view of 100 at offset 0 the offset becomes 128 - 100 =
    // 28.
    const auto top = index * itemHeight + rowsTop;
    const auto relative = top - scrollOffset;
    auto offset = scrollOffset;

    if (relative < 0)
        offset = top;
    else if (relative + itemHeight > getViewHeight())
        offset = top + itemHeight - getViewHeight();

    // Returns early when the row is already fully in view, so no repaint happens.
    if (offset == scrollOffset)
        return;

    scrollOffset = offset;
    updateScrollBar();
    repaint();
}

void PopupListWindow::scrollTo (int offset)
{
    // The upper limit is how far the content overflows the view, or 0 when it fits.
    const auto limited = juce::jlimit (0, juce::jmax (0, contentHeight - getViewHeight()), offset);

    if (limited == scrollOffset)
        return;

    scrollOffset = limited;
    updateScrollBar();
    repaint();
}

juce::Rectangle<int> PopupListWindow::getScreenAreaFor (juce::Rectangle<int> area)
{
    if (const auto* display = juce::Desktop::getInstance().getDisplays().getDisplayForRect (area))
        return display->userArea;

    return {};
}

void PopupListWindow::moveSelection (int delta)
{
    auto s = selectedIndex;

    if (delta < 0)
    {
        // Up with no selection starts from the hovered row, or from row 0. The selection then
        // moves one above it, so Up from hovered row 4 selects row 3.
        if (s < 0)
            selectedIndex = s = hoveredIndex > 0 ? hoveredIndex : 0;

        if (s > 0)
        {
            selectedIndex = s - 1;
            // Clearing the hover leaves the keyboard selection as the only highlight.
            hoveredIndex = -1;
            ensureRowVisible (s - 1);
        }

        // Up repaints even when nothing moved, since the selection may just have been taken over
        // from the hover.
        repaint();
        return;
    }

    // Down with no selection starts from the hovered row. With none hovered that is -1, so Down
    // selects row 0.
    if (s < 0)
        selectedIndex = s = hoveredIndex;

    if (s < numRows - 1)
    {
        selectedIndex = s + 1;
        hoveredIndex = -1;
        ensureRowVisible (s + 1);
        repaint();
    }
}

void PopupListWindow::mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails& wheel)
{
    const auto view = getViewHeight();
    if (view >= contentHeight)
        return;

    // Each unit of deltaY moves 50 pixels, and positive deltas scroll back up. For example, deltaY
    // -0.5 at offset 30 asks for 55, clamped to the overflow.
    const auto wanted = juce::jlimit (0.0, (double) juce::jmax (0, contentHeight - view),
                                      (double) scrollOffset + (double) wheel.deltaY * -50.0);
    if (wanted == (double) scrollOffset)
        return;

    scrollOffset = juce::roundToInt (wanted);
    // Only the thumb's start is moved; the bar's bounds and range stay as updateScrollBar set
    // them.
    scrollBar.setCurrentRangeStart ((double) scrollOffset);
    repaint();
}

void PopupListWindow::focusLost (FocusChangeType)
{
    repaint();
}

void PopupListWindow::resized()
{
    // A new size changes the view height, so whether the bar is needed, and its place and range,
    // are recomputed.
    updateScrollBar();
}

void PopupListWindow::scrollBarMoved (juce::ScrollBar* bar, double newRangeStart)
{
    if (bar != &scrollBar)
        return;

    scrollOffset = juce::roundToInt (newRangeStart);
    repaint();
}

void PopupListWindow::drawBackground (juce::Graphics& g)
{
    // The scale is at least 1, so the cached image is never coarser than the component's own
    // pixels.
    const auto scale = juce::jmax (1.0f, g.getInternalContext().getPhysicalPixelScaleFactor());
    // Content width is part of the key because it changes when the scroll bar appears or hides.
    // The scale is stored in percent, for example 200 on a display with scale factor 2.
    const juce::Rectangle<int> key (getWidth(), getHeight(), getContentWidth(), juce::roundToInt (scale * 100.0f));

    // A window of zero size has nothing to draw and would give an empty image.
    if (getWidth() <= 0 || getHeight() <= 0)
        return;

    if (key != backgroundKey || ! background.isValid())
    {
        backgroundKey = key;
        // The image is allocated at physical pixel size and drawn into with the scale applied, so
        // paintBackground works in component coordinates. Drawing it with 1 / scale maps it back.
        background = juce::Image (juce::Image::ARGB, juce::roundToInt ((float) getWidth() * scale),
                                  juce::roundToInt ((float) getHeight() * scale), true);
        juce::Graphics imageGraphics (background);
        imageGraphics.addTransform (juce::AffineTransform::scale (scale));
        paintBackground (imageGraphics);
    }

    g.drawImageTransformed (background, juce::AffineTransform::scale (1.0f / scale));
}

void PopupListWindow::drawShadow (juce::Graphics& g, int layers, float growthPerLayer, float corner) const
{
    const auto w = (float) getWidth(), h = (float) getHeight();

    // Layers run from the largest and faintest, k = layers, down to k = 0, the component's own
    // rectangle at alpha 0.35. For example, with 4 layers, k = 2 gives fade 0.5 and alpha 0.35 ×
    // 0.25 ≈ 0.09.
    for (int k = layers; k >= 0; --k)
    {
        const auto fade = 1.0f - (float) k / (float) layers;
        const auto grow = (float) k * growthPerLayer;
        g.setColour (juce::Colours::black.withAlpha (alphaByte (0.35f * fade * fade)));
        g.fillRoundedRectangle (-grow, -grow, juce::jmax (0.0f, w + 2 * grow), juce::jmax (0.0f, h + 2 * grow), corner);
    }
}

void PopupListWindow::drawNoise (juce::Graphics& g, int seed, int count, float maxAlpha, float dotSize) const
{
    // A fixed seed gives the same dots on every rebuild of the cached background, so the speckle
    // never changes between paints.
    juce::Random random (seed);
    const auto cw = (float) getContentWidth(), h = (float) getHeight();

    for (int i = 0; i < count; ++i)
    {
        const auto x = random.nextFloat(), y = random.nextFloat(), a = random.nextFloat();
        g.setColour (juce::Colours::white.withAlpha (alphaByte (a * maxAlpha)));
        // Dot positions are fractions of the content width and the full height, drawn from the
        // generator in x, y, alpha order.
        g.fillEllipse (x * cw, y * h, dotSize, dotSize);
    }
}
