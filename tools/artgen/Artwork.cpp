/*
 * Produces every embedded picture and icon, keyed by embedded name, then writes them into a folder
 * as PNG and SVG files. draw starts the three largest strips on worker threads and renders the
 * remaining images on the calling thread meanwhile. It then waits for the workers before filling
 * in their entries, and adds the two icons as SVG text last.
 */
#include "Artwork.h"
#include "IconSvg.h"
#include "KnobArt.h"
#include "LogoArt.h"
#include "MeterArt.h"
#include "PanelArt.h"
#include "SwitchArt.h"

#include <future>

Artwork Artwork::draw()
{
    using ArtGeometry::KnobKind;

    // The big strips draw in parallel; they use no fonts and share nothing.
    auto large = std::async (std::launch::async, [] { return KnobArt::renderStrip (KnobKind::large); });
    auto medium = std::async (std::launch::async, [] { return KnobArt::renderStrip (KnobKind::medium); });
    auto needle = std::async (std::launch::async, [] { return MeterArt::renderNeedleStrip(); });

    Artwork art;
    art.images["backgroundImage"] = PanelArt::renderPanel();
    art.images["smallKnobStrip"] = KnobArt::renderStrip (KnobKind::small);
    art.images["levelMeterStrip"] = MeterArt::renderLevelMeterStrip();
    art.images["clipLedImage"] = MeterArt::renderClipLed();
    art.images["logoImage"] = LogoArt::renderLogo();
    art.images["sidechainSwitchImage"] = SwitchArt::renderSidechainSwitch();
    art.images["autoGainSwitchImage"] = SwitchArt::renderAutoGainSwitch();
    art.images["compLimitSwitchImage"] = SwitchArt::renderCompLimitSwitch();
    // Each get blocks until its strip is finished; an exception thrown while drawing that strip is
    // rethrown here.
    art.images["largeKnobStrip"] = large.get();
    art.images["mediumKnobStrip"] = medium.get();
    art.images["gainReductionNeedleStrip"] = needle.get();

    art.icons["undoIconSvg"] = IconSvg::undoIcon();
    art.icons["redoIconSvg"] = IconSvg::redoIcon();
    return art;
}

bool Artwork::writeTo (const juce::File& folder) const
{
    if (! folder.createDirectory())
        return false;

    bool ok = true;

    for (auto& [name, image] : images)
    {
        juce::MemoryOutputStream png;
        juce::PNGImageFormat format;
        // ok comes last so a failure does not short-circuit the writes of the remaining files. An
        // image that fails to encode gets no file and makes the result false.
        ok = format.writeImageToStream (image, png)
             && folder.getChildFile (name + ".png").replaceWithData (png.getData(), png.getDataSize()) && ok;
    }

    for (auto& [name, text] : icons)
        ok = folder.getChildFile (name + ".svg").replaceWithData (text.toRawUTF8(), text.getNumBytesAsUTF8()) && ok;

    return ok;
}
