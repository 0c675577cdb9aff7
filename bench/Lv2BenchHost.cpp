// lumidor-lv2-bench: a small block-based LV2 host that times a plug-in's run() calls.
//
// It reads interleaved stereo 32-bit float audio, feeds it to one LV2 plug-in in fixed-size
// blocks and measures the time spent inside run() only (no file reading, copying or set-up).
// It offers urid:map and urid:unmap, options (sample rate and block lengths) and
// boundedBlockLength, sets control ports by symbol and sends patch:Set messages on the plug-in's
// atom control port, so plug-ins that take their parameters as LV2 patch parameters can be set too.
//
//   lumidor-lv2-bench --plugin URI --input FILE [--bundle DIR] [--rate HZ] [--block N]
//                     [--control SYMBOL=VALUE]... [--patch PROPERTY_URI=VALUE]...
//                     [--repeat N] [--label TEXT] [--output FILE]
//
// It prints one line: "RESULT <label> <seconds in run(), best of the repeats> <audio seconds>
// <reported latency> <output RMS in dBFS> <non-finite output samples>".

#include "Lv2Support.h"

#include <lilv/lilv.h>
#include <lv2/atom/atom.h>
#include <lv2/atom/forge.h>
#include <lv2/buf-size/buf-size.h>
#include <lv2/core/lv2.h>
#include <lv2/options/options.h>
#include <lv2/parameters/parameters.h>
#include <lv2/patch/patch.h>
#include <lv2/urid/urid.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <unordered_map>
#include <vector>

namespace
{
    // Holds the parsed command line. The defaults are rate 48000, block 512 and 3 repeats, and the
    // label falls back to the plug-in URI.
    struct Options
    {
        std::string pluginUri, bundle, input, output, label;
        double rate = 48000.0;
        uint32_t block = 512;
        int repeat = 3;
        // Name/value pairs in the order given on the command line. For controls, a later
        // assignment to the same symbol overrides an earlier one.
        std::vector<std::pair<std::string, float>> controls, patches;
    };

    // Splits at the last '=', so "a=b=2" gives ("a=b", 2.0f). A leading '=' throws here. A value
    // std::stof cannot parse throws std::invalid_argument, which main reports like any other
    // error.
    std::pair<std::string, float> splitAssignment (const std::string& text)
    {
        const auto at = text.rfind ('=');
        if (at == std::string::npos || at == 0)
            throw std::runtime_error ("expected NAME=VALUE, got " + text);
        return { text.substr (0, at), std::stof (text.substr (at + 1)) };
    }

    Options parseArguments (int argc, char** argv)
    {
        Options o;
        for (int i = 1; i < argc; ++i)
        {
            const std::string arg = argv[i];
            // Captures i by reference and consumes the following argument, so the loop's ++i then
            // moves past the value as well.
            auto next = [&]() -> std::string
            {
                if (i + 1 >= argc)
                    throw std::runtime_error ("missing value after " + arg);
                return argv[++i];
            };

            if (arg == "--plugin")       o.pluginUri = next();
            else if (arg == "--bundle")  o.bundle = next();
            else if (arg == "--input")   o.input = next();
            else if (arg == "--output")  o.output = next();
            else if (arg == "--label")   o.label = next();
            else if (arg == "--rate")    o.rate = std::stod (next());
            else if (arg == "--block")   o.block = static_cast<uint32_t> (std::stoul (next()));
            else if (arg == "--repeat")  o.repeat = std::max (1, std::stoi (next()));
            else if (arg == "--control") o.controls.push_back (splitAssignment (next()));
            else if (arg == "--patch")   o.patches.push_back (splitAssignment (next()));
            else throw std::runtime_error ("unknown argument " + arg);
        }

        // Only these two are required; every other option keeps its default.
        if (o.pluginUri.empty() || o.input.empty())
            throw std::runtime_error ("--plugin and --input are required");
        if (o.label.empty())
            o.label = o.pluginUri;
        return o;
    }

    using Lv2Support::AtomBuffer;
    using Lv2Support::UridTable;

    // Reads a headerless file of raw floats in host byte order. The size is truncated to whole
    // stereo frames: a 14-byte file holds 3 floats and yields 2 samples, one frame.
    std::vector<float> readInterleavedStereo (const std::string& path)
    {
        // Opened at the end (std::ios::ate) so that tellg() gives the file size before seeking
        // back to the start.
        std::ifstream in (path, std::ios::binary | std::ios::ate);
        if (! in)
            throw std::runtime_error ("cannot read " + path);
        const auto bytes = static_cast<size_t> (in.tellg());
        std::vector<float> samples (bytes / sizeof (float) / 2 * 2);
        in.seekg (0);
        in.read (reinterpret_cast<char*> (samples.data()), static_cast<std::streamsize> (samples.size() * sizeof (float)));
        return samples;
    }

    // The outcome of one pass over the input. output stays empty unless --output was given, and
    // -200 dB stands for silent or empty output.
    struct RunResult
    {
        double secondsInRun = 0.0;
        float latency = 0.0f;
        double outputRmsDb = -200.0;
        long nonFinite = 0;
        std::vector<float> output;
    };

    // Loads the lilv world and finds the plug-in once. Each call to run() then makes a fresh
    // instance, so every repeat starts from the plug-in's initial state.
    class Host
    {
    public:
        // Options are kept by reference, so the caller's Options must outlive the Host; main
        // declares them first.
        Host (const Options& o) : options (o)
        {
            world = lilv_world_new();
            lilv_world_load_all (world);

            if (! options.bundle.empty())
            {
                auto path = options.bundle;
                // Bundle URIs name a directory and must end in '/'.
                if (path.back() != '/')
                    path += '/';
                LilvNode* bundleUri = lilv_new_file_uri (world, nullptr, path.c_str());
                lilv_world_load_bundle (world, bundleUri);
                lilv_node_free (bundleUri);
            }

            LilvNode* uri = lilv_new_uri (world, options.pluginUri.c_str());
            plugin = lilv_plugins_get_by_uri (lilv_world_get_all_plugins (world), uri);
            lilv_node_free (uri);
            if (plugin == nullptr)
                throw std::runtime_error ("plug-in not found: " + options.pluginUri);

            // Must come before checkRequiredFeatures, which compares against the list built here.
            setUpFeatures();
            checkRequiredFeatures();
        }

        // Freeing the world also invalidates plugin, which points into it.
        ~Host() { lilv_world_free (world); }

        // Instantiates, connects every port, activates, runs the whole input block by block, then
        // deactivates and frees the instance. Only the lilv_instance_run calls are timed.
        RunResult run (const std::vector<float>& interleaved)
        {
            const uint32_t numPorts = lilv_plugin_get_num_ports (plugin);
            std::vector<float> minimum (numPorts), maximum (numPorts), defaults (numPorts);
            // lilv writes NaN where a port gives no minimum, maximum or default; the control
            // branch below relies on that.
            lilv_plugin_get_port_ranges_float (plugin, minimum.data(), maximum.data(), defaults.data());

            LilvNode* audioClass = lilv_new_uri (world, LV2_CORE__AudioPort);
            LilvNode* controlClass = lilv_new_uri (world, LV2_CORE__ControlPort);
            LilvNode* atomClass = lilv_new_uri (world, LV2_ATOM__AtomPort);
            LilvNode* inputClass = lilv_new_uri (world, LV2_CORE__InputPort);
            LilvNode* cvClass = lilv_new_uri (world, LV2_CORE__CVPort);
            LilvNode* latencyDesignation = lilv_new_uri (world, LV2_CORE__reportsLatency);
            LilvNode* controlDesignation = lilv_new_uri (world, LV2_CORE__control);
            LilvNode* designationPredicate = lilv_new_uri (world, LV2_CORE__designation);

            LilvInstance* instance = lilv_plugin_instantiate (plugin, options.rate, features->get());
            if (instance == nullptr)
                throw std::runtime_error ("instantiation failed: " + options.pluginUri);

            const uint32_t block = options.block;
            // Indexed by port number, so port p is connected to controlValues[p]. The vector is
            // never resized, so these addresses stay valid while the plug-in runs.
            std::vector<float> controlValues (numPorts, 0.0f);
            std::vector<std::vector<float>> audioBuffers;
            std::vector<float*> audioIn, audioOut;
            std::vector<AtomBuffer> atomBuffers;
            std::vector<std::pair<AtomBuffer*, bool>> atomPorts; // buffer, is input
            size_t controlsMatched = 0;
            AtomBuffer* controlInput = nullptr;
            int latencyPort = -1;

            // Reserving one slot per port means emplace_back never reallocates. Without it, the
            // pointers already handed to connect_port, audioIn/audioOut and atomPorts would
            // dangle.
            audioBuffers.reserve (numPorts);
            atomBuffers.reserve (numPorts);

            for (uint32_t p = 0; p < numPorts; ++p)
            {
                const LilvPort* port = lilv_plugin_get_port_by_index (plugin, p);
                const bool isInput = lilv_port_is_a (plugin, port, inputClass);
                const char* symbol = lilv_node_as_string (lilv_port_get_symbol (plugin, port));

                // CV ports are treated like audio: a zeroed block-sized buffer each.
                if (lilv_port_is_a (plugin, port, audioClass) || lilv_port_is_a (plugin, port, cvClass))
                {
                    audioBuffers.emplace_back (block, 0.0f);
                    (isInput ? audioIn : audioOut).push_back (audioBuffers.back().data());
                    lilv_instance_connect_port (instance, p, audioBuffers.back().data());
                }
                else if (lilv_port_is_a (plugin, port, controlClass))
                {
                    // Starting value: the port's default, else its minimum, else 0. Output control
                    // ports get it too, until the plug-in writes them.
                    float value = std::isnan (defaults[p]) ? (std::isnan (minimum[p]) ? 0.0f : minimum[p]) : defaults[p];
                    // Every --control naming this input symbol is applied in order and counted. A
                    // duplicate of a valid symbol therefore counts twice and still passes the
                    // check below.
                    for (const auto& [name, v] : options.controls)
                    {
                        if (isInput && name == symbol)
                        {
                            value = v;
                            ++controlsMatched;
                        }
                    }
                    controlValues[p] = value;
                    lilv_instance_connect_port (instance, p, &controlValues[p]);

                    // Remembered so the reported latency can be read after the last block.
                    if (! isInput && lilv_port_has_property (plugin, port, latencyDesignation))
                        latencyPort = static_cast<int> (p);
                }
                else if (lilv_port_is_a (plugin, port, atomClass))
                {
                    // Each atom port gets its own buffer. Thanks to the reserve above, the pointer
                    // stored in atomPorts stays valid.
                    atomBuffers.emplace_back (65536);
                    atomPorts.emplace_back (&atomBuffers.back(), isInput);
                    lilv_instance_connect_port (instance, p, atomBuffers.back().sequence());

                    LilvNode* designation = lilv_port_get (plugin, port, designationPredicate);
                    const bool isControl = designation != nullptr && lilv_node_equals (designation, controlDesignation);
                    // The first atom input is used unless a later one carries the lv2:control
                    // designation. A designated port always replaces the earlier choice.
                    if (isInput && (controlInput == nullptr || isControl))
                        controlInput = &atomBuffers.back();
                    lilv_node_free (designation);
                }
                else
                {
                    lilv_instance_connect_port (instance, p, nullptr);
                }
            }

            // Any --control that names an output port or an unknown symbol leaves the match count
            // short.
            if (controlsMatched != options.controls.size())
                throw std::runtime_error ("a --control names no input control port of " + options.pluginUri);

            if (! options.patches.empty() && controlInput == nullptr)
                throw std::runtime_error ("no atom input port for patch:Set");

            // Looked up once here rather than in every block.
            const LV2_URID sequenceType = urids.idFor (LV2_ATOM__Sequence);
            const LV2_URID chunkType = urids.idFor (LV2_ATOM__Chunk);

            // Activation happens outside the timed region.
            lilv_instance_activate (instance);

            RunResult result;
            const size_t frames = interleaved.size() / 2;
            result.output.resize (options.output.empty() ? 0 : interleaved.size());
            double sumSquares = 0.0;

            // For example, 1000 frames in blocks of 512 run as 512 and then 488 frames; the last
            // block is passed its true length n.
            for (size_t start = 0; start < frames; start += block)
            {
                const auto n = static_cast<uint32_t> (std::min<size_t> (block, frames - start));

                for (uint32_t i = 0; i < n; ++i)
                    for (size_t ch = 0; ch < std::min<size_t> (2, audioIn.size()); ++ch)
                        audioIn[ch][i] = interleaved[(start + i) * 2 + ch];

                // Atom buffers are reset before every run(), because the plug-in may have read the
                // input or written into the output during the previous block.
                for (auto& [buffer, isInput] : atomPorts)
                {
                    if (isInput)
                        buffer->makeEmptyInput (sequenceType);
                    else
                        buffer->makeEmptyOutput (chunkType);
                }

                // Only in the first block. The resets in later blocks clear the sequence again, so
                // each patch:Set reaches the plug-in exactly once.
                if (start == 0 && controlInput != nullptr)
                    writePatchSets (*controlInput);

                const auto before = std::chrono::steady_clock::now();
                lilv_instance_run (instance, n);
                const auto after = std::chrono::steady_clock::now();
                result.secondsInRun += std::chrono::duration<double> (after - before).count();

                // Only the first two outputs are examined. Non-finite samples are counted and left
                // out of the sum, but are still copied to the output file.
                for (size_t ch = 0; ch < std::min<size_t> (2, audioOut.size()); ++ch)
                {
                    for (uint32_t i = 0; i < n; ++i)
                    {
                        const float s = audioOut[ch][i];
                        if (! std::isfinite (s))
                            ++result.nonFinite;
                        else
                            sumSquares += static_cast<double> (s) * s;
                        if (! result.output.empty())
                            result.output[(start + i) * 2 + ch] = s;
                    }
                }
            }

            // The value left by the final block of this pass.
            if (latencyPort >= 0)
                result.latency = controlValues[static_cast<size_t> (latencyPort)];
            // The divisor is always frames × 2, whatever the number of output channels; the max
            // with 1 avoids dividing by zero on empty input. A mean square of 0.01 gives
            // 10·log10(0.01) = −20 dBFS.
            const double meanSquare = sumSquares / std::max<double> (1.0, static_cast<double> (frames * 2));
            result.outputRmsDb = meanSquare > 0.0 ? 10.0 * std::log10 (meanSquare) : -200.0;

            lilv_instance_deactivate (instance);
            lilv_instance_free (instance);

            // The port-class nodes are created anew on each call, so they are freed on each call.
            for (auto* node : { audioClass, controlClass, atomClass, inputClass, cvClass, latencyDesignation, controlDesignation, designationPredicate })
                lilv_node_free (node);

            return result;
        }

    private:
        // Built once from the shared URID table, the sample rate and the block length. It is
        // reused by every instance this Host creates.
        void setUpFeatures()
        {
            features = std::make_unique<Lv2Support::InstanceFeatures> (urids, static_cast<float> (options.rate),
                                                                       static_cast<int32_t> (options.block));
        }

        // Each required feature URI is compared by string against the offered list. The lilv node
        // list is freed before throwing so it does not leak on that path.
        void checkRequiredFeatures()
        {
            LilvNodes* required = lilv_plugin_get_required_features (plugin);
            LILV_FOREACH (nodes, i, required)
            {
                const char* uri = lilv_node_as_uri (lilv_nodes_get (required, i));
                const bool offered = std::any_of (features->all().begin(), features->all().end(),
                                                  [uri] (const LV2_Feature& f) { return std::strcmp (f.URI, uri) == 0; });
                if (! offered)
                {
                    lilv_nodes_free (required);
                    throw std::runtime_error (std::string ("required feature not offered: ") + uri);
                }
            }
            lilv_nodes_free (required);
        }

        // Forges over the sequence the buffer was just reset to, writing a sequence with unit 0
        // and one patch:Set object per --patch, in command-line order. All objects are stamped at
        // frame 0.
        void writePatchSets (AtomBuffer& buffer)
        {
            LV2_Atom_Forge forge;
            lv2_atom_forge_init (&forge, &urids.map);
            lv2_atom_forge_set_buffer (&forge, reinterpret_cast<uint8_t*> (buffer.sequence()), buffer.capacity());

            LV2_Atom_Forge_Frame sequenceFrame;
            lv2_atom_forge_sequence_head (&forge, &sequenceFrame, 0);

            for (const auto& [property, value] : options.patches)
            {
                LV2_Atom_Forge_Frame objectFrame;
                lv2_atom_forge_frame_time (&forge, 0);
                lv2_atom_forge_object (&forge, &objectFrame, 0, urids.idFor (LV2_PATCH__Set));
                lv2_atom_forge_key (&forge, urids.idFor (LV2_PATCH__property));
                // The property URI from the command line is turned into a URID through the same
                // table the plug-in's map feature receives.
                lv2_atom_forge_urid (&forge, urids.idFor (property.c_str()));
                lv2_atom_forge_key (&forge, urids.idFor (LV2_PATCH__value));
                lv2_atom_forge_float (&forge, value);
                lv2_atom_forge_pop (&forge, &objectFrame);
            }

            lv2_atom_forge_pop (&forge, &sequenceFrame);
        }

        const Options& options;
        LilvWorld* world = nullptr;
        const LilvPlugin* plugin = nullptr;
        // Shared by the features, the forge and the URID lookups in run(), so the plug-in and the
        // host agree on every id.
        UridTable urids;

        std::unique_ptr<Lv2Support::InstanceFeatures> features;
    };
}

// Exit status: 0 on success, 2 if any output sample was not finite, 1 on any error.
int main (int argc, char** argv)
{
    try
    {
        const auto options = parseArguments (argc, argv);
        // The input is read before the lilv world loads, so a bad file fails quickly.
        const auto input = readInterleavedStereo (options.input);
        Host host (options);

        RunResult best;
        // A huge starting value ensures the first pass is always taken as best. The output written
        // afterwards is that of the fastest pass.
        best.secondsInRun = 1.0e30;
        for (int r = 0; r < options.repeat; ++r)
        {
            auto result = host.run (input);
            if (result.secondsInRun < best.secondsInRun)
                best = std::move (result);
        }

        if (! options.output.empty())
        {
            std::ofstream out (options.output, std::ios::binary);
            out.write (reinterpret_cast<const char*> (best.output.data()),
                       static_cast<std::streamsize> (best.output.size() * sizeof (float)));
        }

        // Audio seconds is frames divided by rate: 96000 frames at 48000 Hz prints 2.000. Latency
        // is printed rounded to whole frames.
        std::printf ("RESULT %s %.6f %.3f %.0f %.2f %ld\n", options.label.c_str(), best.secondsInRun,
                     static_cast<double> (input.size() / 2) / options.rate, static_cast<double> (best.latency),
                     best.outputRmsDb, best.nonFinite);
        return best.nonFinite == 0 ? 0 : 2;
    }
    catch (const std::exception& e)
    {
        std::fprintf (stderr, "lumidor-lv2-bench: %s\n", e.what());
        return 1;
    }
}
