/*
 * Gives an LV2 host the data structures a plug-in instance needs. UridTable hands out integer ids
 * for URIs and maps them back, and its map and unmap structs carry a handle pointing back at the
 * table. InstanceFeatures builds the options array and the feature list; their entries point into
 * the table and into the object's own members. AtomBuffer holds the memory for one atom port,
 * written empty before each run. The table and the features object must both stay at one address
 * for as long as any instance created with get() is alive.
 */
#pragma once

// Small pieces every LV2 host of ours needs (plain C++ and the LV2 headers).

#include <lv2/atom/atom.h>
#include <lv2/buf-size/buf-size.h>
#include <lv2/options/options.h>
#include <lv2/parameters/parameters.h>
#include <lv2/urid/urid.h>

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace Lv2Support
{
    /** urid:map and urid:unmap over one table. */
    class UridTable
    {
    public:
        UridTable()
        {
            // The handle is the table's own address, so copying is deleted: a copy's map would
            // still reach the original table.
            map.handle = this;
            map.map = [] (LV2_URID_Map_Handle h, const char* uri) { return static_cast<UridTable*> (h)->idFor (uri); };
            unmap.handle = this;
            unmap.unmap = [] (LV2_URID_Unmap_Handle h, LV2_URID id) { return static_cast<UridTable*> (h)->uriFor (id); };
        }

        UridTable (const UridTable&) = delete;
        UridTable& operator= (const UridTable&) = delete;

        LV2_URID idFor (const char* uri)
        {
            const auto found = ids.find (uri);
            if (found != ids.end())
                return found->second;
            // Each string is held by unique_ptr, so the pointers that uriFor returns stay valid
            // when the vector grows.
            uris.push_back (std::make_unique<std::string> (uri));
            // Ids are the position in uris plus one, which keeps 0 free as LV2's "no URID". The
            // first URI gets 1 and the second gets 2, and uriFor(2) reads uris[1].
            const auto id = static_cast<LV2_URID> (uris.size());
            ids.emplace (*uris.back(), id);
            return id;
        }

        const char* uriFor (LV2_URID id) const
        {
            // An id of 0, or one never handed out, gives nullptr.
            return id >= 1 && id <= uris.size() ? uris[id - 1]->c_str() : nullptr;
        }

        LV2_URID_Map map {};
        LV2_URID_Unmap unmap {};

    private:
        std::vector<std::unique_ptr<std::string>> uris;
        std::unordered_map<std::string, LV2_URID> ids;
    };

    /** An 8-byte aligned buffer for one atom sequence port. */
    struct AtomBuffer
    {
        // Rounds up to whole 8-byte words and adds one spare word. For example, 100 bytes gives 13
        // + 1 = 14 words, so capacity() returns 112.
        explicit AtomBuffer (size_t bytes) : words ((bytes + 7) / 8 + 1) {}

        LV2_Atom_Sequence* sequence() { return reinterpret_cast<LV2_Atom_Sequence*> (words.data()); }
        size_t capacity() const { return words.size() * 8; }

        void makeEmptyInput (LV2_URID sequenceType)
        {
            sequence()->atom.type = sequenceType;
            // The size covers only the body header (unit and pad), which means the sequence has no
            // events.
            sequence()->atom.size = sizeof (LV2_Atom_Sequence_Body);
            sequence()->body.unit = 0;
            sequence()->body.pad = 0;
        }

        void makeEmptyOutput (LV2_URID chunkType)
        {
            sequence()->atom.type = chunkType;
            // An output port is marked as a chunk whose size is all the space after the atom
            // header; this is how much the plug-in may write.
            sequence()->atom.size = static_cast<uint32_t> (capacity() - sizeof (LV2_Atom));
        }

        std::vector<uint64_t> words;
    };

    /** The features an LV2 host offers a plug-in instance: urid map and unmap, options (sample
        rate, block lengths, sequence size) and bounded block length. They point into this object:
        keep it for the instance's life. */
    class InstanceFeatures
    {
    public:
        InstanceFeatures (UridTable& urids, float sampleRateIn, int32_t maxBlockLength, int32_t sequenceSizeIn = 65536)
            : sampleRate (sampleRateIn), blockLength (maxBlockLength), sequenceSize (sequenceSizeIn)
        {
            const LV2_URID atomInt = urids.idFor (LV2_ATOM__Int), atomFloat = urids.idFor (LV2_ATOM__Float);
            // Each value points at a member of this object. Nominal and maximum block length share
            // blockLength. The all-zero entry ends the array.
            options = {
                { LV2_OPTIONS_INSTANCE, 0, urids.idFor (LV2_PARAMETERS__sampleRate), sizeof (float), atomFloat, &sampleRate },
                { LV2_OPTIONS_INSTANCE, 0, urids.idFor (LV2_BUF_SIZE__minBlockLength), sizeof (int32_t), atomInt, &minBlockLength },
                { LV2_OPTIONS_INSTANCE, 0, urids.idFor (LV2_BUF_SIZE__maxBlockLength), sizeof (int32_t), atomInt, &blockLength },
                { LV2_OPTIONS_INSTANCE, 0, urids.idFor (LV2_BUF_SIZE__nominalBlockLength), sizeof (int32_t), atomInt, &blockLength },
                { LV2_OPTIONS_INSTANCE, 0, urids.idFor (LV2_BUF_SIZE__sequenceSize), sizeof (int32_t), atomInt, &sequenceSize },
                { LV2_OPTIONS_INSTANCE, 0, 0, 0, 0, nullptr },
            };
            // The bounded block length feature has no data; its presence alone is the promise.
            features = {
                { LV2_URID__map, &urids.map },
                { LV2_URID__unmap, &urids.unmap },
                { LV2_OPTIONS__options, options.data() },
                { LV2_BUF_SIZE__boundedBlockLength, nullptr },
            };
            // Built only after features is complete, since adding to features later could move its
            // elements and leave these pointers dangling.
            for (auto& f : features)
                list.push_back (&f);
            list.push_back (nullptr);
        }

        InstanceFeatures (const InstanceFeatures&) = delete;
        InstanceFeatures& operator= (const InstanceFeatures&) = delete;

        /** The null-terminated list for instantiation. */
        const LV2_Feature* const* get() const noexcept { return list.data(); }
        const std::vector<LV2_Feature>& all() const noexcept { return features; }
        const LV2_Options_Option* getOptions() const noexcept { return options.data(); }
        int32_t getSequenceSize() const noexcept { return sequenceSize; }

    private:
        float sampleRate;
        // The minimum block length is always 1.
        int32_t minBlockLength = 1, blockLength, sequenceSize;
        std::vector<LV2_Options_Option> options;
        std::vector<LV2_Feature> features;
        std::vector<const LV2_Feature*> list;
    };
}
