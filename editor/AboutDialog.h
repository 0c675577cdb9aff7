#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <functional>

/** The half-transparent black layer that dims the editor behind the about box. A press on it
    hides it and then calls `onClick`, with which the editor closes the about box too (so the box
    can always be closed by a click, also in hosts that give plug-ins no keyboard focus). */
class DimmingOverlay : public juce::Component
{
public:
    DimmingOverlay();
    ~DimmingOverlay() override;

    /** Called after a press has hidden the overlay. */
    std::function<void()> onClick;

    void mouseDown (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;
};

/** The about box: a 340 x 290 dark panel with the logo, the plug-in's name and version, two
    credit rows, the architecture the binary was built for, and a link to the project's web site.
    It closes with its close mark, the Escape key, or (wired by the editor) a click on the dimming
    overlay; after hiding itself it calls `onDismiss`.

    Use from the editor:
    - `placeWithin (editorWidth, editorHeight)` after adding it, and again on every resize: the
      panel is centred at its pixel size (as the fixed design's children it is not scaled with
      the window) and scaled down only when the editor is too small for it, so the close mark is
      always inside the window. `placementFor` gives the same placement as figures.
    - Give the overlay the editor's bounds; set `onDismiss` to hide the overlay and the overlay's
      `onClick` to `dismiss()` the panel.
    - The name, version, credits, build line and address come from the build: nothing to set.

    The texts come from the build: the version is the project's; the two credit rows and the web
    address are CMake cache variables (LUMIDOR_CREDIT_DSP_CODE, LUMIDOR_CREDIT_GUI,
    LUMIDOR_WEBSITE_URL). With no address configured the link row is empty and does nothing. */
class AboutDialog : public juce::Component
{
public:
    /** The link at the bottom of the panel. It opens its address on a mouse release inside it,
        and only an https address of plain URL characters (anything else leaves it empty and
        inert). */
    class WebsiteLink : public juce::Component
    {
    public:
        WebsiteLink();
        ~WebsiteLink() override;

        /** The configured address by default; an address that is not safe to open is dropped. */
        void setAddress (const juce::String& address);
        const juce::String& getAddress() const noexcept { return address; }
        bool isActive() const noexcept { return address.isNotEmpty(); }

        /** True for "https://" followed by a host name and plain URL characters only (letters,
            digits and - . _ ~ : / ? # @ ! & ' ( ) * + , ; = %), at most 2000 of them: nothing a
            shell or a browser's command line could read as more than an address. */
        static bool isSafeWebAddress (const juce::String&);

        /** Opens an address; the default hands it to the system's browser. Tests replace it. */
        std::function<void (const juce::URL&)> launch;

        juce::Colour linkColour { 0xFF7ABEC1 };

        void mouseEnter (const juce::MouseEvent&) override;
        void mouseExit (const juce::MouseEvent&) override;
        void mouseUp (const juce::MouseEvent&) override;
        void paint (juce::Graphics&) override;

    private:
        juce::String address;
    };

    AboutDialog();
    ~AboutDialog() override;

    static constexpr int panelWidth = 340, panelHeight = 290;

    /** Where the panel goes in an editor of a given size: its top-left corner in the editor and
        its scale. Centred (halves in integer division); scale 1 when the panel fits with 10
        pixels to spare on each side, else the largest scale that leaves those 10 pixels. */
    struct Placement
    {
        juce::Point<int> topLeft;
        float scale = 1.0f;

        /** The area the panel covers in the editor. */
        juce::Rectangle<float> area() const;
    };
    static Placement placementFor (int editorWidth, int editorHeight);

    /** Gives the panel its 340 x 290 bounds and the transform of `placementFor`. */
    void placeWithin (int editorWidth, int editorHeight);

    /** Hides the panel and calls `onDismiss`, as the close mark does. */
    void dismiss();

    /** The architecture this binary was compiled for, from the compiler ("x86-64", "ARM64", ...). */
    static juce::String compiledArchitecture();

    /** The label and value of each row, as drawn (labels in capitals). */
    struct Row { juce::String label, value; };
    static std::array<Row, 4> rows();

    /** The square of the close mark in the panel's coordinates (right and bottom edges outside). */
    juce::Rectangle<float> getCloseBox() const;

    std::function<void()> onDismiss;
    juce::Image logo;
    WebsiteLink websiteLink;
    juce::String buildArchitecture;
    juce::Colour linkColour { 0xFF7ABEC1 };
    bool closeHovered = false;

    void mouseMove (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void visibilityChanged() override;
    void parentHierarchyChanged() override;
    void paint (juce::Graphics&) override;
    bool keyPressed (const juce::KeyPress&) override;
    void resized() override;

private:
    void setCloseHovered (bool);
    void takeFocusIfVisible();
};
