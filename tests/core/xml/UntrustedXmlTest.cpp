/*
 * Holds UntrustedXml to two promises: accepted text gives the same tree as juce::parseXML, and
 * refused input gives a null element plus an error that names the reason. Accepted text comes from
 * short literals and from files in the source tree, both sent through one comparison helper. The
 * later tests move the size and depth limits and feed in raw bytes, a very long run of siblings
 * and files on disk. The tests share no state, so their order does not matter.
 */
#include "core/xml/UntrustedXml.h"
#include "tests/support/TemporaryFolder.h"

#include <gtest/gtest.h>

namespace
{
juce::File sourceRoot()
{
    // The fixture path must lie two levels below the root: one ending in tests/fixtures gives the
    // folder that holds tests, and the relative folder names used further down start there.
    return juce::File (KORVALIN_TEST_FIXTURES).getParentDirectory().getParentDirectory();
}

// A failing ASSERT returns from this helper alone, so the caller's loop still goes on to its next
// document. The text in what tells which document failed.
void expectReadsAsJuceReadsIt (const juce::String& text, const juce::String& what)
{
    const auto expected = juce::parseXML (text);
    ASSERT_NE (expected, nullptr) << what;

    const auto result = UntrustedXml::parse (text);
    ASSERT_NE (result.element, nullptr) << what << ": " << result.error;
    EXPECT_TRUE (result.error.isEmpty()) << what;
    // The false makes attribute order count, so the same attributes in a different order are a
    // mismatch.
    EXPECT_TRUE (result.element->isEquivalentTo (expected.get(), false)) << what << "\n"
        << result.element->toString() << "\nexpected\n" << expected->toString();
}
} // namespace

TEST (UntrustedXml, wellFormedDocumentsReadAsJucesReaderReadsThem)
{
    const char* const documents[] = {
        "<a/>",
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<a x=\"1\" y='two'><b/><c z=\"&amp;&lt;&gt;&quot;&apos;&#65;&#x42;\"/></a>",
        "  \n<?xml version=\"1.0\"?><a/>",
        "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><a name=\"\xc3\xa9t\xc3\xa9\"/>",
        "<a>\n  <b/>\n  <c/>\n</a>",
        "<a>  some text &amp; more\r\n</a>",
        "<a>one<!-- a comment does not split text --> two<b/>three</a>",
        "<a>x<!-- c --> <!-- d -->y</a>",
        "<a>x<![CDATA[<raw> & ]]>y<![CDATA[]]><![CDATA[  ]]></a>",
        "<a><?pi data?><b/></a>",
        "<!-- before --><?pi?><a/><!-- after -->",
        "<a/>trailing text is not read",
        "<ns:a xmlns:ns=\"urn:x\" ns:b=\"1\"/>",
        "<a b=\"&#10;&#13;&#9;\">&#10;</a>",
    };

    // The literals hold UTF-8 bytes such as c3 a9, so they are wrapped as UTF-8 here;
    // juce::String's plain char constructor expects ASCII.
    for (auto* document : documents)
        expectReadsAsJuceReadsIt (juce::CharPointer_UTF8 (document), document);
}

TEST (UntrustedXml, shippedDocumentsReadAsJucesReaderReadsThem)
{
    int count = 0;

    for (const auto& folder : { "resources", "content", "tests/fixtures/xml/well-formed" })
        for (const auto& entry : juce::RangedDirectoryIterator (sourceRoot().getChildFile (folder), true, "*.xml;*.kvprs;*.kvrvrb;*.kvccmap;*.tagging;*.favorites;*.filter"))
        {
            expectReadsAsJuceReadsIt (entry.getFile().loadFileAsString(), entry.getFile().getFullPathName());
            ++count;
        }

    // Without a minimum, a wrong root or an empty folder would let the test pass having compared
    // nothing.
    EXPECT_GT (count, 40);
}

TEST (UntrustedXml, outsideInputIsRefusedWithAReason)
{
    struct Case
    {
        // A std::string carries its own length, so malformed UTF-8 reaches the parser byte for
        // byte.
        std::string bytes;
        const char* reasonContains;
    };

    const auto repeated = [] (const std::string& s, int n) {
        std::string r;
        for (int i = 0; i < n; ++i)
            r += s;
        return r;
    };

    // Each limit case goes just past its limit: 129 levels against 128, and attributes a0 to a256,
    // which make 257. Those names must differ, because a repeated name is refused for another
    // reason, as the x='1' x='2' case shows. The 40000 open tags after the broken first tag must
    // still be reported as malformed, not as too deep.
    const Case cases[] = {
        { "", "empty" },
        { " \r\n\t", "empty" },
        { "not xml", "not well-formed" },
        { "<a><b></a>", "not well-formed" },
        { "<a x=1/>", "not well-formed" },
        { "<a x='1' x='2'/>", "not well-formed" },
        { "<a>&unknown;</a>", "not well-formed" },
        { "<a x='&nbsp;'/>", "undefined entity" },
        { "<a>fish & chips</a>", "ampersand" },
        { "<a x='&#;'/>", "not a number" },
        { "<a>&#0;</a>", "invalid character" },
        { "<a>&#xD800;</a>", "invalid character" },
        { "<a>&#x110000;</a>", "invalid character" },
        { std::string ("<a>\x01</a>"), "control character" },
        { "<a>", "not well-formed" },
        { "<!-- only a comment -->", "not well-formed" },
        { "<a>\xff</a>", "UTF-8" },
        { "<a>\xc0\x80</a>", "UTF-8" },          // overlong
        { "<a>\xed\xa0\x80</a>", "UTF-8" },      // surrogate
        { "<a>\xf4\x90\x80\x80</a>", "UTF-8" },  // beyond U+10FFFF
        { "<a>\xe2\x82</a>", "UTF-8" },          // cut short
        { "<!DOCTYPE a><a/>", "Document type" },
        { "<?xml version=\"1.0\"?><!DOCTYPE lol [<!ENTITY lol \"lol\"><!ENTITY lol2 \"&lol;&lol;&lol;\">]><a>&lol2;</a>",
          "Document type" },
        { "<a'>" + repeated ("<b>", 40000), "not well-formed" },
        { repeated ("<a>", 129) + repeated ("</a>", 129), "nested deeper than 128" },
        { repeated ("<a>", 300000), "nested deeper than 128" },
        { "<a" + [&] { std::string s; for (int i = 0; i < 257; ++i) s += " a" + std::to_string (i) + "=''"; return s; }() + "/>",
          "more than 256 attributes" },
    };

    for (const auto& c : cases)
    {
        const auto result = UntrustedXml::parse (c.bytes.data(), c.bytes.size());
        // Some inputs run to 900000 bytes, so a failure message quotes the first 80 at most.
        EXPECT_EQ (result.element, nullptr) << c.bytes.substr (0, 80);
        EXPECT_TRUE (result.error.contains (c.reasonContains)) << c.bytes.substr (0, 80) << ": " << result.error;
    }
}

TEST (UntrustedXml, limitsAreTheCallersToSet)
{
    const std::string nested = "<a><b><c/></b></a>";
    // The last two arguments are the byte limit and the depth limit. This text is 18 bytes and 3
    // levels deep, the self-closing element counting as a level, so 100 and 3 accept it while a
    // depth of 2 or a size of 10 refuses it.
    EXPECT_NE (UntrustedXml::parse (nested.data(), nested.size(), 100, 3).element, nullptr);
    EXPECT_TRUE (UntrustedXml::parse (nested.data(), nested.size(), 100, 2).error.contains ("deeper than 2"));
    EXPECT_TRUE (UntrustedXml::parse (nested.data(), nested.size(), 10, 3).error.contains ("larger than 10 bytes"));

    // The deepest document the default allows is read whole.
    std::string deepest;
    for (int i = 0; i < UntrustedXml::defaultMaxDepth; ++i)
        deepest += "<a>";
    for (int i = 0; i < UntrustedXml::defaultMaxDepth; ++i)
        deepest += "</a>";
    EXPECT_NE (UntrustedXml::parse (deepest.data(), deepest.size()).element, nullptr);

    // Markup inside comments, CDATA sections and processing instructions does not nest.
    std::string opened;
    // The <= gives 129 tags, one more than the default depth, so counting them in even one of the
    // three quiet places would make the parse fail.
    for (int i = 0; i <= UntrustedXml::defaultMaxDepth; ++i)
        opened += "<b>";
    const auto quiet = "<a><!--" + opened + "--><![CDATA[" + opened + "]]><?pi " + opened + "?><c x='>' y=\"/>\"/></a>";
    const auto result = UntrustedXml::parse (quiet.data(), quiet.size());
    EXPECT_NE (result.element, nullptr) << result.error;
}

TEST (UntrustedXml, rawBytesEndAtTheFirstZeroByteAndSkipAByteOrderMark)
{
    const char chunk[] = "\xef\xbb\xbf<a x=\"1\"/>\0<garbage";
    // sizeof takes in the bytes after the embedded zero, so the parser itself has to stop there. A
    // length from strlen would end at that zero and never offer it the garbage.
    const auto result = UntrustedXml::parse (chunk, sizeof (chunk));
    ASSERT_NE (result.element, nullptr) << result.error;
    EXPECT_EQ (result.element->getIntAttribute ("x"), 1);
}

TEST (UntrustedXml, manySiblingsReadInLinearTime)
{
    // Each round adds an element and a text node, so 200000 rounds give 400000 children and the
    // last, at index 399999, is text. A reader that walked the sibling list for each append would
    // take about 80 billion steps, which would show as a stalled test.
    std::string text = "<a>";
    for (int i = 0; i < 200000; ++i)
        text += "<b/>x";
    text += "</a>";

    const auto result = UntrustedXml::parse (text.data(), text.size());
    ASSERT_NE (result.element, nullptr);
    EXPECT_EQ (result.element->getNumChildElements(), 400000);
    EXPECT_TRUE (result.element->getChildElement (399999)->isTextElement());
}

TEST (UntrustedXml, filesAreReadWithTheirLimits)
{
    TemporaryFolder temp;
    const auto file = temp.folder.getChildFile ("doc.xml");

    EXPECT_TRUE (UntrustedXml::parseFile (file).error.contains ("does not exist"));

    ASSERT_TRUE (file.replaceWithText ("<a><b/></a>"));
    EXPECT_NE (UntrustedXml::parseFile (file).element, nullptr);
    // The document on disk is 11 bytes, so a limit of 5 refuses the same file that was just read
    // under the default.
    EXPECT_TRUE (UntrustedXml::parseFile (file, 5).error.contains ("larger than 5 bytes"));

    // A file saved as UTF-16 reads as JUCE's reader reads it.
    ASSERT_TRUE (file.replaceWithText ("<a name=\"x\"/>", true, true));
    const auto utf16 = UntrustedXml::parseFile (file);
    ASSERT_NE (utf16.element, nullptr) << utf16.error;
    EXPECT_EQ (utf16.element->getStringAttribute ("name"), "x");
}
