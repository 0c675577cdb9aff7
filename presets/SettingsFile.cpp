/*
 * Reads a properties file through PresetFiles::readFile and SafeXml, keeping only named VALUE
 * entries of a PROPERTIES root; each XML value is rewritten as one-line text. Writing reverses
 * this: text that SafeXml parses as XML becomes a child element, anything else the "val"
 * attribute, and the result replaces the file whole.
 */
#include "SettingsFile.h"

#include "PresetFiles.h"
#include "SafeXml.h"

namespace SettingsFile
{
    namespace
    {
        const juce::XmlElement::TextFormat oneLine = juce::XmlElement::TextFormat().singleLine().withoutHeader();

        /** The value as XML, when it is XML that SafeXml accepts. */
        std::unique_ptr<juce::XmlElement> asXml (const juce::String& value)
        {
            // Only text whose first non-blank character is '<' is parsed; "1.5" gives nullptr at
            // once and stays plain text.
            return value.trimStart().startsWithChar ('<') ? SafeXml::parse (value) : nullptr;
        }
    }

    Contents read (const juce::File& file, juce::int64 maxBytes)
    {
        Contents contents;
        auto& values = contents.values;

        juce::MemoryBlock bytes;
        contents.found = PresetFiles::readFile (file, maxBytes, bytes);
        // Values stay empty on any other result, and found lets the caller tell a missing file
        // from one it must not overwrite.
        if (contents.found != PresetFiles::ReadResult::read)
            return contents;

        const auto xml = SafeXml::parse (bytes.getData(), bytes.getSize());
        if (xml == nullptr || ! xml->hasTagName ("PROPERTIES"))
            return contents;

        for (auto* entry : xml->getChildWithTagNameIterator ("VALUE"))
        {
            const auto key = entry->getStringAttribute ("name");
            // set replaces an earlier value of the same key, so the last duplicate wins.
            if (key.isEmpty())
                continue;

            // A child element takes precedence over any "val" attribute on the same entry.
            if (auto* child = entry->getFirstChildElement())
            {
                values.set (key, child->toString (oneLine));
            }
            else if (entry->hasAttribute ("val"))
            {
                const auto value = entry->getStringAttribute ("val");
                if (! value.containsChar ('<'))
                    values.set (key, value);
                else if (auto valueXml = asXml (value))
                    values.set (key, valueXml->toString (oneLine));
            }
        }

        return contents;
    }

    bool write (const juce::File& file, const juce::StringPairArray& values)
    {
        if (file == juce::File())
            return false;

        juce::XmlElement doc ("PROPERTIES");

        for (int i = 0; i < values.size(); ++i)
        {
            auto* entry = doc.createNewChildElement ("VALUE");
            // Keys and values share one index.
            entry->setAttribute ("name", values.getAllKeys()[i]);

            const auto& value = values.getAllValues()[i];
            if (auto valueXml = asXml (value))
                entry->addChildElement (valueXml.release());
            else
                entry->setAttribute ("val", value);
        }

        juce::MemoryOutputStream text;
        doc.writeTo (text);

        // && stops the write when the folder cannot be made.
        return file.getParentDirectory().createDirectory().wasOk()
            && PresetFiles::replaceFileContent (file, text.getMemoryBlock());
    }
}
