#include "SafeXml.h"

#include <pugixml.hpp>

#include <vector>

namespace SafeXml
{
    namespace
    {
        juce::String fromUtf8 (const pugi::char_t* text)
        {
            return juce::String::fromUTF8 (text);
        }

        /** pugixml is lenient about names; the framework's element class takes only XML names. */
        bool isName (const pugi::char_t* text)
        {
            return juce::XmlElement::isValidXmlName (fromUtf8 (text));
        }

        /** Copies the element tree without recursion (the depth is bounded anyway, but the walk
            must not depend on that). */
        std::unique_ptr<juce::XmlElement> convert (const pugi::xml_node& root)
        {
            if (! isName (root.name()))
                return nullptr;

            auto result = std::make_unique<juce::XmlElement> (fromUtf8 (root.name()));

            struct Pending { pugi::xml_node source; juce::XmlElement* target; int depth; };
            std::vector<Pending> pending { { root, result.get(), 1 } };

            while (! pending.empty())
            {
                const auto item = pending.back();
                pending.pop_back();

                for (auto attribute = item.source.first_attribute(); attribute; attribute = attribute.next_attribute())
                {
                    if (! isName (attribute.name()))
                        return nullptr;

                    item.target->setAttribute (fromUtf8 (attribute.name()), fromUtf8 (attribute.value()));
                }

                for (auto child = item.source.first_child(); child; child = child.next_sibling())
                {
                    if (child.type() != pugi::node_element)
                        continue;

                    if (item.depth + 1 > maxNesting || ! isName (child.name()))
                        return nullptr;

                    auto* element = new juce::XmlElement (fromUtf8 (child.name()));
                    item.target->addChildElement (element);
                    pending.push_back ({ child, element, item.depth + 1 });
                }
            }

            return result;
        }
    }

    std::unique_ptr<juce::XmlElement> parse (const void* utf8, size_t numBytes)
    {
        if (utf8 == nullptr || numBytes == 0 || numBytes > maxTextBytes)
            return nullptr;

        // No escapes beyond the predefined entities and character references (an unknown entity
        // stays as written). The DOCTYPE is kept as a node only so that a document that has one can
        // be refused; reading declarations makes an XML declaration anywhere but at the start an
        // error, as the standard says (a damaged preset with one inside its element hung the
        // framework's parser).
        constexpr unsigned int options = pugi::parse_default | pugi::parse_doctype | pugi::parse_declaration;

        pugi::xml_document document;
        const auto result = document.load_buffer (utf8, numBytes, options, pugi::encoding_utf8);

        if (! result)
            return nullptr;

        pugi::xml_node root;

        for (auto node = document.first_child(); node; node = node.next_sibling())
        {
            if (node.type() == pugi::node_doctype)
                return nullptr;

            if (node.type() == pugi::node_element && ! root)
                root = node;
        }

        if (! root)
            return nullptr;

        return convert (root);
    }

    std::unique_ptr<juce::XmlElement> parse (const juce::String& text)
    {
        return parse (text.toRawUTF8(), text.getNumBytesAsUTF8());
    }
}
