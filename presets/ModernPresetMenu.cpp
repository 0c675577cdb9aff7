/*
 * Shows the preset browser's category list in a desktop window of its own and drives the sub-menu
 * of presets beside it. setCategories and replaceCategories fill the rows through takeCategories,
 * which also sizes the window. showSubMenu fills the sub-menu through makeItems and places it with
 * positionSubMenu, at once or, while this window is not yet showing, later on the message thread.
 * expandedIndex ties the two windows together: it is the row whose presets the sub-menu holds, or
 * -1, and hideSubMenu resets it on every call. The highlighted row is selectedIndex when set
 * (keys, focus, a return from the sub-menu), else hoveredIndex (the pointer).
 */
#include "ModernPresetMenu.h"

#include "FavoritesManager.h"

#include <algorithm>
#include <utility>

ModernPresetMenu::ModernPresetMenu()
    : PopupListWindow (38, headerHeight, 0),
      subMenu (std::make_unique<PresetSubMenu>()),
      font (juce::Font::getDefaultTypefaceForFont (juce::Font()))
{
    subMenu->onBack = [this] { goBackFromSubMenu(); };
    // The check runs when the sub-menu asks to close, so onClose may be set after construction.
    subMenu->onClose = [this]
    {
        if (onClose != nullptr)
            onClose();
    };
}

ModernPresetMenu::~ModernPresetMenu()
{
    // Takes the sub-menu's window off the desktop before subMenu is destroyed.
    hideSubMenu();
}

void ModernPresetMenu::setOnPresetSelected (std::function<void (int, const juce::File&)> callback)
{
    onPresetSelected = callback;

    if (subMenu == nullptr)
        return;

    // A pick in the sub-menu runs the callback and then closes the browser. The callback may
    // delete this menu, so the SafePointer is checked before closeBrowser touches any member.
    subMenu->onItemSelected = [this, callback] (const PresetSubMenu::MenuItem& item)
    {
        const SafePointer<ModernPresetMenu> safe (this);

        if (callback != nullptr)
            callback (item.presetIndex, item.file);

        if (safe == nullptr)
            return;

        closeBrowser();
    };
}

void ModernPresetMenu::setCategories (const std::vector<CategoryItem>& newCategories, int newCurrentPresetIndex)
{
    // Hidden first: expandedIndex and the sub-menu's items refer to the old list.
    hideSubMenu();

    hoveredIndex = selectedIndex = expandedIndex = -1;
    scrollOffset = 0;
    takeCategories (newCategories, newCurrentPresetIndex);
    repaint();
}

void ModernPresetMenu::takeCategories (const std::vector<CategoryItem>& newCategories, int newCurrentPresetIndex)
{
    categories = newCategories;
    currentPresetIndex = newCurrentPresetIndex;

    const auto n = (int) categories.size();
    setRows (n, n * itemHeight);
    // Header, padding above and below, and every row, capped: n rows give 36 + 14 + n × itemHeight
    // pixels up to 350, past which the rows scroll.
    setSize (width, juce::jmin (maxHeight, headerHeight + 2 * padding + n * itemHeight));
    updateScrollBar();
}

void ModernPresetMenu::replaceCategories (const std::vector<CategoryItem>& newCategories, int newCurrentPresetIndex)
{
    const auto isValid = [this] (int index) { return index >= 0 && index < (int) categories.size(); };

    // Maps a row of the old list to the same category in newCategories. It reads the old
    // categories, so it must run before takeCategories. It gives -1 for an out-of-range row (-1
    // too) or a category no longer present.
    const auto findAgain = [this, &newCategories, &isValid] (int index)
    {
        if (! isValid (index))
            return -1;

        // The k-th category that is the same one (there is one of each in a real listing).
        const auto& wanted = categories[(size_t) index];
        auto k = std::count_if (categories.begin(), categories.begin() + index,
                                [&wanted] (const CategoryItem& c) { return c.isSameCategoryAs (wanted); });

        // k counts down over the matches, so the match that had k equal ones before it is
        // returned: with one equal category above it, the second match in the new list wins.
        for (int i = 0; i < (int) newCategories.size(); ++i)
            if (newCategories[(size_t) i].isSameCategoryAs (wanted) && k-- == 0)
                return i;

        return -1;
    };

    const auto expanded = findAgain (expandedIndex);
    const auto selected = findAgain (selectedIndex);
    // Read before takeCategories, while scrollOffset still belongs to the old list.
    const auto expandedRowTop = isValid (expandedIndex) ? getRowTop (expandedIndex) : 0;

    takeCategories (newCategories, newCurrentPresetIndex);

    selectedIndex = selected;
    hoveredIndex = -1;

    if (expanded >= 0 && subMenu != nullptr)
    {
        // Scrolls so the row's top lands where it was. Say "Favorites" appears above the open row
        // 3, with no scroll and h = itemHeight: the row becomes row 4, the scroll becomes 36 + 4h
        // − (36 + 3h) = h, and the row's top stays at 36 + 3h.
        scrollTo (headerHeight + expanded * itemHeight - expandedRowTop);
        expandedIndex = expanded;
        subMenu->updateItems (makeItems (expanded));
    }
    else
    {
        hideSubMenu();
    }

    repaint();
}

void ModernPresetMenu::autoExpandCurrentCategory()
{
    for (int c = 0; c < (int) categories.size(); ++c)
    {
        const auto& indices = categories[(size_t) c].presetIndices;
        if (std::find (indices.begin(), indices.end(), currentPresetIndex) == indices.end())
            continue;

        // "Favorites" comes first, so a favourite opens there rather than in its own folder.
        selectedIndex = c;
        hoveredIndex = -1;
        ensureRowVisible (c);

        // Opened on a later message: when the selector opens the menu, it places the window and
        // puts it on the desktop only after this call. The posted call does nothing if the menu
        // was hidden or deleted meanwhile.
        juce::MessageManager::callAsync ([safe = SafePointer<ModernPresetMenu> (this), c]
        {
            if (safe == nullptr || ! safe->isVisible())
                return;

            safe->showSubMenu (c);

            if (safe->subMenu != nullptr && safe->subMenu->isVisible())
                safe->subMenu->grabKeyboardFocus();
        });

        repaint();
        return;
    }
}

void ModernPresetMenu::showSubMenu (int index)
{
    if (index < 0 || index >= (int) categories.size() || subMenu == nullptr)
        return;

    // Switching rows takes the old sub-menu off the desktop first. Reopening the same row keeps it
    // up and only refills its items.
    if (index != expandedIndex)
        hideSubMenu();

    expandedIndex = index;
    subMenu->setItems (makeItems (index));

    // While this window is not on screen, its rows have no final screen position. Placing waits
    // for the message thread and is dropped if the menu was hidden or another row was opened
    // meanwhile.
    if (isShowing())
    {
        positionSubMenu (index);
        return;
    }

    juce::MessageManager::callAsync ([safe = SafePointer<ModernPresetMenu> (this), index]
    {
        if (safe != nullptr && safe->isVisible() && safe->expandedIndex == index)
            safe->positionSubMenu (index);
    });
}

std::vector<PresetSubMenu::MenuItem> ModernPresetMenu::makeItems (int index) const
{
    const auto& category = categories[(size_t) index];
    std::vector<PresetSubMenu::MenuItem> items;

    // Rows run to the shorter of presetNames and presetIndices. A row without a file keeps a
    // default File and is never marked a favourite.
    for (int i = 0; i < category.presetNames.size() && i < (int) category.presetIndices.size(); ++i)
    {
        PresetSubMenu::MenuItem item;
        item.name = category.presetNames[i];
        item.presetIndex = category.presetIndices[(size_t) i];
        item.isCurrent = item.presetIndex == currentPresetIndex;

        if ((size_t) i < category.presetFiles.size())
            item.file = category.presetFiles[(size_t) i];

        item.isFavorite = item.file != juce::File() && favoritesManager != nullptr && favoritesManager->isFavorite (item.file);
        items.push_back (item);
    }

    return items;
}

void ModernPresetMenu::positionSubMenu (int index)
{
    if (index < 0 || subMenu == nullptr || index >= (int) categories.size())
        return;

    // 5 pixels right of the row, its first row level with it; on the menu's other side when there
    // is no room on the right, and moved just enough to lie on the screen.
    const auto row = localAreaToGlobal (juce::Rectangle<int> (0, getRowTop (index), getWidth(), itemHeight));
    auto bounds = juce::Rectangle<int> (row.getRight() + 5, row.getY() - padding, subMenu->getWidth(), subMenu->getHeight());
    // With no screen area found, the sub-menu is neither flipped nor kept on a screen.
    const auto screen = getScreenAreaFor (getScreenBounds());

    if (! screen.isEmpty())
    {
        // For example, a row ending at 1900, a 250-wide sub-menu and a screen ending at 1920 give
        // 1905 + 250 = 2155 > 1920, so x becomes the row's left edge − 255.
        if (bounds.getRight() > screen.getRight())
            bounds.setX (row.getX() - 5 - bounds.getWidth());

        bounds = bounds.constrainedWithin (screen);
    }

    subMenu->setBounds (bounds);

    // hideSubMenu takes the window off the desktop, so it is added again on the next showing.
    if (! subMenu->isOnDesktop())
        subMenu->addToDesktop (juce::ComponentPeer::windowIsTemporary, nullptr);

    subMenu->setVisible (true);
    subMenu->toFront (false);
    subMenu->setAlwaysOnTop (true);
    repaint();
}

void ModernPresetMenu::hideSubMenu()
{
    if (subMenu != nullptr && subMenu->isVisible())
    {
        subMenu->setVisible (false);
        subMenu->removeFromDesktop();
    }

    // Reset even when nothing was showing. A placement still waiting in showSubMenu's posted call
    // then finds expandedIndex changed and does nothing.
    expandedIndex = -1;
    repaint();
}

void ModernPresetMenu::closeBrowser()
{
    hideSubMenu();

    if (onClose != nullptr)
        onClose();
}

void ModernPresetMenu::goBackFromSubMenu()
{
    // Read before hideSubMenu, which resets expandedIndex.
    const auto expanded = expandedIndex;
    hideSubMenu();
    grabKeyboardFocus();

    if (expanded >= 0)
    {
        selectedIndex = expanded;
        hoveredIndex = -1;
        // The pointer has not moved, and the next move would hover some row and clear this
        // selection, so one move is ignored.
        ignoreNextMouseMove = true;
        repaint();
    }
}

int ModernPresetMenu::rowAt (int y) const
{
    if (y < headerHeight)
        return -1;

    // For example, with a scroll of 10, y = headerHeight + 5 gives (5 + 10) / itemHeight: row 0
    // whenever itemHeight is above 15.
    const auto row = (y - headerHeight + scrollOffset) / itemHeight;
    // The band below the last row gives -1 too.
    return row < (int) categories.size() ? row : -1;
}

void ModernPresetMenu::mouseMove (const juce::MouseEvent& e)
{
    // std::exchange clears the flag while testing it, so only one move is skipped.
    if (std::exchange (ignoreNextMouseMove, false))
        return;

    const auto row = rowAt (e.y);
    // Only a change of row clears the keyboard selection, so moves within one row keep it.
    if (row != hoveredIndex)
    {
        hoveredIndex = row;
        selectedIndex = -1;
        repaint();
    }
}

void ModernPresetMenu::mouseEnter (const juce::MouseEvent& e)
{
    const auto row = rowAt (e.y);
    if (row >= 0)
    {
        hoveredIndex = row;
        selectedIndex = -1;
        repaint();
    }
}

void ModernPresetMenu::mouseExit (const juce::MouseEvent&)
{
    hoveredIndex = -1;
    // Only the hover is lost. With a selection present, that selection was the highlight, so
    // nothing visible changes.
    if (selectedIndex < 0)
        repaint();
}

void ModernPresetMenu::mouseDown (const juce::MouseEvent& e)
{
    const auto row = rowAt (e.y);

    if (row >= 0)
    {
        // A category without presets ignores the press rather than closing the browser.
        if (! categories[(size_t) row].presetNames.isEmpty())
            showSubMenu (row);
        return;
    }

    // The header or the empty band below the rows closes the browser.
    closeBrowser();
}

bool ModernPresetMenu::keyPressed (const juce::KeyPress& key)
{
    // Keys with modifiers are left to other handlers.
    if (hasModifier (key))
        return false;

    const auto code = key.getKeyCode();

    if (code == juce::KeyPress::upKey || code == juce::KeyPress::downKey)
    {
        moveSelection (code == juce::KeyPress::upKey ? -1 : 1);
        return true;
    }

    if (code == juce::KeyPress::rightKey)
    {
        // The keyboard selection wins over the hovered row, as in paint's highlight.
        const auto s = selectedIndex >= 0 ? selectedIndex : hoveredIndex;

        // The row that is already open is not reopened, but the key is still consumed.
        if (s >= 0 && s < (int) categories.size() && ! categories[(size_t) s].presetNames.isEmpty() && s != expandedIndex)
        {
            showSubMenu (s);
            if (subMenu != nullptr && subMenu->isVisible())
                subMenu->grabKeyboardFocus();
        }

        return true;
    }

    // Consumed with no effect: there is no level further back.
    if (code == juce::KeyPress::leftKey)
        return true;

    if (code == juce::KeyPress::escapeKey)
    {
        closeBrowser();
        return true;
    }

    return false;
}

void ModernPresetMenu::focusGained (FocusChangeType)
{
    // Gives the keys a starting row, the first, unless one is already selected.
    if (selectedIndex < 0 && ! categories.empty())
    {
        hoveredIndex = -1;
        selectedIndex = 0;
    }

    repaint();
}

void ModernPresetMenu::paintBackground (juce::Graphics& g)
{
    const auto w = getWidth(), h = getHeight();

    drawShadow (g, 20, 1.0f, 8.0f);

    g.setColour (juce::Colour (0xff1f1f1f));
    g.fillRoundedRectangle (0.0f, 0.0f, (float) w, (float) h, 8.0f);

    drawNoise (g, 42, 300, 0.09f, 1.0f);

    // Header: a grid icon and the title.
    const auto headerBottom = juce::jmin (headerHeight, h);
    g.setColour (juce::Colour (0xff151515));
    g.fillRect (0, 0, w, headerBottom);

    if (headerBottom > 0)
    {
        g.setColour (white (0x1a));
        g.fillRect (0, headerBottom - 1, w, 1);
    }

    g.setColour (white (0xb2));
    // headerHeight 36 gives gridTop 12. The dots at 12, 16.5 and 21 are 3 pixels high, so the grid
    // spans 12 to 24, centred on 18.
    const auto gridTop = (float) (headerHeight / 2 - 6);
    for (const auto y : { gridTop, gridTop + 4.5f, gridTop + 9.0f })
        for (const auto x : { 15.0f, 19.5f, 24.0f })
            g.fillRoundedRectangle (x, y, 3.0f, 3.0f, 1.0f);

    g.setColour (juce::Colours::white);
    g.setFont (font.withHeight (16.0f).withStyle (juce::Font::bold));
    g.drawText ("CATEGORIES", juce::Rectangle<float> (35.0f, 0.0f, (float) juce::jmax (0, w - 35), (float) headerBottom),
                juce::Justification::left, true);
}

void ModernPresetMenu::paint (juce::Graphics& g)
{
    const auto h = getHeight();
    const auto cw = getContentWidth();

    drawBackground (g);

    juce::Graphics::ScopedSaveState saved (g);
    // Rows are clipped to below the header and to the content width, so a row scrolled partly
    // under the header is cut at its edge.
    g.reduceClipRegion (0, headerHeight, cw, juce::jmax (0, h - headerHeight));

    const auto highlighted = selectedIndex >= 0 ? selectedIndex : hoveredIndex;
    const auto n = (int) categories.size();
    const auto rowFont = font.withHeight (15.0f).withStyle (juce::Font::plain).withExtraKerningFactor (0.05f);

    for (int i = 0; i < n; ++i)
    {
        const auto& category = categories[(size_t) i];
        const auto y = getRowTop (i);
        // Rows wholly above the header or below the window are skipped.
        if (y + itemHeight <= headerHeight || y >= h)
            continue;

        juce::Rectangle<int> row (0, y, cw, itemHeight);
        const auto active = i == highlighted || i == expandedIndex;
        const auto middle = (float) (y + itemHeight / 2);

        if (active)
        {
            g.setGradientFill (juce::ColourGradient (juce::Colour (0xff2d2d2d), 0.0f, (float) y,
                                                     juce::Colour (0xff252525), (float) cw, (float) y, false));
            g.fillRect (row);
        }

        if (i == expandedIndex)
        {
            g.setColour (accent);
            // removeFromLeft narrows row itself, so on the expanded row the name and the separator
            // start 3 pixels further right.
            g.fillRect (row.removeFromLeft (3));
        }

        if (category.kind == CategoryItem::Kind::favorites)
        {
            g.setColour (active ? heartColour : heartColour.withAlpha ((juce::uint8) 0xd9));
            g.fillPath (createRowHeart (25.0f, middle, 7.2f, 0.9f));
        }
        else
        {
            juce::Path folder;
            folder.addRoundedRectangle (18.0f, middle - 4.0f, 14.0f, 10.0f, 2.0f);
            folder.addRoundedRectangle (18.0f, middle - 6.0f, 5.6f, 4.0f, 2.0f);
            g.setColour (white (active ? 0xe6 : 0x80));
            g.fillPath (folder);
        }

        g.setFont (rowFont);
        g.setColour (active ? juce::Colours::white : white (0xbf));
        g.drawText (category.name,
                    juce::Rectangle<float> ((float) row.getX() + 42.0f, (float) y,
                                            (float) juce::jmin (juce::jmax (0, row.getWidth() - 84), cw - 50), (float) itemHeight),
                    juce::Justification::centredLeft, true);

        if (! category.presetNames.isEmpty())
        {
            // The count is drawn in a 40-wide box ending 20 pixels before the content edge. The
            // chevron spans cw − 23 to cw − 20.
            const auto strip = row.removeFromRight (40);
            g.setFont (rowFont.withHeight (13.0f));
            g.setColour (white (0x66));
            g.drawText (juce::String (category.presetNames.size()),
                        juce::Rectangle<float> ((float) (strip.getX() - 20), (float) y, (float) strip.getWidth(), (float) itemHeight),
                        juce::Justification::centred, true);

            juce::Path chevron;
            chevron.startNewSubPath ((float) (cw - 23), middle - 3.0f);
            chevron.lineTo ((float) (cw - 20), middle);
            chevron.lineTo ((float) (cw - 23), middle + 3.0f);
            g.setColour (white (active ? 0xb2 : 0x4c));
            g.strokePath (chevron, juce::PathStrokeType (1.5f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));
        }

        // No separator under the last row.
        if (i < n - 1)
        {
            g.setColour (white (0x0d));
            g.fillRect (row.getX() + 15, y + itemHeight - 1, juce::jmax (0, row.getWidth() - 30), 1);
        }
    }
}
