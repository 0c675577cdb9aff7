/*
 * Draws the closed preset browser and opens and closes its category menu, which is a desktop
 * window of its own. showMenu lets the owner bring the categories up to date, adds the dimming
 * overlay, builds the menu on first use, gives it the categories and places it. hideMenu undoes
 * this but keeps the menu for the next opening. While the menu is up, a 50 ms timer polls the
 * pointer and the buttons, closing the browser on a press outside it or when the editor stops
 * showing.
 */
#include "ModernPresetSelector.h"

ModernPresetSelector::ModernPresetSelector()
{
    // A 40 × 12 chevron, scaled in paint to fit a 20 × 8 box near the right edge.
    arrow.startNewSubPath (0.0f, 0.0f);
    arrow.lineTo (20.0f, 12.0f);
    arrow.lineTo (40.0f, 0.0f);
}

ModernPresetSelector::~ModernPresetSelector()
{
    stopTimer();
    // Takes the menu and its sub-menu off the desktop before menu is destroyed.
    hideMenu();
}

void ModernPresetSelector::showMenu()
{
    if (onMenuOpening != nullptr)
    {
        const SafePointer<ModernPresetSelector> safe (this);
        // The handler may delete this selector; nothing further runs when it did.
        onMenuOpening();
        if (safe == nullptr)
            return;
    }

    if (overlayParent != nullptr)
    {
        // A new overlay on each opening, covering overlayParent; hideMenu destroys it.
        overlay = std::make_unique<DimmedOverlay2>();
        overlay->setBounds (0, 0, overlayParent->getWidth(), overlayParent->getHeight());
        overlay->onClick = [this] { hideMenu(); };
        overlayParent->addAndMakeVisible (*overlay);
    }

    if (menu == nullptr)
    {
        menu = std::make_unique<ModernPresetMenu>();
        // The menu is built only once and kept, so onMenuCreated runs just once.
        menu->onClose = [this] { hideMenu(); };

        if (onMenuCreated != nullptr)
            onMenuCreated();
    }

    // Bound again on each opening. The owner's handler may delete this selector, so hideMenu runs
    // only when it survived.
    menu->setOnPresetSelected ([this] (int number, const juce::File& file)
    {
        const SafePointer<ModernPresetSelector> safe (this);

        if (onPresetSelected != nullptr)
            onPresetSelected (number, file);

        if (safe != nullptr)
            hideMenu();
    });

    menu->setCategories (categories, currentPresetIndex);
    // The sub-menu opens on a later message, after the placement below.
    menu->autoExpandCurrentCategory();

    // Under the selector's left edge, 5 pixels below it, moved just enough to lie on the screen;
    // placed before its window exists, so it never shows (or takes the pointer) anywhere else first.
    const auto bounds = getScreenBounds();
    auto menuBounds = juce::Rectangle<int> (bounds.getX(), bounds.getBottom() + 5, menu->getWidth(), menu->getHeight());

    if (const auto screen = PopupListWindow::getScreenAreaFor (bounds); ! screen.isEmpty())
        menuBounds = menuBounds.constrainedWithin (screen);

    menu->setBounds (menuBounds);

    if (! menu->isOnDesktop())
        menu->addToDesktop (juce::ComponentPeer::windowIsTemporary, nullptr);

    menu->setVisible (true);
    menu->setAlwaysOnTop (true);
    menu->toFront (true);

    // Focus is taken once the window is on the desktop. When no row is hovered, focusGained is
    // called directly so the first row is selected for the keys.
    juce::MessageManager::callAsync ([safeMenu = SafePointer<ModernPresetMenu> (menu.get())]
    {
        if (safeMenu == nullptr || ! safeMenu->isVisible())
            return;

        safeMenu->grabKeyboardFocus();
        juce::Desktop::getInstance().getMainMouseSource().forceMouseCursorUpdate();

        if (safeMenu != nullptr && safeMenu->hoveredIndex < 0)
            safeMenu->focusGained (juce::Component::focusChangedDirectly);
    });

    // The opening press is still held at the first tick, but it lies over the selector, which only
    // sets mouseWasDown.
    mouseWasDown = false;
    startTimer (50);
}

void ModernPresetSelector::hideMenu()
{
    stopTimer();
    overlay.reset();

    if (menu != nullptr && menu->isVisible())
    {
        menu->hideSubMenu();
        menu->setVisible (false);
        menu->removeFromDesktop();
    }
}

void ModernPresetSelector::timerCallback()
{
    if (menu == nullptr || ! menu->isVisible())
    {
        stopTimer();
        return;
    }

    // The host hid the editor's window: the menu goes with it.
    if (! isShowing())
    {
        hideMenu();
        return;
    }

    const auto& mouse = juce::Desktop::getInstance().getMainMouseSource();
    const auto position = mouse.getScreenPosition().roundToInt();

    const auto inMenu = menu->getScreenBounds().contains (position);
    const auto inSelector = getScreenBounds().contains (position);
    const auto* subMenu = menu->subMenu.get();
    const auto inSub = subMenu != nullptr && subMenu->isVisible() && subMenu->getScreenBounds().contains (position);

    // A press this process never sees (in the host's own window, say) counts too.
    const auto buttonDown = mouse.isDragging()
                         || juce::ComponentPeer::getCurrentModifiersRealtime().isAnyMouseButtonDown();

    if (buttonDown)
    {
        // A press outside both windows and the selector closes the browser; a button already held
        // at the previous tick (the press that opened it, a drag from inside) does not.
        if (! (inMenu || inSelector || inSub || mouseWasDown))
        {
            mouseWasDown = true;
            hideMenu();
            return;
        }

        // A held button keeps mouseWasDown set, so a drag out of the menu never closes it. Only a
        // fresh press outside does.
        mouseWasDown = true;
    }
    else
    {
        mouseWasDown = false;
    }
}

void ModernPresetSelector::mouseEnter (const juce::MouseEvent&)
{
    repaint();
}

void ModernPresetSelector::mouseExit (const juce::MouseEvent&)
{
    repaint();
}

void ModernPresetSelector::mouseDown (const juce::MouseEvent&)
{
    showMenu();
}

void ModernPresetSelector::paint (juce::Graphics& g)
{
    const auto w = getWidth(), h = getHeight();

    g.setColour (juce::Colour (0xff1e1e1e));
    g.fillRect (0, 0, w, h);

    g.setFont (font.withHeight (15.0f));
    g.setColour (juce::Colours::white.withAlpha ((juce::uint8) 0xe6));
    g.drawText (displayName, juce::Rectangle<float> (10.0f, 0.0f, (float) juce::jmax (0, juce::jmax (0, w - 10) - 35), (float) h),
                juce::Justification::centredLeft, true);

    g.setColour (juce::Colours::white.withAlpha ((juce::uint8) 0xb2));
    g.strokePath (arrow, juce::PathStrokeType (2.0f),
                  arrow.getTransformToScaleToFit (juce::Rectangle<float> ((float) (w - 30), (float) (h / 2 - 4), 20.0f, 8.0f), true));
}
