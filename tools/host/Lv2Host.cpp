/*
 * Hosts an LV2 plug-in and its X11 UI through lilv, without the framework. Plugin loads a bundle
 * folder into a lilv world, picks the plug-in whose bundle is that folder, instantiates it and
 * connects every port to buffers of its own. Its run copies host audio into those buffers, resets
 * the atom buffers, runs the instance and copies the outputs back. UiWindow loads the plug-in's
 * X11 UI binary with dlopen and creates a host window on one shared display connection. It
 * instantiates the UI inside that window with features that point into its Plugin, so a UiWindow
 * must be destroyed before the Plugin it refers to.
 */
#include "Lv2Host.h"

#include <lv2/atom/atom.h>
#include <lv2/core/lv2.h>
#include <lv2/instance-access/instance-access.h>

#include <X11/Xlib.h>
#include <dlfcn.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <stdexcept>

namespace Lv2Host
{

namespace
{
    /** Owns a lilv node for the length of a scope. */
    struct Node
    {
        Node (LilvWorld* world, const char* uri) : node (lilv_new_uri (world, uri)) {}
        ~Node() { lilv_node_free (node); }
        Node (const Node&) = delete;
        Node& operator= (const Node&) = delete;
        // Lets a Node go straight into lilv calls that take a node.
        operator LilvNode*() const noexcept { return node; }
        LilvNode* node;
    };

    /** The host's one connection to the display for its UI windows. */
    Display* display()
    {
        // Opened on first use and never closed; null when no display can be opened.
        static Display* const connection = XOpenDisplay (nullptr);
        return connection;
    }

    std::string pathOf (const LilvNode* fileUri)
    {
        char* path = lilv_file_uri_parse (lilv_node_as_uri (fileUri), nullptr);
        // An unparsable URI gives an empty path.
        std::string result (path != nullptr ? path : "");
        lilv_free (path);
        return result;
    }
}

//==============================================================================
Plugin::Plugin (const std::string& bundleFolder, double rate, uint32_t maxBlockSize)
    : maxBlock (maxBlockSize)
{
    world = lilv_world_new();
    auto bundle = bundleFolder;
    // A trailing '/' makes the folder match the bundle paths that are compared with it below.
    if (bundle.empty() || bundle.back() != '/')
        bundle += '/';
    LilvNode* bundleUri = lilv_new_file_uri (world, nullptr, bundle.c_str());
    lilv_world_load_specifications (world);
    lilv_world_load_bundle (world, bundleUri);
    lilv_node_free (bundleUri);

    const LilvPlugins* all = lilv_world_get_all_plugins (world);
    LILV_FOREACH (plugins, i, all)
    {
        const LilvPlugin* candidate = lilv_plugins_get (all, i);
        // If several plug-ins share the bundle, the last one found is used.
        if (pathOf (lilv_plugin_get_bundle_uri (candidate)) == bundle)
            plugin = candidate;
    }
    if (plugin == nullptr)
    {
        // The destructor does not run when the constructor throws, so the world is freed here.
        lilv_world_free (world);
        throw std::runtime_error ("no LV2 plug-in in " + bundleFolder);
    }
    uri = lilv_node_as_uri (lilv_plugin_get_uri (plugin));

    // The features must exist before instantiation, which receives them.
    features = std::make_unique<Lv2Support::InstanceFeatures> (urids, (float) rate, (int32_t) maxBlockSize);

    instance = lilv_plugin_instantiate (plugin, rate, features->get());
    if (instance == nullptr)
    {
        lilv_world_free (world);
        throw std::runtime_error ("could not instantiate " + uri);
    }

    sequenceType = urids.idFor (LV2_ATOM__Sequence);
    chunkType = urids.idFor (LV2_ATOM__Chunk);

    const Node audioClass (world, LV2_CORE__AudioPort), controlClass (world, LV2_CORE__ControlPort),
               atomClass (world, LV2_ATOM__AtomPort), inputClass (world, LV2_CORE__InputPort);
    const uint32_t numPorts = lilv_plugin_get_num_ports (plugin);
    std::vector<float> minimum (numPorts), maximum (numPorts), defaults (numPorts);
    // Entries a port does not specify come back as NaN, handled below.
    lilv_plugin_get_port_ranges_float (plugin, minimum.data(), maximum.data(), defaults.data());
    controls.assign (numPorts, 0.0f);
    // Reserving room for every port keeps `audio` from reallocating while its buffers are being
    // connected.
    audio.reserve (numPorts);

    for (uint32_t p = 0; p < numPorts; ++p)
    {
        const LilvPort* port = lilv_plugin_get_port_by_index (plugin, p);
        const bool isInput = lilv_port_is_a (plugin, port, inputClass);

        if (lilv_port_is_a (plugin, port, audioClass))
        {
            audio.emplace_back (maxBlock, 0.0f);
            (isInput ? audioIn : audioOut).push_back (audio.back().data());
            lilv_instance_connect_port (instance, p, audio.back().data());
        }
        else if (lilv_port_is_a (plugin, port, controlClass))
        {
            // Default first, then minimum, then zero: a port with no default and minimum -60
            // starts at -60.
            controls[p] = std::isnan (defaults[p]) ? (std::isnan (minimum[p]) ? 0.0f : minimum[p]) : defaults[p];
            lilv_instance_connect_port (instance, p, &controls[p]);
        }
        else if (lilv_port_is_a (plugin, port, atomClass))
        {
            auto& list = isInput ? atomIn : atomOut;
            list.push_back (std::make_unique<Lv2Support::AtomBuffer> ((size_t) features->getSequenceSize()));
            lilv_instance_connect_port (instance, p, list.back()->sequence());
        }
        else
        {
            // Ports of any other class are connected to nullptr.
            lilv_instance_connect_port (instance, p, nullptr);
        }
    }

    // Activated only after every port is connected.
    lilv_instance_activate (instance);
}

Plugin::~Plugin()
{
    lilv_instance_deactivate (instance);
    lilv_instance_free (instance);
    lilv_world_free (world);
}

void Plugin::run (const float* const* input, float* const* output, uint32_t numFrames)
{
    // The port buffers hold only maxBlock samples, so longer calls are cut to that length.
    numFrames = std::min (numFrames, maxBlock);
    for (size_t ch = 0; ch < audioIn.size(); ++ch)
        std::memcpy (audioIn[ch], input[std::min<size_t> (ch, 1)], numFrames * sizeof (float));
    // Atom buffers are reset before every run, so no events are sent in.
    for (auto& buffer : atomIn)
        buffer->makeEmptyInput (sequenceType);
    for (auto& buffer : atomOut)
        buffer->makeEmptyOutput (chunkType);

    lilv_instance_run (instance, numFrames);

    // Exactly two host channels are written; a single plug-in output goes to both, and with no
    // audio outputs the output is left untouched.
    for (size_t ch = 0; ch < 2 && ! audioOut.empty(); ++ch)
        std::memcpy (output[ch], audioOut[std::min (ch, audioOut.size() - 1)], numFrames * sizeof (float));
}

//==============================================================================
UiWindow::UiWindow (Plugin& p, int screenX, int screenY)
    : plugin (p), x (screenX), y (screenY)
{
    auto* d = display();
    if (d == nullptr)
        throw std::runtime_error ("no display");

    // The plug-in's X11 UI.
    const Node x11Ui (plugin.world, LV2_UI__X11UI);
    const LilvUI* ui = nullptr;
    LilvUIs* uis = lilv_plugin_get_uis (plugin.plugin);
    // If several X11 UIs exist, the last one found is used.
    LILV_FOREACH (uis, i, uis)
        if (lilv_ui_is_a (lilv_uis_get (uis, i), x11Ui))
            ui = lilv_uis_get (uis, i);
    if (ui == nullptr)
    {
        lilv_uis_free (uis);
        throw std::runtime_error ("no X11 UI for " + plugin.uri);
    }

    const std::string uiUri = lilv_node_as_uri (lilv_ui_get_uri (ui));
    const auto binary = pathOf (lilv_ui_get_binary_uri (ui));
    const auto bundle = pathOf (lilv_ui_get_bundle_uri (ui));
    // The UI strings are copied above because the list is freed here.
    lilv_uis_free (uis);

    module = dlopen (binary.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (module == nullptr)
        throw std::runtime_error ("cannot load " + binary);
    // A missing symbol leaves getDescriptor null, so the loop below is skipped and the error after
    // it is thrown.
    const auto getDescriptor = reinterpret_cast<const LV2UI_Descriptor* (*) (uint32_t)> (dlsym (module, "lv2ui_descriptor"));
    // Indices are tried in turn until the library returns null or the URI matches.
    for (uint32_t i = 0; getDescriptor != nullptr && descriptor == nullptr; ++i)
    {
        const auto* candidate = getDescriptor (i);
        if (candidate == nullptr)
            break;
        if (uiUri == candidate->URI)
            descriptor = candidate;
    }
    if (descriptor == nullptr)
    {
        dlclose (module);
        throw std::runtime_error ("no descriptor for " + uiUri);
    }

    // The host's window, which the UI's window goes into.
    width = 100;
    // A 100 by 100 start; the UI asks for its real size through the resize feature.
    height = 100;
    const int screen = DefaultScreen (d);
    window = XCreateSimpleWindow (d, RootWindow (d, screen), x, y, (unsigned) width, (unsigned) height, 0,
                                  BlackPixel (d, screen), BlackPixel (d, screen));
    XStoreName (d, window, plugin.uri.c_str());
    XMapWindow (d, window);
    // The window must exist on the server before the UI is given it as its parent.
    XSync (d, False);

    // Handed to the UI as the resize feature; the UI's size requests reach resizeWindow through
    // resizeRequested.
    hostResize = { this, resizeRequested };
    features = {
        { LV2_URID__map, &plugin.urids.map },
        { LV2_URID__unmap, &plugin.urids.unmap },
        { LV2_OPTIONS__options, const_cast<LV2_Options_Option*> (plugin.features->getOptions()) },
        { LV2_UI__parent, reinterpret_cast<void*> (window) },
        { LV2_INSTANCE_ACCESS_URI, lilv_instance_get_handle (plugin.instance) },
        { LV2_UI__resize, &hostResize },
        { LV2_UI__idleInterface, nullptr },
    };
    // featureList points into `features`, so `features` must not change from here on; the list
    // ends with nullptr.
    for (auto& f : features)
        featureList.push_back (&f);
    featureList.push_back (nullptr);

    LV2UI_Widget widget = nullptr;
    // Whatever the UI sends through this write function is dropped.
    handle = descriptor->instantiate (descriptor, plugin.uri.c_str(), bundle.c_str(),
                                      [] (LV2UI_Controller, uint32_t, uint32_t, uint32_t, const void*) {},
                                      this, &widget, featureList.data());
    if (handle == nullptr)
    {
        // Each failure undoes the steps before it in reverse order.
        XDestroyWindow (d, window);
        XSync (d, False);
        dlclose (module);
        throw std::runtime_error ("could not instantiate " + uiUri);
    }

    if (descriptor->extension_data != nullptr)
    {
        // Either interface can be null when the UI does not provide it; idle and setSize check for
        // that.
        idleInterface = static_cast<const LV2UI_Idle_Interface*> (descriptor->extension_data (LV2_UI__idleInterface));
        uiResize = static_cast<const LV2UI_Resize*> (descriptor->extension_data (LV2_UI__resize));
    }
    XSync (d, False);
}

UiWindow::~UiWindow()
{
    // The UI is cleaned up while its window and its code module still exist.
    descriptor->cleanup (handle);
    auto* d = display();
    XDestroyWindow (d, window);
    XSync (d, False);
    dlclose (module);
}

void UiWindow::idle()
{
    if (idleInterface != nullptr)
        idleInterface->idle (handle);
}

void UiWindow::setSize (int newWidth, int newHeight)
{
    resizeWindow (newWidth, newHeight);
    // The UI is told the clamped size kept by resizeWindow, not the size asked for.
    if (uiResize != nullptr)
        uiResize->ui_resize (handle, width, height);
}

int UiWindow::resizeRequested (LV2UI_Feature_Handle self, int newWidth, int newHeight)
{
    static_cast<UiWindow*> (self)->resizeWindow (newWidth, newHeight);
    // Zero reports success to the UI.
    return 0;
}

void UiWindow::resizeWindow (int newWidth, int newHeight)
{
    // Sizes below 1 become 1.
    width = std::max (1, newWidth);
    height = std::max (1, newHeight);
    // X calls are skipped while no window exists.
    if (window != 0)
    {
        XResizeWindow (display(), window, (unsigned) width, (unsigned) height);
        XSync (display(), False);
    }
}

} // namespace Lv2Host
