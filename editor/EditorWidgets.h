#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

/** An image switch: a picture of two equal halves side by side, the left showing off, the right
    on, drawn at its natural size. A click flips its toggle state (a toggle button). The name,
    also its button text, is never drawn. */
class Retrotogglebutton : public juce::ToggleButton
{
public:
    explicit Retrotogglebutton (const juce::String& name);
    ~Retrotogglebutton() override;

    void paintButton (juce::Graphics&, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;

    juce::Image stateImage;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Retrotogglebutton)
};

/** The common behaviour of the editor's self-drawn click widgets (logo, undo and redo icons, and
    any other that draws itself): a pointing-hand cursor, `hovered` while the pointer is over it,
    and `onClick` on a release inside it (a press does nothing). */
class ClickableWidget : public juce::Component,
                        public juce::SettableTooltipClient
{
public:
    ClickableWidget();
    ~ClickableWidget() override;

    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;

    std::function<void()> onClick;
    bool hovered = false;

protected:
    /** Whether a release counts as a click now; always, unless a widget says otherwise. */
    virtual bool takesClicks() const { return true; }
};

/** The maker's logo; a click on it opens the about box. Drawn at 0.7 opacity, fully opaque while
    the mouse is over it. Its enabled state is not consulted. */
class KVLogoButton : public ClickableWidget
{
public:
    KVLogoButton();
    ~KVLogoButton() override;

    void paint (juce::Graphics&) override;

    juce::Image logo;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KVLogoButton)
};

/** A button drawn as an SVG icon: white while enabled, grey while disabled, more opaque while the
    mouse is over it. A disabled one ignores clicks. */
class SvgIconButton : public ClickableWidget
{
public:
    ~SvgIconButton() override;

    void paint (juce::Graphics&) override;

    std::unique_ptr<juce::Drawable> icon;

    static constexpr juce::uint32 enabledColour = 0xffffffff, disabledColour = 0xff666666;

protected:
    /** The icon from SVG text whose shapes are black. */
    SvgIconButton (const void* svgData, size_t svgSize);

    bool takesClicks() const override { return isEnabled(); }

private:
    void enablementChanged() override { repaint(); }

    std::unique_ptr<juce::Drawable> enabledIcon, disabledIcon;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SvgIconButton)
};

/** Undo: the embedded undo arrow. */
class UndoIconButton : public SvgIconButton
{
public:
    UndoIconButton();
};

/** Redo: the embedded redo arrow. */
class RedoIconButton : public SvgIconButton
{
public:
    RedoIconButton();
};
