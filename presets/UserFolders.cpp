#include "UserFolders.h"

#include <cerrno>
#include <cstdlib>
#include <vector>

#if ! JUCE_WINDOWS
 #include <pwd.h>
 #include <unistd.h>
#endif

namespace UserFolders
{
    namespace
    {
        /** The path as a File when it is absolute; otherwise an empty File. Relative paths are
            never turned into Files: the framework would take them from the working folder. */
        juce::File absoluteFolder (const char* path)
        {
            if (path == nullptr || path[0] != '/')
                return {};

            return juce::File (juce::String::fromUTF8 (path));
        }

       #if ! JUCE_WINDOWS
        /** The home folder the user database gives the account, when it is an absolute path. */
        juce::File accountHome()
        {
            const auto suggested = ::sysconf (_SC_GETPW_R_SIZE_MAX);
            std::vector<char> buffer (static_cast<size_t> (suggested > 0 ? suggested : 4096));

            for (;;)
            {
                passwd entry {};
                passwd* found = nullptr;
                const auto error = ::getpwuid_r (::getuid(), &entry, buffer.data(), buffer.size(), &found);

                if (error == 0)
                    return found != nullptr ? absoluteFolder (found->pw_dir) : juce::File();

                if (error != ERANGE || buffer.size() >= 1024 * 1024)
                    return {};

                buffer.resize (buffer.size() * 2);
            }
        }
       #endif
    }

    juce::File getHomeFolder()
    {
       #if JUCE_WINDOWS
        return juce::File::getSpecialLocation (juce::File::userHomeDirectory);
       #else
        if (const auto home = absoluteFolder (std::getenv ("HOME")); home != juce::File())
            return home;

        return accountHome();
       #endif
    }

    juce::File getXdgFolder (const char* variableName, const char* defaultBelowHome, juce::StringRef pathBelowBase)
    {
        if (const auto base = absoluteFolder (std::getenv (variableName)); base != juce::File())
            return base.getChildFile (pathBelowBase);

        const auto home = getHomeFolder();
        return home != juce::File() ? home.getChildFile (defaultBelowHome).getChildFile (pathBelowBase) : juce::File();
    }

    juce::File getBelowHome (juce::StringRef path)
    {
        const auto home = getHomeFolder();
        return home != juce::File() ? home.getChildFile (path) : juce::File();
    }
}
