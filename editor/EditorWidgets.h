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

/** The maker's logo; a click on it opens the about box. Drawn at 0.7 opacity, fully opaque while
    the mouse is over it; fires onClick on a release inside it. */
class KVLogoButton : public juce::Component,
                     public juce::SettableTooltipClient
{
public:
    KVLogoButton();
    ~KVLogoButton() override;

    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;

    std::function<void()> onClick;
    bool hovered = false;
    juce::Image logo;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KVLogoButton)
};

/** A button drawn as an SVG icon: white while enabled, grey while disabled, more opaque while the
    mouse is over it. A release inside it calls onClick, unless it is disabled. */
class SvgIconButton : public juce::Component,
                      public juce::SettableTooltipClient
{
public:
    ~SvgIconButton() override;

    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;

    std::function<void()> onClick;
    bool hovered = false;
    std::unique_ptr<juce::Drawable> icon;

    static constexpr juce::uint32 enabledColour = 0xffffffff, disabledColour = 0xff666666;

protected:
    /** The icon from SVG text whose shapes are black. */
    SvgIconButton (const void* svgData, size_t svgSize);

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

/** True when a release at this position counts as a click on a component of this size: the
    position in whole units lies inside it. */
bool isReleaseInside (const juce::MouseEvent&, const juce::Component&);
