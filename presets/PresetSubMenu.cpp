/*
 * Shows one category's presets as a scrolling pop-up list and turns mouse and key input into
 * hover, selection and callbacks. Rows come in through takeItems, either with a full reset
 * (setItems) or keeping scroll and selection (updateItems). The highlight is the keyboard
 * selection when there is one, else the hovered row; pointer movement clears the selection, and
 * gaining focus turns the hover into it. A window opened under a still mouse gets no move events,
 * so setItems starts a short timer that polls the pointer and queues a settle that picks the
 * hovered row and scrolls to the current preset.
 */
#include "PresetSubMenu.h"

#include <algorithm>

PresetSubMenu::PresetSubMenu()
    : PopupListWindow (32, 0, padding),
      font (juce::Font (juce::Font::getDefaultTypefaceForFont (juce::Font())).withExtraKerningFactor (0.08f))
{
    // A click does not take keyboard focus, so the list stays driven by hover until focus reaches
    // it some other way.
    setMouseClickGrabsKeyboardFocus (false);
}

PresetSubMenu::~PresetSubMenu()
{
    // Stops the polling before the rows it reads are destroyed.
    stopTimer();
}

void PresetSubMenu::takeItems (const std::vector<MenuItem>& newItems)
{
    items = newItems;
    const auto n = (int) items.size();
    // The content holds every row plus the padding above and below; the window is capped at
    // maxHeight, so a longer list scrolls inside it.
    setRows (n, n * itemHeight + 2 * padding);
    setSize (width, juce::jmin (maxHeight, n * itemHeight + 2 * padding));
}

void PresetSubMenu::setItems (const std::vector<MenuItem>& newItems)
{
    takeItems (newItems);

    scrollOffset = 0;
    updateScrollBar();
    hoveredIndex = selectedIndex = -1;
    repaint();

    timerTicks = 0;
    // Polls the pointer every 20 ms; timerCallback stops after its sixteenth call, about a third
    // of a second later.
    startTimer (20);

    // Runs once pending messages are handled; the SafePointer drops the call if the list was
    // deleted meanwhile, and a hidden list is left alone.
    juce::MessageManager::callAsync ([safe = SafePointer<PresetSubMenu> (this)]
    {
        if (safe != nullptr && safe->isVisible())
            safe->settle();
    });
}

void PresetSubMenu::updateItems (const std::vector<MenuItem>& newItems)
{
    const auto isRow = [this] (int row) { return row >= 0 && row < (int) items.size(); };
    // The selection is remembered by file rather than by row, because the new rows may be fewer or
    // in another order.
    const auto selectedFile = isRow (selectedIndex) ? items[(size_t) selectedIndex].file : juce::File();

    takeItems (newItems);
    updateScrollBar();
    // Reapplies the kept offset to the new content height; only a list that got shorter scrolls
    // back, and only as far as it must.
    scrollTo (scrollOffset);

    if (selectedIndex >= 0)
    {
        const auto found = std::find_if (items.begin(), items.end(), [&] (const MenuItem& item) { return item.file == selectedFile; });
        // A selected file no longer listed, or a selected row that had no file, ends the selection
        // instead of landing on another row.
        selectedIndex = found != items.end() && selectedFile != juce::File() ? (int) (found - items.begin()) : -1;
    }

    // Hover indices still in range are kept, so the row under a still pointer stays highlighted.
    if (! isRow (hoveredIndex))
        hoveredIndex = -1;

    if (! isRow (hoveredHeartIndex))
        hoveredHeartIndex = -1;

    repaint();
}

juce::Point<int> PresetSubMenu::getMousePosition() const
{
    return juce::Desktop::getInstance().getMainMouseSource().getScreenPosition().roundToInt();
}

void PresetSubMenu::settle()
{
    const auto mouse = getMousePosition();

    if (getScreenBounds().contains (mouse))
    {
        // Unlike a click, the top padding band is no row here.
        const auto y = getLocalPoint (nullptr, mouse).y;
        // rowAt maps the top padding band to row 0 (padding 7, no scroll: y = 3 gives (3 - 7) /
        // itemHeight, which integer division truncates to 0), so the band is excluded here
        // explicitly.
        const auto row = y + scrollOffset < padding ? -1 : rowAt (y);

        if (row != hoveredIndex)
        {
            hoveredIndex = row;
            repaint();
        }
    }

    // The current preset wins over the hover: it is scrolled into view and selected, so it stays
    // highlighted even with the pointer over another row.
    if (const auto current = getCurrentRow(); current >= 0)
    {
        ensureRowVisible (current);
        selectedIndex = current;
    }
}

int PresetSubMenu::getCurrentRow() const
{
    // Only the first row marked current counts.
    for (int i = 0; i < (int) items.size(); ++i)
        if (items[(size_t) i].isCurrent)
            return i;

    return -1;
}

int PresetSubMenu::rowAt (int y) const
{
    // Division truncates toward zero, so up to itemHeight pixels above row 0 also give 0; a y in
    // the bottom padding or below gives a row at or past the end, and so -1.
    const auto row = (y + scrollOffset - padding) / itemHeight;
    return row >= 0 && row < (int) items.size() ? row : -1;
}

juce::Rectangle<float> PresetSubMenu::getHeartBox (int row) const
{
    const auto cw = getContentWidth();
    const auto middle = getRowTop (row) + itemHeight / 2;
    // A 16-pixel square whose centre is cw - 47, where paint draws the heart, so the hit area
    // matches the drawing (cw 270: x from 215 to 231).
    return { (float) (cw - 55), (float) (middle - 8), 16.0f, 16.0f };
}

void PresetSubMenu::timerCallback()
{
    // The window opens under a still mouse, which sends no events: follow it for a moment.
    if (! hasKeyboardFocus (true))
    {
        // Polled only while the list lacks keyboard focus; with focus, the keys own the highlight.
        const auto mouse = getMousePosition();

        if (getScreenBounds().contains (mouse))
        {
            const auto row = rowAt (getLocalPoint (nullptr, mouse).y);
            // Only a row takes the hover, and from any keyboard selection; a pointer past the last
            // row leaves the hover as it was.
            if (row >= 0 && row != hoveredIndex)
            {
                hoveredIndex = row;
                selectedIndex = -1;
                repaint();
            }
        }
        else if (hoveredIndex != -1)
        {
            hoveredIndex = -1;
            repaint();
        }
    }

    // Counts every call, whether the list has focus or not.
    if (timerTicks++ >= 15)
        stopTimer();
}

void PresetSubMenu::mouseMove (const juce::MouseEvent& e)
{
    // Real move events have arrived, so the polling is no longer needed.
    stopTimer();

    const auto row = rowAt (e.y);
    if (row < 0)
    {
        setMouseCursor (juce::MouseCursor::NormalCursor);
        return;
    }

    const auto overHeart = getHeartBox (row).contains (e.position);
    setMouseCursor (overHeart ? juce::MouseCursor::PointingHandCursor : juce::MouseCursor::NormalCursor);
    const auto heart = overHeart ? row : -1;

    // Moving to another row, or onto or off its heart, drops the keyboard selection so that only
    // the pointer's row is highlighted.
    if (row != hoveredIndex || heart != hoveredHeartIndex)
    {
        hoveredIndex = row;
        hoveredHeartIndex = heart;
        selectedIndex = -1;
        repaint();
    }
}

void PresetSubMenu::mouseExit (const juce::MouseEvent&)
{
    hoveredIndex = -1;
    hoveredHeartIndex = -1;
    setMouseCursor (juce::MouseCursor::NormalCursor);

    // The highlight shows the selection when there is one, so clearing the hover changes the
    // highlighted row only when nothing is selected.
    if (selectedIndex < 0)
        repaint();
}

void PresetSubMenu::mouseDown (const juce::MouseEvent& e)
{
    const auto row = rowAt (e.y);
    if (row < 0)
        return;

    if (getHeartBox (row).contains (e.position))
    {
        const auto file = items[(size_t) row].file;

        // A row with no file, or whose file is gone, ignores heart clicks, so the callback only
        // sees an existing preset file.
        if (onHeartClicked != nullptr && file.getFullPathName().isNotEmpty() && file.existsAsFile())
        {
            const SafePointer<PresetSubMenu> safe (this);
            const auto item = items[(size_t) row]; // the callback may refill this list
            onHeartClicked (item);

            // The callback may have deleted the list, so the SafePointer is checked before
            // repainting.
            if (safe != nullptr)
                repaint();
        }

        return; // a click on the heart never chooses the row
    }

    if (onItemSelected != nullptr)
    {
        const auto item = items[(size_t) row]; // the callback may refill or hide this list
        onItemSelected (item);
    }
}

bool PresetSubMenu::keyPressed (const juce::KeyPress& key)
{
    // Keys with modifiers are not consumed, leaving them to other handlers.
    if (hasModifier (key))
        return false;

    const auto code = key.getKeyCode();
    const auto n = (int) items.size();

    if (code == juce::KeyPress::returnKey || code == juce::KeyPress::rightKey)
    {
        // The keyboard selection wins; without one, the hovered row is chosen.
        const auto row = selectedIndex >= 0 ? selectedIndex : hoveredIndex;

        // Return chooses any row, Right only a row that is not already current; both keys are
        // consumed even when nothing is chosen.
        if (row >= 0 && row < n && (code == juce::KeyPress::returnKey || ! items[(size_t) row].isCurrent))
        {
            // Chosen after this key callback has returned, so the browser closes outside it.
            juce::MessageManager::callAsync ([safe = SafePointer<PresetSubMenu> (this), item = items[(size_t) row]]
            {
                if (safe != nullptr && safe->onItemSelected != nullptr)
                    safe->onItemSelected (item);
            });
        }

        return true;
    }

    if (code == juce::KeyPress::escapeKey)
    {
        if (onClose != nullptr)
            onClose();
        return true;
    }

    if (code == juce::KeyPress::leftKey)
    {
        if (onBack != nullptr)
            onBack();
        return true;
    }

    if (code == juce::KeyPress::upKey || code == juce::KeyPress::downKey)
    {
        moveSelection (code == juce::KeyPress::upKey ? -1 : 1);
        return true;
    }

    return false;
}

void PresetSubMenu::focusGained (FocusChangeType)
{
    // Focus turns the hovered row into the keyboard selection so keys continue from the pointer;
    // otherwise the current preset's row is selected, or row 0 when none is current (jmax of -1
    // and 0).
    if (hoveredIndex >= 0)
    {
        selectedIndex = hoveredIndex;
        hoveredIndex = -1;
    }
    else if (selectedIndex < 0 && ! items.empty())
    {
        selectedIndex = juce::jmax (0, getCurrentRow());
    }

    repaint();
}

void PresetSubMenu::paintBackground (juce::Graphics& g)
{
    const auto w = getWidth(), h = getHeight();
    const auto cw = getContentWidth();

    // Shadow, base fill over the whole window and noise come first; the darkening gradient and
    // faint outline cover only the content width.
    drawShadow (g, 15, 0.5f, 6.0f);

    g.setColour (juce::Colour (0xff4d4d4d));
    g.fillRoundedRectangle (0.0f, 0.0f, (float) w, (float) h, 6.0f);

    drawNoise (g, 24, 200, 0.025f, 0.8f);

    g.setGradientFill (juce::ColourGradient (juce::Colour (0x331a1a1a), (float) cw / 2.0f, 0.0f,
                                             juce::Colour (0x660f0f0f), (float) cw / 2.0f, (float) h, false));
    g.fillRoundedRectangle (0.0f, 0.0f, (float) cw, (float) h, 6.0f);

    g.setColour (white (0x0d));
    // Inset half a pixel so the 1-pixel stroke lands on whole pixels; jmax keeps the size from
    // going negative in a tiny window.
    g.drawRoundedRectangle (0.5f, 0.5f, (float) juce::jmax (0, cw - 1), (float) juce::jmax (0, h - 1), 6.0f, 1.0f);
}

void PresetSubMenu::paint (juce::Graphics& g)
{
    const auto w = getWidth(), h = getHeight();
    const auto cw = getContentWidth();

    drawBackground (g);

    {
        juce::Graphics::ScopedSaveState saved (g);
        // Rows are clipped to the content width so nothing is drawn past it.
        g.reduceClipRegion (0, 0, cw, h);

        // Selection takes precedence over hover, as in the input handling.
        const auto highlighted = selectedIndex >= 0 ? selectedIndex : hoveredIndex;
        const auto n = (int) items.size();

        for (int i = 0; i < n; ++i)
        {
            const auto& item = items[(size_t) i];
            const auto y = getRowTop (i);
            // Rows wholly above or below the window are skipped.
            if (y + itemHeight < 0 || y > h)
                continue;

            juce::Rectangle<int> row (0, y, cw, itemHeight);
            const auto isHighlighted = i == highlighted;
            const auto middle = y + itemHeight / 2;

            if (isHighlighted)
            {
                g.setGradientFill (juce::ColourGradient (juce::Colour (0xff2d2d2d), 0.0f, (float) y,
                                                         juce::Colour (0xff262626), (float) cw, (float) y, false));
                g.fillRect (row);
                g.setColour (juce::Colour (0x99ff9944));
                // removeFromLeft also narrows row, so on a highlighted row the text below starts
                // at 37 instead of 35.
                g.fillRect (row.removeFromLeft (2));
            }

            if (item.isCurrent)
            {
                // A current row that is also highlighted keeps the highlight fill; either way it
                // gets the 3-pixel accent bar at its left edge.
                if (! isHighlighted)
                {
                    g.setColour (juce::Colour (0xff1f1f1f));
                    g.fillRect (row);
                }

                g.setColour (accent);
                g.fillRect (0, y, 3, itemHeight);
            }

            // Preset icon: a small rounded square with a dot.
            const auto iconY = (float) (middle - 6);
            g.setColour (white (isHighlighted || item.isCurrent ? 0xb2 : 0x66));
            juce::Path icon;
            icon.addRoundedRectangle (12.0f, iconY, 12.0f, 12.0f, 2.0f);
            g.strokePath (icon, juce::PathStrokeType (1.2f));
            g.fillEllipse (16.5f, iconY + 4.5f, 3.0f, 3.0f);

            g.setFont (font.withHeight (14.0f).withStyle (juce::Font::plain));
            g.setColour (item.isCurrent ? juce::Colours::white : white (isHighlighted ? 0xe6 : 0xa6));
            // The text starts 35 pixels in and is at most cw - 110 wide, leaving room for the
            // heart and badge (cw 270: 160 wide, ending at 195); a longer name is cut with an
            // ellipsis.
            g.drawText (item.name,
                        juce::Rectangle<float> ((float) row.getX() + 35.0f, (float) y,
                                                (float) juce::jmin (juce::jmax (0, row.getWidth() - 70), cw - 110),
                                                (float) itemHeight),
                        juce::Justification::centredLeft, true);

            // Centred at cw - 47, the middle of getHeartBox, so clicks hit what is drawn.
            const auto heart = createRowHeart ((float) (cw - 47), (float) middle, 6.4f, 0.72f);
            const auto heartHovered = hoveredHeartIndex == i;

            // A favourite gets a filled heart, slightly transparent unless hovered; any other row
            // gets an outline, brighter when hovered.
            if (item.isFavorite)
            {
                g.setColour (heartHovered ? heartColour : heartColour.withAlpha ((juce::uint8) 0xd9));
                g.fillPath (heart);
            }
            else
            {
                g.setColour (white (heartHovered ? 0xb2 : 0x66));
                g.strokePath (heart, juce::PathStrokeType (1.5f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));
            }

            if (item.isCurrent)
            {
                // The badge is centred in the rightmost 35 pixels (cw 270: centre x 252, since the
                // rectangle starts at 235).
                const auto badge = row.removeFromRight (35);
                const auto bx = (float) badge.getCentreX(), by = (float) (y + itemHeight / 2);
                g.setColour (accent);
                g.fillEllipse (bx - 8.0f, by - 8.0f, 16.0f, 16.0f);

                const auto px = bx - 8.0f, py = by - 8.0f;
                juce::Path tick;
                tick.startNewSubPath (px + 4.0f, py + 8.0f);
                tick.lineTo (px + 7.0f, py + 10.0f);
                tick.lineTo (px + 12.0f, py + 5.0f);
                g.setColour (juce::Colour (0xff121212));
                g.strokePath (tick, juce::PathStrokeType (2.0f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
            }

            // Separators go between rows only, on each row's last pixel line; cw > 30 keeps the
            // line from 15 to cw - 15 of positive length.
            if (i < n - 1 && cw > 30)
            {
                g.setColour (white (0x08));
                g.drawHorizontalLine ((int) ((float) y + (float) itemHeight - 0.5f), 15.0f, (float) (cw - 15));
            }
        }
    }

    // Drawn after the clip is restored, so the top edge line spans the whole window width.
    if (w > 0)
    {
        g.setColour (white (0x0d));
        g.drawHorizontalLine (1, 0.0f, (float) w);
    }
}
