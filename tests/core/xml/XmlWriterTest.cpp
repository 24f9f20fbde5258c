/*
 * Checks XmlWriter against two references: JUCE's own writer for the exact layout of plain
 * documents, and UntrustedXml for reading back what was written. The round trip also bounds the
 * size of single-line output by the size of the source document. A last test builds an element in
 * memory, since the characters it needs cannot come from a parsed document.
 */
#include "core/xml/UntrustedXml.h"
#include "core/xml/XmlWriter.h"

#include <gtest/gtest.h>

TEST (XmlWriter, PlainDocumentsAreLaidOutAsJucesWriterLaysThemOut)
{
    // Files written before keep their form byte for byte where nothing needs escaping.
    const char* const documents[] = {
        "<a/>",
        R"(<Preset name="Hall" author="Ann" desc="A long description, long enough to wrap the line of attributes" tags="Big|Dark"><Parameters><param name="FX" value="50"/><param name="Mode" value="Off"/></Parameters><ExtraData><Preset name="Room"/></ExtraData></Preset>)",
        "<a>text<b x='1'/>more<c/></a>",
    };

    // Line ending and wrap length are set explicitly, so the expected bytes do not hang on JUCE's
    // defaults. The long attribute list in the second document is there to reach the wrap at 60.
    juce::XmlElement::TextFormat fileFormat;
    fileFormat.newLineChars = "\r\n";
    fileFormat.lineWrapLength = 60;

    for (const auto* document : documents)
    {
        const auto element = juce::parseXML (document);
        ASSERT_NE (element, nullptr) << document;
        EXPECT_EQ (XmlWriter::document (*element), element->toString (fileFormat)) << document;
        EXPECT_EQ (XmlWriter::singleLineDocument (*element), element->toString (juce::XmlElement::TextFormat().singleLine())) << document;
    }
}

TEST (XmlWriter, WhatItWritesReadsBackAsItWasAndIsNoLargerThanTheDocumentItWasReadFrom)
{
    const auto many = [] (const juce::String& text, int count) { return juce::String::repeatedString (text, count); };
    const auto character = [] (juce::juce_wchar c) { return juce::String::charToString (c); };

    // The quote cases leave little room for waste. Three thousand double quotes fit in 3000 bytes
    // inside single quotes, but would need at least 15000 if each were escaped. In the fifth
    // document each repeat is 7 bytes; delimiting with double quotes would make it 11, so the
    // writer has to pick the delimiter that costs less. Characters such as 0xe000 take 3 bytes raw
    // and 8 as a numeric reference, so they must be written raw.
    const juce::String documents[] = {
        "<a v='" + many ("\"", 3000) + "'/>",
        "<a v=\"" + many ("'", 3000) + "\"/>",
        "<a v=\"" + many ("&#34;'", 1000) + "\"/>",
        "<a v='" + many ("&#39;\"", 1000) + "'/>",
        "<a v='" + many ("&#39;\"\"", 1000) + "'/>",
        "<a v=\"" + many (character (0xe000), 3000) + "\"/>",
        "<a v=\"" + many (character (0x4e2d) + character (0x1f600) + character (0xe9), 1000) + "\"/>",
        "<a v=\"" + many ("&lt;>&amp;>", 1000) + "\"/>",
        "<a v=\"" + many ("&#9;&#xA;&#xD;", 1000) + "\"/>",
        "<a>" + many ("]]&gt;&#xD;\"'" + character (0xfffd), 1000) + "</a>",
        "<a>" + many ("<b v=\"x\"/>", 1000) + "</a>",
    };

    for (const auto& document : documents)
    {
        const auto read = UntrustedXml::parse (document);
        ASSERT_NE (read.element, nullptr) << document.substring (0, 80) << ": " << read.error;

        // The laid-out form must round-trip too, so its added line breaks and indentation may not
        // come back as text children.
        for (const bool singleLine : { true, false })
        {
            const auto written = singleLine ? XmlWriter::singleLineDocument (*read.element) : XmlWriter::document (*read.element);
            const auto readBack = UntrustedXml::parse (written);
            ASSERT_NE (readBack.element, nullptr) << written.substring (0, 200) << ": " << readBack.error;
            EXPECT_TRUE (readBack.element->isEquivalentTo (read.element.get(), false)) << written.substring (0, 200);
            if (singleLine) // the declaration is the writer's only addition
            {
                // The 39 bytes cover a declaration of 38 characters, giving version 1.0 and
                // encoding UTF-8, plus one separator.
                EXPECT_LE (written.getNumBytesAsUTF8(), document.getNumBytesAsUTF8() + 39) << written.substring (0, 200);
            }
        }
    }
}

TEST (XmlWriter, CharactersXmlCannotHoldAreWrittenAsTheReplacementCharacter)
{
    // No document read holds one, but a text the program makes itself might.
    juce::XmlElement element ("a");
    // The closing 0 ends the UTF-32 string. The y after the two forbidden characters shows that
    // writing carries on past them.
    const juce::juce_wchar text[] = { 'x', 0x1, 0xfffe, 'y', 0 };
    element.setAttribute ("v", juce::String (juce::CharPointer_UTF32 (text)));
    element.addTextElement (juce::String (juce::CharPointer_UTF32 (text)));

    // UntrustedXml refuses control characters, raw or as references, so a successful parse already
    // proves that 0x1 was not passed through.
    const auto read = UntrustedXml::parse (XmlWriter::singleLineDocument (element));
    ASSERT_NE (read.element, nullptr) << read.error;
    // Each forbidden character becomes one replacement character, so the four-character length is
    // kept in both the attribute and the text.
    const auto replaced = juce::String ("x") + juce::String::charToString (0xfffd) + juce::String::charToString (0xfffd) + "y";
    EXPECT_EQ (read.element->getStringAttribute ("v"), replaced);
    EXPECT_EQ (read.element->getAllSubText(), replaced);
}
