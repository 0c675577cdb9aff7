#pragma once

#include <juce_core/juce_core.h>

#include <cstdlib>

/** Points HOME and the XDG folders at a fresh temporary folder for the life of the object, so no
    test ever reads or writes a real user's files. */
class ScopedTestHome
{
public:
    ScopedTestHome()
        : root (createUniqueFolder())
    {
        for (const char* name : { "HOME", "XDG_DATA_HOME", "XDG_CONFIG_HOME" })
        {
            const char* old = std::getenv (name);
            saved.add (old != nullptr ? juce::String (old) : juce::String());
            hadValue.add (old != nullptr);
        }

        setenv ("HOME", root.getFullPathName().toRawUTF8(), 1);
        setenv ("XDG_DATA_HOME", root.getChildFile (".local/share").getFullPathName().toRawUTF8(), 1);
        setenv ("XDG_CONFIG_HOME", root.getChildFile (".config").getFullPathName().toRawUTF8(), 1);
    }

    ~ScopedTestHome()
    {
        int i = 0;
        for (const char* name : { "HOME", "XDG_DATA_HOME", "XDG_CONFIG_HOME" })
        {
            if (hadValue[i])
                setenv (name, saved[i].toRawUTF8(), 1);
            else
                unsetenv (name);
            ++i;
        }

        root.deleteRecursively();
    }

    const juce::File root;

private:
    /** Test processes run in parallel: mkdtemp creates a folder that no other process shares. */
    static juce::File createUniqueFolder()
    {
        auto path = juce::File::getSpecialLocation (juce::File::tempDirectory)
                        .getChildFile ("lumidor-test-home-XXXXXX").getFullPathName().toStdString();
        if (mkdtemp (path.data()) != nullptr)
            return juce::File (path);

        auto fallback = juce::File::createTempFile ("lumidor-test-home");
        fallback.createDirectory();
        return fallback;
    }

    juce::StringArray saved;
    juce::Array<bool> hadValue;
};
