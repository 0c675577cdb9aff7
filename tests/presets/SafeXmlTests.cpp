// The XML reader for text from disk: what it accepts, what it refuses, and that it always ends.

#include "presets/SafeXml.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
    // Joins piece to itself times times; a count of zero or less gives an empty string.
    std::string repeated (const std::string& piece, int times)
    {
        std::string s;
        while (times-- > 0)
            s += piece;
        return s;
    }

    // Gives a well-formed document depth elements deep; for example, nested (2) is
    // "<a><a></a></a>".
    std::string nested (int depth)
    {
        return repeated ("<a>", depth) + repeated ("</a>", depth);
    }
}

TEST (SafeXml, ReadsElementsAndAttributesAndDropsEverythingElse)
{
    // The byte-order mark, declaration, comment, processing instruction, text and CDATA section
    // are all dropped. Only the root and its one PARAM child remain, and "&amp;" and "&#x263A;"
    // are decoded in the attribute.
    const auto xml = SafeXml::parse (juce::String (
        "\xef\xbb\xbf<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<!-- note -->\r\n"
        "<Lumidor name=\"a &amp; b &#x263A;\"><?pi inside?>text<PARAM id=\"knob6\" value=\"1.5\"/>"
        "<![CDATA[<x>]]></Lumidor>\r\n"));

    ASSERT_NE (xml, nullptr);
    EXPECT_EQ (xml->getTagName(), "Lumidor");
    EXPECT_EQ (xml->getStringAttribute ("name"), juce::String::fromUTF8 ("a & b \xe2\x98\xba"));
    ASSERT_EQ (xml->getNumChildElements(), 1);
    EXPECT_EQ (xml->getChildElement (0)->getTagName(), "PARAM");
    EXPECT_EQ (xml->getChildElement (0)->getStringAttribute ("value"), "1.5");
}

TEST (SafeXml, RefusesWhatIsNotAWellFormedDocumentOfPlainNames)
{
    // The limits are checked on both sides: exactly maxNesting is accepted and one level more is
    // refused. The very deep rows, closed and unclosed, show that parsing ends with a refusal. The
    // last row's attribute alone is maxTextBytes long, so its markup takes the text past the
    // limit.
    const struct { const char* what; std::string text; bool accepted; } rows[] = {
        { "nesting at the limit",         nested (SafeXml::maxNesting), true },
        { "one level deeper",             nested (SafeXml::maxNesting + 1), false },
        { "very deep, closed",            nested (100000), false },
        { "very deep, unclosed",          repeated ("<a>", 300000), false },
        { "truncated",                    "<Lumidor><PARAM id=\"knob2\"", false },
        { "unclosed element",             "<Lumidor><PARAM/>", false },
        { "a DTD",                        "<!DOCTYPE r [<!ENTITY a \"&a;&a;\">]><r>&a;</r>", false },
        { "an XML declaration inside",    "<r><?xml version=\"1.0\"?></r>", false },
        { "no element at all",            "<?xml version=\"1.0\"?>", false },
        { "empty",                        "", false },
        { "a name the framework refuses", "<r 1a=\"x\"/>", false },
        { "longer than the limit",        "<r a=\"" + std::string (SafeXml::maxTextBytes, 'x') + "\"/>", false },
    };

    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.what);
        // The size is passed with the pointer, so the empty row is read as zero bytes.
        EXPECT_EQ (SafeXml::parse (row.text.data(), row.text.size()) != nullptr, row.accepted);
    }
}
