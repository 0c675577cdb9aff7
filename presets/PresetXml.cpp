#include "PresetXml.h"

#include <cstring>

namespace PresetXml
{
    namespace
    {
        bool isNameChar (char c) noexcept
        {
            return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')
                    || c == '_' || c == '-' || c == ':' || c == '.';
        }

        bool isSpace (char c) noexcept { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

        bool isDigit (char c, bool hex) noexcept
        {
            return (c >= '0' && c <= '9') || (hex && ((c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F')));
        }

        bool startsWith (const char* p, const char* prefix, bool ignoreCase = false) noexcept
        {
            for (; *prefix != 0; ++p, ++prefix)
            {
                const auto a = ignoreCase && *p >= 'A' && *p <= 'Z' ? static_cast<char> (*p + 32) : *p;
                if (a != *prefix)
                    return false;
            }

            return true;
        }

        /** Walks XML text the way the framework's parser does, but accepts only a plain subset of
            XML: names of ASCII letters, digits and "_-:.", quoted attribute values, the five named
            entities and numeric character references, comments, CDATA sections and processing
            instructions. On that subset its idea of the nesting depth is the parser's; anything
            else is refused, because that is where the parser's error recovery could take it
            deeper than this walk can see. */
        class SafetyScan
        {
        public:
            explicit SafetyScan (const char* text) noexcept : p (text) {}

            bool run() noexcept
            {
                int depth = 0;

                while (*p != 0)
                {
                    if (*p == '&')
                    {
                        if (! skipEntity())
                            return false;
                    }
                    else if (*p != '<')
                    {
                        ++p;
                    }
                    else if (startsWith (p, "<!--"))
                    {
                        if (! skipPast (p + 4, "-->"))
                            return false;
                    }
                    else if (startsWith (p, "<![CDATA["))
                    {
                        if (! skipPast (p + 9, "]]>"))
                            return false;
                    }
                    else if (p[1] == '!')
                    {
                        return false; // a DTD or another declaration
                    }
                    else if (p[1] == '?')
                    {
                        if (! skipPast (p + 2, "?>"))
                            return false;
                    }
                    else if (p[1] == '/')
                    {
                        if (! skipPast (p + 2, ">"))
                            return false;

                        if (--depth <= 0)
                            return true; // the document element is closed: the parser reads no further
                    }
                    else
                    {
                        bool opens = false;
                        if (! skipStartTag (opens))
                            return false;

                        if (! opens && depth == 0)
                            return true;

                        if (opens && ++depth > maxNesting)
                            return false;
                    }
                }

                return true;
            }

        private:
            bool skipPast (const char* from, const char* closer) noexcept
            {
                const auto* found = std::strstr (from, closer);
                if (found == nullptr)
                    return false;

                p = found + std::strlen (closer);
                return true;
            }

            bool skipEntity() noexcept
            {
                ++p; // '&'

                for (auto* name : { "amp;", "quot;", "apos;", "lt;", "gt;" })
                {
                    if (startsWith (p, name, true))
                    {
                        p += std::strlen (name);
                        return true;
                    }
                }

                if (*p++ != '#')
                    return false;

                const bool hex = (*p == 'x' || *p == 'X');
                if (hex)
                    ++p;

                const int maxDigits = hex ? 8 : 12;
                int digits = 0;

                for (; isDigit (*p, hex); ++p)
                    if (++digits > maxDigits)
                        return false;

                return digits > 0 && *p++ == ';';
            }

            void skipSpaces() noexcept
            {
                while (isSpace (*p))
                    ++p;
            }

            bool skipName() noexcept
            {
                const auto* start = p;
                while (isNameChar (*p))
                    ++p;

                return p != start;
            }

            bool skipQuotedValue() noexcept
            {
                const char quote = *p;
                if (quote != '"' && quote != '\'')
                    return false;

                for (++p; *p != quote;)
                {
                    if (*p == 0)
                        return false;

                    if (*p == '&')
                    {
                        if (! skipEntity())
                            return false;
                    }
                    else
                    {
                        ++p;
                    }
                }

                ++p;
                return true;
            }

            bool skipStartTag (bool& opens) noexcept
            {
                ++p; // '<'
                if (! skipName())
                    return false;

                for (;;)
                {
                    const auto* beforeSpace = p;
                    skipSpaces();

                    if (p[0] == '/' && p[1] == '>')
                    {
                        p += 2;
                        opens = false;
                        return true;
                    }

                    if (*p == '>')
                    {
                        ++p;
                        opens = true;
                        return true;
                    }

                    if (p == beforeSpace || ! skipName())
                        return false; // attributes are separated by white space

                    skipSpaces();
                    if (*p++ != '=')
                        return false;

                    skipSpaces();
                    if (! skipQuotedValue())
                        return false;
                }
            }

            const char* p;
        };

        void removeTextElements (juce::XmlElement& element)
        {
            element.deleteAllTextElements();

            for (auto* child : element.getChildIterator())
                removeTextElements (*child);
        }
    }

    juce::String createPresetText (const juce::ValueTree& tree)
    {
        if (auto xml = tree.createXml())
            return xml->toString (juce::XmlElement::TextFormat());

        return {};
    }

    bool isSafeToParse (const juce::String& xmlText)
    {
        return SafetyScan (xmlText.toRawUTF8()).run();
    }

    juce::ValueTree parseTree (const juce::String& xmlText)
    {
        if (! isSafeToParse (xmlText))
            return {};

        auto xml = juce::XmlDocument (xmlText).getDocumentElement();
        if (xml == nullptr)
            return {};

        removeTextElements (*xml);
        return juce::ValueTree::fromXml (*xml);
    }
}
