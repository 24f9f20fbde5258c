#include "core/xml/UntrustedXml.h"

#include "core/xml/RegularFileRead.h"

#include <pugixml.hpp>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

namespace
{
// XmlElement keeps its attributes in a list that setAttribute walks to the end, so adding n of
// them costs n * n / 2 steps; no document of ours comes near this, and it keeps a crafted one fast.
constexpr int maxAttributesPerElement = 256;

/** Offset of the first byte that does not belong to a well-formed UTF-8 sequence (overlong forms,
    surrogates and values above U+10FFFF included), or numBytes when all are well-formed. */
size_t findInvalidUtf8 (const unsigned char* bytes, size_t numBytes)
{
    size_t i = 0;

    while (i < numBytes)
    {
        // Documents are mostly ASCII: step over eight such bytes at a time.
        while (numBytes - i >= sizeof (std::uint64_t))
        {
            std::uint64_t word;
            std::memcpy (&word, bytes + i, sizeof (word));

            if ((word & 0x8080808080808080ull) != 0)
                break;

            i += sizeof (word);
        }

        if (i == numBytes)
            break;

        const auto lead = bytes[i];

        if (lead < 0x80)
        {
            ++i;
            continue;
        }

        size_t length = 0;
        unsigned char low = 0x80, high = 0xbf; // allowed range of the second byte

        if (lead >= 0xc2 && lead <= 0xdf)       length = 2;
        else if (lead == 0xe0)                  { length = 3; low = 0xa0; }
        else if (lead >= 0xe1 && lead <= 0xec)  length = 3;
        else if (lead == 0xed)                  { length = 3; high = 0x9f; }
        else if (lead >= 0xee && lead <= 0xef)  length = 3;
        else if (lead == 0xf0)                  { length = 4; low = 0x90; }
        else if (lead >= 0xf1 && lead <= 0xf3)  length = 4;
        else if (lead == 0xf4)                  { length = 4; high = 0x8f; }
        else                                    return i;

        if (numBytes - i < length || bytes[i + 1] < low || bytes[i + 1] > high)
            return i;

        for (size_t k = 2; k < length; ++k)
            if ((bytes[i + k] & 0xc0) != 0x80)
                return i;

        i += length;
    }

    return numBytes;
}

/** Where a document breaks the rules of XML in a way the parser itself lets through (it reads
    unknown entities and repeated attributes as they are): the sentence saying so, or empty. */
using Fault = juce::String;

/** Control characters other than tab, line feed and carriage return may not appear in XML, not
    even as references. */
bool isAllowedCharacter (juce::juce_wchar c)
{
    return c == 0x9 || c == 0xa || c == 0xd || (c >= 0x20 && c <= 0xd7ff) || (c >= 0xe000 && c <= 0xfffd)
        || (c >= 0x10000 && c <= 0x10ffff);
}

/** Offset of the first raw control character XML does not allow, or numBytes. The bytes are
    valid UTF-8, so no byte below 0x20 is part of a longer sequence. */
size_t findControlCharacter (const unsigned char* bytes, size_t numBytes)
{
    const auto isControl = [] (unsigned char c) { return c < 0x20 && c != '\t' && c != '\n' && c != '\r'; };
    size_t i = 0;

    // Eight bytes at a time: the expression is non-zero when one of them is below 0x20; only such
    // words (in practice, those holding a line end or a tab) are looked at byte by byte.
    for (; numBytes - i >= sizeof (std::uint64_t); i += sizeof (std::uint64_t))
    {
        std::uint64_t word;
        std::memcpy (&word, bytes + i, sizeof (word));

        if (((word - 0x2020202020202020ull) & ~word & 0x8080808080808080ull) != 0)
            for (size_t k = i; k < i + sizeof (word); ++k)
                if (isControl (bytes[k]))
                    return k;
    }

    for (; i < numBytes; ++i)
        if (isControl (bytes[i]))
            return i;

    return numBytes;
}

/** Why the markup is refused before it is parsed, or empty. The parser has no depth limit of its
    own and would build every node of a deep document before the tree could be checked, so this
    quick pass refuses such a document, and one with a document type, before it is parsed. For a
    well-formed document the depth it counts is exact; markup it cannot follow (an unterminated
    comment or tag) ends the pass, and the checks while building the tree still hold whatever
    this pass missed. */
juce::String refuseBeforeParsing (const char* text, size_t numBytes, int maxDepth)
{
    const auto* end = text + numBytes;
    const auto startsWith = [end] (const char* p, std::string_view prefix) {
        return (size_t) (end - p) >= prefix.size() && std::memcmp (p, prefix.data(), prefix.size()) == 0;
    };
    const auto skipPast = [end] (const char* p, std::string_view terminator) -> const char* {
        for (; (size_t) (end - p) >= terminator.size(); ++p)
            if (std::memcmp (p, terminator.data(), terminator.size()) == 0)
                return p + terminator.size();
        return nullptr;
    };

    int depth = 0;

    for (const auto* p = text; p != nullptr && p < end;)
    {
        p = static_cast<const char*> (std::memchr (p, '<', (size_t) (end - p)));

        if (p == nullptr)
            return {};

        if (startsWith (p, "<!--"))            p = skipPast (p + 4, "-->");
        else if (startsWith (p, "<![CDATA["))  p = skipPast (p + 9, "]]>");
        else if (startsWith (p, "<?"))         p = skipPast (p + 2, "?>");
        else if (startsWith (p, "<!DOCTYPE"))  return "Document type declarations are not accepted.";
        else if (startsWith (p, "</"))
        {
            --depth;
            p = skipPast (p + 2, ">");
        }
        else
        {
            // A start tag ends at the first '>' outside its quoted attribute values.
            char quote = 0;

            for (++p; p < end && (quote != 0 || *p != '>'); ++p)
                if (quote != 0 ? *p == quote : (*p == '"' || *p == '\''))
                    quote = quote != 0 ? 0 : *p;

            if (p == end)
                return {};

            if (p[-1] != '/' && ++depth > maxDepth)
                return "Elements are nested deeper than " + juce::String (maxDepth) + " levels.";

            ++p;
        }
    }

    return {};
}

/** Turns the parser's tree into XmlElements without recursion. Each open element collects its
    children in a vector and takes them when it closes, because XmlElement::addChildElement walks
    the whole child list on every call. */
class TreeBuilder
{
public:
    explicit TreeBuilder (int depthLimit) : maxDepth (depthLimit) {}

    /** The element read from root, or null with the reason in refusal. */
    std::unique_ptr<juce::XmlElement> build (pugi::xml_node root)
    {
        auto rootElement = startElement (root);

        if (rootElement == nullptr)
            return {};

        open.push_back ({ root.first_child(), std::move (rootElement), {}, {} });

        while (! open.empty())
        {
            auto& top = open.back();

            if (top.next == nullptr)
            {
                if (! flushText (top))
                    return {};

                auto closing = std::move (open.back());
                open.pop_back();

                for (auto child = closing.children.rbegin(); child != closing.children.rend(); ++child)
                    closing.element->prependChildElement (child->release());

                if (open.empty())
                    return std::move (closing.element);

                open.back().children.push_back (std::move (closing.element));
                continue;
            }

            const auto node = top.next;
            top.next = node.next_sibling();

            const auto type = node.type();

            if (type == pugi::node_pcdata)
            {
                top.text.append (node.value());
            }
            else if (type == pugi::node_comment)
            {
                // a comment does not split the text around it
            }
            else if (type == pugi::node_cdata)
            {
                // each section is a text element of its own, even an empty one
                if (! flushText (top))
                    return {};

                top.children.emplace_back (juce::XmlElement::createTextElement (textOf (node.value())));
            }
            else if (type == pugi::node_element)
            {
                if (! flushText (top))
                    return {};

                if ((int) open.size() >= maxDepth)
                    return refuse ("Elements are nested deeper than " + juce::String (maxDepth) + " levels");

                auto element = startElement (node);

                if (element == nullptr)
                    return {};

                open.push_back ({ node.first_child(), std::move (element), {}, {} }); // top is stale now
            }
            else if (! flushText (top)) // processing instructions split text, as in JUCE's reader
            {
                return {};
            }
        }

        return {};
    }

    juce::String refusal;

private:
    struct OpenElement
    {
        pugi::xml_node next;
        std::unique_ptr<juce::XmlElement> element;
        std::vector<std::unique_ptr<juce::XmlElement>> children;
        std::string text; // decoded later: the parser leaves references for us to check
    };

    const int maxDepth;
    std::vector<OpenElement> open;
    std::vector<std::pair<std::string, juce::Identifier>> names;
    juce::Identifier uncachedName;
    std::string decoded;

    std::nullptr_t refuse (const juce::String& why)
    {
        if (refusal.isEmpty())
            refusal = why;

        return nullptr;
    }

    bool failed (const juce::String& why)
    {
        refuse (why);
        return false;
    }

    // A document uses a handful of tag and attribute names over and over; looking each up here is
    // much cheaper than in JUCE's global pool of names, which locks. Comparing the first byte
    // before calling strcmp makes a miss nearly free.
    const juce::Identifier& nameOf (const char* name)
    {
        for (const auto& [known, identifier] : names)
            if (known[0] == name[0] && std::strcmp (known.c_str(), name) == 0)
                return identifier;

        if (names.size() < 128)
            return names.emplace_back (name, juce::Identifier (name)).second;

        uncachedName = juce::Identifier (name);
        return uncachedName;
    }

    // The whole document was checked to be valid UTF-8 before parsing, so texts are taken as
    // they are, without JUCE decoding them character by character a second time.
    static juce::String textOf (const char* utf8, size_t numBytes)
    {
        return juce::String (juce::CharPointer_UTF8 (utf8), juce::CharPointer_UTF8 (utf8 + numBytes));
    }

    static juce::String textOf (const char* utf8) { return textOf (utf8, std::strlen (utf8)); }

    /** Replaces the five named entities and character references; anything else after an
        ampersand is an error, as XML has no other entities without a document type. */
    bool decodeReferences (const char* text, juce::String& result)
    {
        const auto* ampersand = std::strchr (text, '&');

        if (ampersand == nullptr)
        {
            result = textOf (text);
            return true;
        }

        decoded.assign (text, (size_t) (ampersand - text));

        for (const auto* p = ampersand; *p != 0;)
        {
            if (*p != '&')
            {
                decoded.push_back (*p++);
                continue;
            }

            const auto* semicolon = std::strchr (p, ';');

            if (semicolon == nullptr)
                return failed ("The document is not well-formed XML: an ampersand starts no reference");

            const std::string_view name (p + 1, (size_t) (semicolon - p - 1));
            p = semicolon + 1;

            if (name == "amp")        decoded.push_back ('&');
            else if (name == "lt")    decoded.push_back ('<');
            else if (name == "gt")    decoded.push_back ('>');
            else if (name == "quot")  decoded.push_back ('"');
            else if (name == "apos")  decoded.push_back ('\'');
            else if (! name.empty() && name[0] == '#')
            {
                const bool hex = name.size() > 1 && name[1] == 'x';
                const auto digits = name.substr (hex ? 2 : 1);
                juce::uint32 code = 0;

                if (digits.empty() || digits.size() > 8)
                    return failed ("The document is not well-formed XML: a character reference is not a number");

                for (const auto digit : digits)
                {
                    const int value = hex ? juce::CharacterFunctions::getHexDigitValue ((juce::juce_wchar) digit)
                                          : (digit >= '0' && digit <= '9' ? digit - '0' : -1);

                    if (value < 0)
                        return failed ("The document is not well-formed XML: a character reference is not a number");

                    code = code * (hex ? 16u : 10u) + (juce::uint32) value;
                }

                if (! isAllowedCharacter ((juce::juce_wchar) code))
                    return failed ("The document is not well-formed XML: a reference to an invalid character");

                char bytes[4];
                const auto length = juce::CharPointer_UTF8 (bytes).getBytesRequiredFor ((juce::juce_wchar) code);
                juce::CharPointer_UTF8 writer (bytes);
                writer.write ((juce::juce_wchar) code);
                decoded.append (bytes, length);
            }
            else
            {
                return failed ("The document is not well-formed XML: undefined entity \"&"
                               + juce::String (std::string (name)) + ";\"");
            }
        }

        result = textOf (decoded.data(), decoded.size());
        return true;
    }

    std::unique_ptr<juce::XmlElement> startElement (pugi::xml_node node)
    {
        auto element = std::make_unique<juce::XmlElement> (nameOf (node.name()));
        int count = 0;

        for (auto attribute = node.first_attribute(); attribute != nullptr; attribute = attribute.next_attribute())
        {
            if (++count > maxAttributesPerElement)
                return refuse ("An element has more than " + juce::String (maxAttributesPerElement) + " attributes");

            juce::String value;

            if (! decodeReferences (attribute.value(), value))
                return {};

            element->setAttribute (nameOf (attribute.name()), value);
        }

        // setAttribute replaces an attribute of the same name, so a repeated one shows in the count.
        if (element->getNumAttributes() != count)
            return refuse ("The document is not well-formed XML: an attribute is repeated");

        return element;
    }

    // Text between two pieces of markup becomes one text element unless it is all whitespace.
    bool flushText (OpenElement& target)
    {
        if (target.text.empty())
            return true;

        // Most text between elements is indentation: judge plain ASCII white space without
        // making a string of it.
        const auto isAsciiSpace = [] (char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };

        if (std::all_of (target.text.begin(), target.text.end(), isAsciiSpace))
        {
            target.text.clear();
            return true;
        }

        juce::String content;
        const bool ok = decodeReferences (target.text.c_str(), content);
        target.text.clear();

        if (! ok)
            return false;

        if (content.containsNonWhitespaceChars())
            target.children.emplace_back (juce::XmlElement::createTextElement (content));

        return true;
    }
};

UntrustedXmlResult refused (const juce::String& why)
{
    return { nullptr, why };
}

juce::String describeSize (size_t numBytes)
{
    return juce::String ((juce::int64) numBytes) + " bytes";
}

/** "line L, column C" of a byte offset, counted only when a document is refused. */
juce::String describePosition (const unsigned char* bytes, size_t numBytes, size_t offset)
{
    offset = std::min (offset, numBytes);
    int line = 1;
    size_t lineStart = 0;

    for (size_t i = 0; i < offset; ++i)
        if (bytes[i] == '\n')
        {
            ++line;
            lineStart = i + 1;
        }

    return "line " + juce::String (line) + ", column " + juce::String ((juce::int64) (offset - lineStart + 1));
}

juce::String describeParseStatus (pugi::xml_parse_status status)
{
    const std::pair<pugi::xml_parse_status, const char*> descriptions[] = {
        { pugi::status_no_document_element,  "no element found" },
        { pugi::status_end_element_mismatch, "mismatched or missing end tag" },
        { pugi::status_bad_attribute,        "malformed attribute" },
        { pugi::status_bad_start_element,    "malformed tag" },
        { pugi::status_bad_end_element,      "malformed tag" },
        { pugi::status_unrecognized_tag,     "unrecognised markup" },
        { pugi::status_bad_comment,          "malformed comment" },
        { pugi::status_bad_cdata,            "malformed CDATA section" },
        { pugi::status_bad_pi,               "malformed processing instruction" },
        { pugi::status_bad_pcdata,           "malformed text" },
        { pugi::status_bad_doctype,          "malformed document type" },
    };

    for (const auto& [known, description] : descriptions)
        if (known == status)
            return description;

    return "cannot be read";
}
} // namespace

namespace UntrustedXml
{
    UntrustedXmlResult parse (const void* utf8, size_t numBytes, size_t maxBytes, int maxDepth)
    {
        if (numBytes > maxBytes)
            return refused ("The document is larger than " + describeSize (maxBytes) + ".");

        auto* bytes = static_cast<const unsigned char*> (utf8);

        if (bytes == nullptr)
            numBytes = 0;

        // As text, the document ends at its first zero byte (a state chunk ends with one).
        if (numBytes > 0)
            if (auto* zero = std::memchr (bytes, 0, numBytes))
                numBytes = (size_t) (static_cast<const unsigned char*> (zero) - bytes);

        if (numBytes >= 3 && bytes[0] == 0xef && bytes[1] == 0xbb && bytes[2] == 0xbf)
        {
            bytes += 3;
            numBytes -= 3;
        }

        // JUCE's reader allows white space before the XML declaration, so this reader does too.
        while (numBytes > 0 && (*bytes == ' ' || *bytes == '\t' || *bytes == '\r' || *bytes == '\n'))
        {
            ++bytes;
            --numBytes;
        }

        if (numBytes == 0)
            return refused ("The document is empty.");

        if (const auto invalid = findInvalidUtf8 (bytes, numBytes); invalid != numBytes)
            return refused ("The document is not valid UTF-8 (byte " + juce::String ((juce::int64) invalid) + ").");

        if (maxDepth < 1)
            return refused ("The document cannot be read with these limits.");

        if (const auto control = findControlCharacter (bytes, numBytes); control != numBytes)
            return refused ("The document is not well-formed XML: a control character ("
                            + describePosition (bytes, numBytes, control) + ").");

        // The parser keeps every node, comment and processing instruction so that text is split
        // and joined as JUCE's reader does it; references are decoded while building, where an
        // unknown one is refused. A document type is kept only to be refused: it is the one way
        // to declare entities, so entity expansion attacks never start. The parser does not
        // recurse, whatever the nesting.
        constexpr auto options = pugi::parse_cdata | pugi::parse_comments | pugi::parse_pi | pugi::parse_doctype
                               | pugi::parse_ws_pcdata | pugi::parse_eol | pugi::parse_wconv_attribute;

        if (auto why = refuseBeforeParsing (reinterpret_cast<const char*> (bytes), numBytes, maxDepth); why.isNotEmpty())
            return refused (why);

        pugi::xml_document document;
        const auto result = document.load_buffer (bytes, numBytes, options, pugi::encoding_utf8);

        for (auto node = document.first_child(); node != nullptr; node = node.next_sibling())
            if (node.type() == pugi::node_doctype)
                return refused ("Document type declarations are not accepted.");

        auto root = document.document_element();

        if (! result)
        {
            if (result.status == pugi::status_out_of_memory)
                return refused ("Out of memory reading the document.");

            return refused ("The document is not well-formed XML: " + describeParseStatus (result.status)
                            + " (" + describePosition (bytes, numBytes, (size_t) std::max<ptrdiff_t> (0, result.offset)) + ").");
        }

        if (root == nullptr)
            return refused ("The document is not well-formed XML: no element found.");

        TreeBuilder builder (maxDepth);
        auto element = builder.build (root);

        if (element == nullptr)
            return refused (builder.refusal + ".");

        return { std::move (element), {} };
    }

    UntrustedXmlResult parse (const juce::String& text, size_t maxBytes, int maxDepth)
    {
        // A string holds no zero byte before its end, and strlen is far quicker than counting
        // the bytes character by character.
        const auto* utf8 = text.toRawUTF8();
        return parse (utf8, std::strlen (utf8), maxBytes, maxDepth);
    }

    UntrustedXmlResult parseFile (const juce::File& file, size_t maxBytes, int maxDepth)
    {
        // A device or pipe in a user's folder would read for ever or block: regular files only,
        // read up to the cap.
        juce::MemoryBlock data;
        juce::String error;

        if (! readRegularFile (file, maxBytes, data, error))
            return refused (error);

        const auto* bytes = static_cast<const char*> (data.getData());

        if (data.getSize() >= 2
            && (juce::CharPointer_UTF16::isByteOrderMarkBigEndian (bytes)
                || juce::CharPointer_UTF16::isByteOrderMarkLittleEndian (bytes)))
            return parse (juce::String::createStringFromData (bytes, (int) data.getSize()), maxBytes, maxDepth);

        return parse (data.getData(), data.getSize(), maxBytes, maxDepth);
    }
}
