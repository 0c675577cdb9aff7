/*
 * Draws and runs the about panel and the dimming layer behind it. The editor calls placeWithin on
 * each resize: placementFor centres the fixed 340 x 290 panel or shrinks it, and placeWithin
 * applies that as a transform, so the panel's own coordinates never change. Every way of closing
 * ends in dismiss, which hides the panel and then calls onDismiss. The link checks its address
 * once, in setAddress, so paint and mouseUp need only isActive. The close mark's square comes from
 * getCloseBox, which painting, hover tracking and hit testing all use.
 */
#include "AboutDialog.h"
#include "BuildInfo.h"

#include <BinaryData.h>

#include <algorithm>
#include <cmath>

namespace
{
    constexpr int margin = 10; // pixels kept free round a panel that has to shrink

    // Bold text with extra kerning; the label and value fonts differ only in height and spacing.
    juce::Font spacedFont (float height, float extraKerning)
    {
        juce::Font font (height, juce::Font::bold);
        font.setExtraKerningFactor (extraKerning);
        return font;
    }

    juce::Font labelFont() { return spacedFont (11.0f, 0.14f); }
    juce::Font valueFont() { return spacedFont (13.0f, 0.06f); }

    /** The address as the link shows it: without the scheme and a trailing slash, in capitals. */
    juce::String displayText (const juce::String& address)
    {
        return address.fromFirstOccurrenceOf ("://", false, false).trimCharactersAtEnd ("/").toUpperCase();
    }
}

//==============================================================================
DimmingOverlay::DimmingOverlay() = default;
DimmingOverlay::~DimmingOverlay() = default;

void DimmingOverlay::mouseDown (const juce::MouseEvent&)
{
    // Hiding comes first, so the overlay disappears even when onClick is unset.
    setVisible (false);
    if (onClick)
        onClick(); // last: the owner may do anything here
}

void DimmingOverlay::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (0x80000000));
}

//==============================================================================
AboutDialog::WebsiteLink::WebsiteLink()
    : launch ([] (const juce::URL& url) { url.launchInDefaultBrowser(); })
{
    // Goes through setAddress so the configured address gets the same check as any other.
    setAddress (juce::CharPointer_UTF8 (BuildInfo::websiteAddress()));
}

AboutDialog::WebsiteLink::~WebsiteLink() = default;

void AboutDialog::WebsiteLink::setAddress (const juce::String& newAddress)
{
    // An unsafe address becomes empty, which makes isActive false, the only gate paint and mouseUp
    // use.
    address = isSafeWebAddress (newAddress) ? newAddress : juce::String();
    setMouseCursor (isActive() ? juce::MouseCursor::PointingHandCursor : juce::MouseCursor::NormalCursor);
    repaint();
}

bool AboutDialog::WebsiteLink::isSafeWebAddress (const juce::String& text)
{
    if (text.length() > 2000 || ! text.startsWithIgnoreCase ("https://"))
        return false;

    const auto rest = text.substring (8);
    const auto host = rest.upToFirstOccurrenceOf ("/", false, false)
                          .upToFirstOccurrenceOf ("?", false, false)
                          .upToFirstOccurrenceOf ("#", false, false);
    const auto hostName = host.upToFirstOccurrenceOf (":", false, false);

    // The rest may hold only the listed characters, so spaces, double quotes, angle brackets and
    // backslashes fail the check.
    return hostName.isNotEmpty()
           && hostName.containsOnly ("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789.-")
           && ! hostName.startsWithChar ('.') && ! hostName.startsWithChar ('-')
           && host.fromFirstOccurrenceOf (":", false, false).containsOnly ("0123456789")
           && rest.containsOnly ("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789-._~:/?#@!&'()*+,;=%");
}

void AboutDialog::WebsiteLink::mouseEnter (const juce::MouseEvent&) { repaint(); }
void AboutDialog::WebsiteLink::mouseExit (const juce::MouseEvent&) { repaint(); }

void AboutDialog::WebsiteLink::mouseUp (const juce::MouseEvent& e)
{
    // Opens only if the release is still inside the link, so dragging off it cancels the click.
    if (getLocalBounds().toFloat().contains (e.position) && isActive() && launch)
        launch (juce::URL (address));
}

void AboutDialog::WebsiteLink::paint (juce::Graphics& g)
{
    if (! isActive())
        return;

    g.setFont (spacedFont (12.0f, 0.08f));
    // Full colour under the mouse, otherwise alpha 0xB2, about 70 percent.
    g.setColour (isMouseOver (false) ? linkColour : linkColour.withAlpha ((juce::uint8) 0xB2));
    g.drawText (displayText (address), getLocalBounds().toFloat(), juce::Justification::centred, true);
}

//==============================================================================
AboutDialog::AboutDialog()
    : logo (juce::ImageFileFormat::loadFrom (BinaryData::logoImage, (size_t) BinaryData::logoImageSize)),
      buildArchitecture (compiledArchitecture())
{
    setAlwaysOnTop (true);
    // Needed for keyPressed to receive Escape.
    setWantsKeyboardFocus (true);
    addAndMakeVisible (websiteLink);
    // Triggers resized, which lays out the link.
    setSize (panelWidth, panelHeight);
}

AboutDialog::~AboutDialog() = default;

juce::Rectangle<float> AboutDialog::Placement::area() const
{
    // The scaled size at topLeft; scale 0.5 at (10, 10) covers 170 x 145 pixels from (10, 10).
    return { (float) topLeft.x, (float) topLeft.y, panelWidth * scale, panelHeight * scale };
}

AboutDialog::Placement AboutDialog::placementFor (int editorWidth, int editorHeight)
{
    Placement placement;

    // The panel fits unscaled when the editor is at least 360 x 310.
    if (editorWidth >= panelWidth + 2 * margin && editorHeight >= panelHeight + 2 * margin)
    {
        // An 801 x 600 editor gives (400 - 170, 300 - 145) = (230, 155).
        placement.topLeft = { editorWidth / 2 - panelWidth / 2, editorHeight / 2 - panelHeight / 2 };
        return placement;
    }

    // Too small: shrink to leave the margin (never below a tenth, even for an absurd editor).
    placement.scale = std::max (0.1f, std::min ((float) (editorWidth - 2 * margin) / (float) panelWidth,
                                                (float) (editorHeight - 2 * margin) / (float) panelHeight));
    // A 300 x 400 editor: scale = min (280 / 340, 380 / 290) = 0.8235, so the panel is 280 x 238.8
    // at (floor (10), floor (80.6)) = (10, 80).
    placement.topLeft = { (int) std::floor (((float) editorWidth - panelWidth * placement.scale) * 0.5f),
                          (int) std::floor (((float) editorHeight - panelHeight * placement.scale) * 0.5f) };
    return placement;
}

void AboutDialog::placeWithin (int editorWidth, int editorHeight)
{
    const auto placement = placementFor (editorWidth, editorHeight);
    // Bounds stay at 340 x 290 from the origin so layout and getCloseBox work in design units; the
    // transform scales first and then translates by topLeft in editor pixels.
    setBounds (0, 0, panelWidth, panelHeight);
    setTransform (juce::AffineTransform::scale (placement.scale)
                      .translated ((float) placement.topLeft.x, (float) placement.topLeft.y));
}

void AboutDialog::dismiss()
{
    setVisible (false);
    // Clears the highlight so a panel shown again does not start with a white close mark.
    setCloseHovered (false);
    if (onDismiss)
        onDismiss(); // last: the owner may do anything here
}

// Chosen at compile time; the first matching branch wins.
juce::String AboutDialog::compiledArchitecture()
{
   #if defined (__x86_64__) || defined (_M_X64)
    return "x86-64";
   #elif defined (__aarch64__) || defined (_M_ARM64)
    return "ARM64";
   #elif defined (__i386__) || defined (_M_IX86)
    return "x86";
   #elif defined (__arm__) || defined (_M_ARM)
    return "ARM";
   #elif defined (__riscv) && __riscv_xlen == 64
    return "RISC-V 64";
   #elif defined (__powerpc64__)
    return "PowerPC 64";
   #else
    return "unknown";
   #endif
}

std::array<AboutDialog::Row, 4> AboutDialog::rows()
{
    // The name is fixed text; the other values come from the build, decoded as UTF-8.
    return { { { "Plugin", "LumidorV3" },
               { "Version", juce::CharPointer_UTF8 (BuildInfo::version()) },
               { "DSP & Code", juce::CharPointer_UTF8 (BuildInfo::dspCodeCredit()) },
               { "GUI", juce::CharPointer_UTF8 (BuildInfo::guiCredit()) } } };
}

juce::Rectangle<float> AboutDialog::getCloseBox() const
{
    const auto w = (float) getWidth(), h = (float) getHeight();
    // At 340 x 290 this gives a 21 x 21 square at (307, 12), centred on (317.5, 22.5); tiny panels
    // clamp it to zero size.
    const auto corner = std::min (w, 45.0f);
    return { w - corner + 12.0f, 12.0f, std::max (0.0f, corner - 24.0f), std::max (0.0f, std::min (h, 45.0f) - 24.0f) };
}

void AboutDialog::setCloseHovered (bool hovered)
{
    if (closeHovered != hovered)
    {
        closeHovered = hovered;
        // Repaints only the mark, widened by 2 pixels to cover the stroke.
        repaint (getCloseBox().getSmallestIntegerContainer().expanded (2));
    }
}

void AboutDialog::mouseMove (const juce::MouseEvent& e)
{
    // Uses the same square as the click test in mouseDown, so highlight and hit area agree.
    setCloseHovered (getCloseBox().contains (e.position));
}

void AboutDialog::mouseExit (const juce::MouseEvent&)
{
    setCloseHovered (false);
}

void AboutDialog::mouseDown (const juce::MouseEvent& e)
{
    if (getCloseBox().contains (e.position))
        dismiss();
}

bool AboutDialog::keyPressed (const juce::KeyPress& key)
{
    // Other keys return false so they pass on to the parent and the host.
    if (key.getKeyCode() != juce::KeyPress::escapeKey)
        return false;

    dismiss();
    return true;
}

void AboutDialog::takeFocusIfVisible()
{
    // Only a panel that is on the screen can take the focus (it is not while its editor is
    // being built or taken down); being shown implies being visible.
    if (isShowing())
        grabKeyboardFocus();
}

// Both events can bring the panel on screen: being shown again, or being added to the editor.
void AboutDialog::visibilityChanged() { takeFocusIfVisible(); }
void AboutDialog::parentHierarchyChanged() { takeFocusIfVisible(); }

void AboutDialog::resized()
{
    const int w = getWidth(), h = getHeight();
    // The link takes the bottom strip of up to 40 pixels, inset; at 340 x 290 that is (20, 258,
    // 300, 24).
    const int strip = std::min (h, 40);
    websiteLink.setBounds (20, h - strip + 8, std::max (0, w - 40), std::max (0, strip - 16));
}

void AboutDialog::paint (juce::Graphics& g)
{
    const auto w = (float) getWidth(), h = (float) getHeight();

    g.fillAll (juce::Colour (0xFF1A1A1A));

    // Three soft glows, inside the rounded corners.
    {
        juce::Graphics::ScopedSaveState state (g);
        juce::Path rounded;
        rounded.addRoundedRectangle (0.0f, 0.0f, w, h, 12.0f);
        // Clipping keeps the glows inside the rounded corners.
        g.reduceClipRegion (rounded);

        // The glow takes the link's hue, with less saturation and a fixed brightness.
        const auto glow = juce::Colour::fromHSV (linkColour.getHue(), linkColour.getSaturation() * 0.4f, 0.5f, 1.0f);
        const struct { float x, y, radius; juce::uint8 alpha; } glows[] {
            { 0.2f * w, 0.15f * h, 140.0f, 0x1F },
            { 0.8f * w, 0.3f * h, 120.0f, 0x1A },
            { 0.5f * w, 0.8f * h, 150.0f, 0x1A },
        };
        for (const auto& spot : glows)
        {
            // The true flag makes the gradient radial, fading to transparent at spot.radius from
            // the centre.
            g.setGradientFill (juce::ColourGradient (glow.withAlpha (spot.alpha), spot.x, spot.y,
                                                     glow.withAlpha ((juce::uint8) 0), spot.x + spot.radius, spot.y, true));
            g.fillAll();
        }
    }

    g.setColour (linkColour);
    // Inset by 1 pixel so the 2-pixel stroke stays within the bounds.
    g.drawRoundedRectangle (1.0f, 1.0f, w - 2.0f, h - 2.0f, 12.0f, 2.0f);

    // Close mark.
    const auto centre = getCloseBox().getCentre();
    g.setColour (closeHovered ? juce::Colours::white : juce::Colour (0xFF888888));
    g.drawLine (centre.x - 7.0f, centre.y - 7.0f, centre.x + 7.0f, centre.y + 7.0f, 2.0f);
    g.drawLine (centre.x + 7.0f, centre.y - 7.0f, centre.x - 7.0f, centre.y + 7.0f, 2.0f);

    if (logo.isValid())
    {
        // Scales the logo to 32 pixels high and keeps its aspect ratio; a 200 x 100 image is drawn
        // 64 pixels wide.
        const auto logoWidth = (float) logo.getWidth() * 32.0f / (float) logo.getHeight();
        g.setOpacity (1.0f);
        g.drawImage (logo, (int) ((w - logoWidth) * 0.5f), 22, (int) logoWidth, 32,
                     0, 0, logo.getWidth(), logo.getHeight());
    }

    g.setColour (linkColour.withAlpha ((juce::uint8) 0x33));
    g.drawLine (25.0f, 64.0f, w - 25.0f, 64.0f, 1.0f);

    // The four rows start at 78 and are 26 apart, so y ends at 182 and the build line is drawn at
    // 186.
    float y = 78.0f;
    for (const auto& row : rows())
    {
        g.setFont (labelFont());
        g.setColour (juce::Colour (0xFF888888));
        g.drawText (row.label.toUpperCase(), juce::Rectangle<float> (30.0f, y, 100.0f, 22.0f), juce::Justification::left, true);

        g.setFont (valueFont());
        g.setColour (juce::Colours::white);
        g.drawText (row.value, juce::Rectangle<float> (135.0f, y, 200.0f, 22.0f), juce::Justification::left, true);

        y += 26.0f;
    }

    g.setFont (labelFont());
    g.setColour (juce::Colour (0xFF666666));
    g.drawText ("BUILD: " + buildArchitecture.toUpperCase(), juce::Rectangle<float> (30.0f, y + 4.0f, 250.0f, 22.0f),
                juce::Justification::left, true);
}
