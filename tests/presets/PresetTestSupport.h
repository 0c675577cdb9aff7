#pragma once

#include <gtest/gtest.h>

#include "TestHome.h"
#include "engine/PluginProcessor.h"
#include "presets/ProcessorPresetManager.h"

#include <csignal>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include <linux/capability.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace PresetTestSupport
{
    inline std::string bytesOf (const juce::File& file)
    {
        juce::MemoryBlock data;
        file.loadFileAsData (data);
        return std::string (static_cast<const char*> (data.getData()), data.getSize());
    }

    inline void writeBytes (const juce::File& file, const std::string& bytes)
    {
        file.getParentDirectory().createDirectory();
        ASSERT_TRUE (file.replaceWithData (bytes.data(), bytes.size()) || bytes.empty());
        if (bytes.empty())
        {
            ASSERT_TRUE (file.create().wasOk());
        }
    }

    /** A file's bytes, long ones by their size and a digest (a failure must not print megabytes). */
    inline std::string describeBytes (const std::string& bytes)
    {
        if (bytes.size() <= 4096)
            return bytes;

        return std::to_string (bytes.size()) + " bytes, digest " + std::to_string (std::hash<std::string>() (bytes));
    }

    /** Every entry directly in a folder: a pipe or a folder by its kind (a pipe is never opened),
        a file by its permissions and bytes. */
    inline std::map<std::string, std::string> entriesOf (const juce::File& folder)
    {
        std::map<std::string, std::string> entries;

        for (const auto& entry : juce::RangedDirectoryIterator (folder, false, "*", juce::File::findFilesAndDirectories,
                                                                juce::File::FollowSymlinks::no))
        {
            const auto& file = entry.getFile();
            struct stat info;
            auto& described = entries[file.getFileName().toStdString()];

            if (::lstat (file.getFullPathName().toRawUTF8(), &info) != 0)
                described = "gone";
            else if (S_ISFIFO (info.st_mode))
                described = "pipe";
            else if (S_ISDIR (info.st_mode))
                described = "folder";
            else
                described = "mode " + std::to_string (info.st_mode & 0777) + ": " + describeBytes (bytesOf (file));
        }

        return entries;
    }

    /** Every entry under a folder, hidden ones included: folders, links and file contents (large
        files by size), to check that an operation changed nothing else on disk. */
    inline std::map<std::string, std::string> snapshotOf (const juce::File& root)
    {
        std::map<std::string, std::string> entries;

        for (const auto& entry : juce::RangedDirectoryIterator (root, true, "*", juce::File::findFilesAndDirectories,
                                                                juce::File::FollowSymlinks::no))
        {
            const auto& file = entry.getFile();
            const auto key = file.getRelativePathFrom (root).toStdString();

            if (file.isSymbolicLink())
                entries[key] = "link to " + file.getLinkedTarget().getFullPathName().toStdString();
            else if (file.isDirectory())
                entries[key] = "folder";
            else if (file.getSize() > 2 * 1024 * 1024)
                entries[key] = "size " + std::to_string (file.getSize());
            else
                entries[key] = bytesOf (file);
        }

        return entries;
    }

    /** Lowers the process's file-size limit for its life, so writes past a few bytes fail even for
        root (the kernel answers EFBIG, as on a full disk); the signal that would end the process
        is ignored meanwhile. */
    class ScopedFileSizeLimit
    {
    public:
        explicit ScopedFileSizeLimit (rlim_t maxBytes)
        {
            getrlimit (RLIMIT_FSIZE, &saved);
            oldHandler = std::signal (SIGXFSZ, SIG_IGN);
            rlimit limited = saved;
            limited.rlim_cur = maxBytes;
            active = setrlimit (RLIMIT_FSIZE, &limited) == 0;
        }

        ~ScopedFileSizeLimit()
        {
            setrlimit (RLIMIT_FSIZE, &saved);
            std::signal (SIGXFSZ, oldHandler);
        }

        bool active = false;

    private:
        rlimit saved {};
        void (*oldHandler) (int) = nullptr;
    };

    /** File permissions hold for the calling thread for the life of the object, also when the
        tests run as root (or as a user granted that power): the power to read and write past them
        is dropped from the thread's effective capabilities meanwhile. So a file without read permission cannot be read, nor a
        read-only folder written. active is false where that cannot be had. */
    class ScopedPermissionChecks
    {
    public:
        ScopedPermissionChecks()
        {
            if (::syscall (SYS_capget, &header, saved) != 0)
                return;

            __user_cap_data_struct reduced[2] = { saved[0], saved[1] };
            reduced[0].effective &= ~((1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH));
            active = restore = ::syscall (SYS_capset, &header, reduced) == 0;
        }

        ~ScopedPermissionChecks()
        {
            if (restore)
                ::syscall (SYS_capset, &header, saved);
        }

        static bool possible() { return ScopedPermissionChecks().active; }

        bool active = false;

    private:
        __user_cap_header_struct header { _LINUX_CAPABILITY_VERSION_3, 0 };
        __user_cap_data_struct saved[2] {};
        bool restore = false;
    };

    /** The text of a preset file as the store writes it for a fresh processor's parameters. */
    inline std::string presetText (const std::string& escapedName, bool secondAttributeWrapped,
                                   const std::string& knob7Value = "0.0")
    {
        std::string text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n\r\n"
                           "<Lumidor Current_Selected_Preset=\"" + escapedName + "\"";
        text += secondAttributeWrapped ? "\r\n         " : " ";
        text += "Preset_Has_Been_Modified=\"0\">\r\n";

        const std::pair<const char*, std::string> params[] = {
            { "comp power", "0.0" }, { "drive power", "0.0" }, { "filter power", "0.0" }, { "knob10", "0.0" },
            { "knob2", "1.5" }, { "knob3", "60.0" }, { "knob4", "0.0" }, { "knob5", "20.0" }, { "knob6", "0.0" },
            { "knob7", knob7Value }, { "knob8", "100.0" }, { "knob9", "0.0" }, { "os", "0.0" } };

        for (const auto& [id, value] : params)
            text += std::string ("  <PARAM id=\"") + id + "\" value=\"" + value + "\"/>\r\n";

        return text + "</Lumidor>\r\n";
    }

    /** A preset file that holds only knob7 (its value tells which file was loaded), its root
        carrying the given attributes (" Current_Selected_Preset=\"x\"", or "" for no stored name). */
    inline std::string presetWithKnob7 (const std::string& rootAttributes, int knob7)
    {
        return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n\r\n<Lumidor" + rootAttributes + ">\r\n"
               "  <PARAM id=\"knob7\" value=\"" + std::to_string (knob7) + "\"/>\r\n</Lumidor>\r\n";
    }

    /** Where a click lands on a row of the preset browser's category menu, and of its preset list,
        in the window's own coordinates. */
    inline juce::Point<float> categoryRow (int row) { return { 120.0f, (float) (36 + row * 38 + 19) }; }
    inline juce::Point<float> presetRow (int row) { return { 100.0f, (float) (7 + row * 32 + 16) }; }

    /** A processor under a temporary home, with a file chooser that records its calls and answers
        with chooserAnswer. */
    class ProcessorTest : public ::testing::Test
    {
    protected:
        ProcessorTest()
        {
            processor = std::make_unique<GuipluginAudioProcessor>();
            store().choosePresetFile = [this] (const juce::File& folder, const juce::String& wildcard)
            {
                chooserCalls.add (folder.getFullPathName() + "|" + wildcard);
                return chooserAnswer;
            };
        }

        ProcessorPresetManager& store() { return *processor->presetManager; }
        juce::ValueTree& state() { return processor->apvts->state; }
        juce::File folder() { return store().presetsFolder; }

        juce::String currentName() { return state()[store().currentPresetId].toString(); }

        void setParameter (const char* id, float value)
        {
            auto* parameter = processor->apvts->getParameter (id);
            parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
        }

        float parameterValue (const char* id) { return processor->apvts->getRawParameterValue (id)->load(); }

        ScopedTestHome home; // first: the processor's constructor creates the presets folder
        std::unique_ptr<GuipluginAudioProcessor> processor;
        juce::StringArray chooserCalls;
        juce::File chooserAnswer;
    };
}
