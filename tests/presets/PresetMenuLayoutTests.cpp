// The two pop-up lists on their own: sizes, scroll bars, hit areas, the wheel and the keys at the
// ends of the list, with events handed straight to them (no window needed).

#include "PresetTestSupport.h"

#include "presets/ModernPresetMenu.h"
#include "presets/PresetSubMenu.h"

namespace
{
    juce::MouseEvent eventAt (juce::Component& target, juce::Point<float> position)
    {
        const auto now = juce::Time::getCurrentTime();
        return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), position, {}, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f,
                                 &target, &target, now, position, now, 1, false);
    }

    std::vector<PresetSubMenu::MenuItem> rows (int count, int current = -1)
    {
        std::vector<PresetSubMenu::MenuItem> items;
        for (int i = 0; i < count; ++i)
            items.push_back ({ "Preset " + juce::String (i), 100 + i, i == current, juce::File(), false });
        return items;
    }

    std::vector<ModernPresetMenu::CategoryItem> categories (int count)
    {
        std::vector<ModernPresetMenu::CategoryItem> list;
        for (int i = 0; i < count; ++i)
            list.push_back ({ "Category " + juce::String (i), { "a", "b" }, { 2 * i, 2 * i + 1 }, {},
                              ModernPresetMenu::CategoryItem::Kind::folder, juce::File ("/presets/Category " + juce::String (i)) });
        return list;
    }

    void pump() { juce::MessageManager::getInstance()->runDispatchLoopUntil (30); }
}

TEST (PresetSubMenuLayout, SizeScrollBarAndHeartBoxFollowTheNumberOfRows)
{
    const struct { int rows; int height; bool scrollBar; } table[] {
        { 0, 14, false },
        { 8, 270, false },  // 8 x 32 + 14: everything fits
        { 9, 300, true },   // 302 is capped at 300
        { 40, 300, true },
    };

    for (const auto& row : table)
    {
        SCOPED_TRACE (row.rows);
        PresetSubMenu list;
        list.setItems (rows (row.rows));

        EXPECT_EQ (list.getBounds(), juce::Rectangle<int> (0, 0, 270, row.height));
        EXPECT_EQ (list.isScrollBarShown(), row.scrollBar);
        // The rows, their hearts and the highlight give the scroll bar 10 pixels.
        EXPECT_EQ (list.getContentWidth(), row.scrollBar ? 260 : 270);
    }
}

TEST (PresetSubMenuLayout, ClicksKeysAndTheWheelAtTheEdges)
{
    // Far from the pointer: the list follows the pointer for a moment after it is filled.
    PresetSubMenu list;
    list.setTopLeftPosition (5000, 5000);
    list.setItems (rows (12, 10));
    juce::Array<int> chosen;
    list.onItemSelected = [&chosen] (const PresetSubMenu::MenuItem& item) { chosen.add (item.presetIndex); };

    // The top padding band belongs to the first row; below the last row is nothing.
    list.mouseDown (eventAt (list, { 100.0f, 3.0f }));
    EXPECT_EQ (chosen, juce::Array<int> (100));

    PresetSubMenu few;
    few.setTopLeftPosition (5000, 5000);
    few.setItems (rows (2));
    few.onItemSelected = list.onItemSelected;
    few.mouseDown (eventAt (few, { 100.0f, 7.0f + 64.0f + 3.0f }));
    EXPECT_EQ (chosen.size(), 1);

    // A heart box never chooses its row (and a row without a file has no favourite to toggle).
    list.mouseDown (eventAt (list, { (float) (list.getContentWidth() - 47), 7.0f + 16.0f }));
    EXPECT_EQ (chosen.size(), 1);

    // Keys: Down from nothing selects the first row, Up there stays, Down stops at the last.
    list.selectedIndex = list.hoveredIndex = -1;
    EXPECT_TRUE (list.keyPressed (juce::KeyPress (juce::KeyPress::downKey)));
    EXPECT_EQ (list.selectedIndex, 0);
    list.keyPressed (juce::KeyPress (juce::KeyPress::upKey));
    EXPECT_EQ (list.selectedIndex, 0);
    for (int i = 0; i < 20; ++i)
        list.keyPressed (juce::KeyPress (juce::KeyPress::downKey));
    EXPECT_EQ (list.selectedIndex, 11);
    EXPECT_EQ (list.getScrollOffset(), 7 + 12 * 32 - 300); // the last row just in view

    // Right on the current preset does nothing; Return chooses it again.
    list.selectedIndex = 10;
    list.keyPressed (juce::KeyPress (juce::KeyPress::rightKey));
    pump();
    EXPECT_EQ (chosen.size(), 1);
    list.keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
    pump();
    EXPECT_EQ (chosen, juce::Array<int> (100, 110));

    // With a modifier held no key is handled.
    EXPECT_FALSE (list.keyPressed (juce::KeyPress (juce::KeyPress::downKey, juce::ModifierKeys::shiftModifier, 0)));

    // The wheel moves 50 pixels per unit and stops at the ends.
    juce::MouseWheelDetails wheel {};
    wheel.deltaY = 1.0f;
    for (int i = 0; i < 20; ++i)
        list.mouseWheelMove (eventAt (list, { 10.0f, 10.0f }), wheel);
    EXPECT_EQ (list.getScrollOffset(), 0);
    wheel.deltaY = -1.0f;
    list.mouseWheelMove (eventAt (list, { 10.0f, 10.0f }), wheel);
    EXPECT_EQ (list.getScrollOffset(), 50);
}

TEST (PresetMenuLayout, SizeAndScrollBarFollowTheNumberOfCategories)
{
    const struct { int categories; int height; bool scrollBar; } table[] {
        { 0, 50, false },   // the header and twice the padding
        { 8, 350, false },  // 354 capped at 350; 8 rows of 38 fit the 314-pixel view
        { 9, 350, true },
    };

    for (const auto& row : table)
    {
        SCOPED_TRACE (row.categories);
        ModernPresetMenu menu;
        menu.setCategories (categories (row.categories), -1);

        EXPECT_EQ (menu.getBounds(), juce::Rectangle<int> (0, 0, 270, row.height));
        EXPECT_EQ (menu.isScrollBarShown(), row.scrollBar);
    }
}

TEST (PresetMenuLayout, ACategoryWithoutPresetsCannotBeOpenedAndTheHeaderCloses)
{
    ModernPresetMenu menu;
    auto list = categories (3);
    list[1].presetNames.clear();
    list[1].presetIndices.clear();
    menu.setCategories (list, 3);

    int closed = 0;
    menu.onClose = [&closed] { ++closed; };

    // The current preset (number 3) is in the second category... which has none now: no match.
    menu.autoExpandCurrentCategory();
    EXPECT_EQ (menu.selectedIndex, -1);

    menu.mouseDown (eventAt (menu, { 100.0f, 36.0f + 38.0f + 10.0f }));
    EXPECT_EQ (menu.expandedIndex, -1);

    menu.selectedIndex = 1;
    menu.keyPressed (juce::KeyPress (juce::KeyPress::rightKey));
    EXPECT_EQ (menu.expandedIndex, -1);

    // A category with presets fills the list (no window here: it is placed once the menu shows).
    menu.mouseDown (eventAt (menu, { 100.0f, 36.0f + 2 * 38.0f + 10.0f }));
    EXPECT_EQ (menu.expandedIndex, 2);
    EXPECT_EQ (menu.subMenu->getItems().size(), 2u);
    EXPECT_EQ (menu.subMenu->getItems()[0].presetIndex, 4);

    menu.mouseDown (eventAt (menu, { 100.0f, 10.0f }));
    EXPECT_EQ (closed, 1);
    EXPECT_EQ (menu.expandedIndex, -1);
}
