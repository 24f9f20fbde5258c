#include "core/xml/UntrustedXml.h"

#include <expat.h>

#include <algorithm>
#include <cstring>
#include <string>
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

/** Builds the element tree from expat's callbacks without recursion. Each open element collects
    its children in a vector and takes them when it closes, because XmlElement::addChildElement
    walks the whole child list on every call. */
class TreeBuilder
{
public:
    TreeBuilder (XML_Parser p, int depthLimit) : parser (p), maxDepth (depthLimit)
    {
        XML_SetUserData (parser, this);
        XML_SetElementHandler (parser, startElement, endElement);
        XML_SetCharacterDataHandler (parser, characterData);
        XML_SetCdataSectionHandler (parser, startCdata, endCdata);
        XML_SetProcessingInstructionHandler (parser, processingInstruction);
        XML_SetStartDoctypeDeclHandler (parser, startDoctype);
        XML_SetEntityDeclHandler (parser, entityDeclaration);
    }

    std::unique_ptr<juce::XmlElement> root;
    juce::String refusal;
    bool rootClosed = false;

private:
    struct OpenElement
    {
        std::unique_ptr<juce::XmlElement> element;
        std::vector<std::unique_ptr<juce::XmlElement>> children;
    };

    XML_Parser parser;
    const int maxDepth;
    std::vector<OpenElement> open;
    std::string text;
    bool stopped = false; // expat may still call a handler or two after being stopped
    std::vector<std::pair<std::string, juce::Identifier>> names;

    // A document uses a handful of tag and attribute names over and over; looking each up here is
    // much cheaper than in JUCE's global pool of names, which locks.
    juce::Identifier nameOf (const char* name)
    {
        for (const auto& [known, identifier] : names)
            if (known == name)
                return identifier;

        juce::Identifier identifier (name);

        if (names.size() < 128)
            names.emplace_back (name, identifier);

        return identifier;
    }

    static TreeBuilder& self (void* userData) { return *static_cast<TreeBuilder*> (userData); }

    void refuse (const juce::String& why)
    {
        if (refusal.isEmpty())
            refusal = why + " (line " + juce::String ((juce::int64) XML_GetCurrentLineNumber (parser)) + ")";

        stop();
    }

    void stop()
    {
        if (! stopped)
            XML_StopParser (parser, XML_FALSE);

        stopped = true;
    }

    void addChild (std::unique_ptr<juce::XmlElement> child)
    {
        if (! open.empty())
            open.back().children.push_back (std::move (child));
    }

    // Text between two pieces of markup becomes one text element unless it is all whitespace;
    // comments do not split it, as they do not in JUCE's reader.
    void flushText()
    {
        if (text.empty())
            return;

        // Most text between elements is indentation: judge plain ASCII white space without
        // making a string of it.
        const auto isAsciiSpace = [] (char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };

        if (std::all_of (text.begin(), text.end(), isAsciiSpace))
        {
            text.clear();
            return;
        }

        auto content = juce::String::fromUTF8 (text.data(), (int) text.size());
        text.clear();

        if (content.containsNonWhitespaceChars())
            addChild (std::unique_ptr<juce::XmlElement> (juce::XmlElement::createTextElement (content)));
    }

    static void XMLCALL startElement (void* userData, const XML_Char* name, const XML_Char** attributes)
    {
        auto& b = self (userData);

        if (b.stopped)
            return;

        b.flushText();

        if ((int) b.open.size() >= b.maxDepth)
            return b.refuse ("Elements are nested deeper than " + juce::String (b.maxDepth) + " levels");

        auto element = std::make_unique<juce::XmlElement> (b.nameOf (name));

        for (int i = 0; attributes[i] != nullptr; i += 2)
        {
            if (i / 2 >= maxAttributesPerElement)
                return b.refuse ("An element has more than " + juce::String (maxAttributesPerElement) + " attributes");

            element->setAttribute (b.nameOf (attributes[i]), juce::String::fromUTF8 (attributes[i + 1]));
        }

        b.open.push_back ({ std::move (element), {} });
    }

    static void XMLCALL endElement (void* userData, const XML_Char*)
    {
        auto& b = self (userData);

        if (b.stopped || b.open.empty())
            return;

        b.flushText();

        auto closing = std::move (b.open.back());
        b.open.pop_back();

        for (auto child = closing.children.rbegin(); child != closing.children.rend(); ++child)
            closing.element->prependChildElement (child->release());

        if (! b.open.empty())
            return b.addChild (std::move (closing.element));

        // Whatever follows the root element is not read, as JUCE's reader does not read it.
        b.root = std::move (closing.element);
        b.rootClosed = true;
        b.stop();
    }

    static void XMLCALL characterData (void* userData, const XML_Char* s, int length)
    {
        self (userData).text.append (s, (size_t) length);
    }

    static void XMLCALL startCdata (void* userData)
    {
        auto& b = self (userData);

        if (! b.stopped)
            b.flushText();
    }

    // Each CDATA section is a text element of its own, even an empty one.
    static void XMLCALL endCdata (void* userData)
    {
        auto& b = self (userData);

        if (b.stopped)
            return;

        b.addChild (std::unique_ptr<juce::XmlElement> (
            juce::XmlElement::createTextElement (juce::String::fromUTF8 (b.text.data(), (int) b.text.size()))));
        b.text.clear();
    }

    static void XMLCALL processingInstruction (void* userData, const XML_Char*, const XML_Char*)
    {
        if (! self (userData).stopped)
            self (userData).flushText();
    }

    static void XMLCALL startDoctype (void* userData, const XML_Char*, const XML_Char*, const XML_Char*, int)
    {
        self (userData).refuse ("Document type declarations are not accepted");
    }

    static void XMLCALL entityDeclaration (void* userData, const XML_Char*, int, const XML_Char*, int,
                                           const XML_Char*, const XML_Char*, const XML_Char*, const XML_Char*)
    {
        self (userData).refuse ("Entity declarations are not accepted");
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

        // JUCE's reader allows white space before the XML declaration; expat would not.
        while (numBytes > 0 && (*bytes == ' ' || *bytes == '\t' || *bytes == '\r' || *bytes == '\n'))
        {
            ++bytes;
            --numBytes;
        }

        if (numBytes == 0)
            return refused ("The document is empty.");

        if (const auto invalid = findInvalidUtf8 (bytes, numBytes); invalid != numBytes)
            return refused ("The document is not valid UTF-8 (byte " + juce::String ((juce::int64) invalid) + ").");

        if (maxDepth < 1 || numBytes > (size_t) std::numeric_limits<int>::max())
            return refused ("The document cannot be read with these limits.");

        // The encoding given here overrides any other the document declares: it is UTF-8.
        std::unique_ptr<std::remove_pointer_t<XML_Parser>, decltype (&XML_ParserFree)>
            parser (XML_ParserCreate ("UTF-8"), &XML_ParserFree);

        if (parser == nullptr)
            return refused ("Out of memory reading the document.");

        XML_SetParamEntityParsing (parser.get(), XML_PARAM_ENTITY_PARSING_NEVER);
        TreeBuilder builder (parser.get(), maxDepth);

        const auto status = XML_Parse (parser.get(), reinterpret_cast<const char*> (bytes), (int) numBytes, XML_TRUE);

        if (builder.refusal.isNotEmpty())
            return refused (builder.refusal + ".");

        if (builder.rootClosed && builder.root != nullptr)
            return { std::move (builder.root), {} };

        if (status == XML_STATUS_OK)
            return refused ("The document has no root element.");

        const auto code = XML_GetErrorCode (parser.get());
        return refused ("The document is not well-formed XML: " + juce::String (XML_ErrorString (code))
                        + " (line " + juce::String ((juce::int64) XML_GetCurrentLineNumber (parser.get()))
                        + ", column " + juce::String ((juce::int64) XML_GetCurrentColumnNumber (parser.get())) + ").");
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
        if (! file.existsAsFile())
            return refused ("The file " + file.getFullPathName().quoted() + " does not exist.");

        if (file.getSize() > (juce::int64) maxBytes)
            return refused ("The file " + file.getFullPathName().quoted() + " is larger than "
                            + describeSize (maxBytes) + ".");

        juce::MemoryBlock data;

        if (! file.loadFileAsData (data))
            return refused ("The file " + file.getFullPathName().quoted() + " cannot be read.");

        const auto* bytes = static_cast<const char*> (data.getData());

        if (data.getSize() >= 2
            && (juce::CharPointer_UTF16::isByteOrderMarkBigEndian (bytes)
                || juce::CharPointer_UTF16::isByteOrderMarkLittleEndian (bytes)))
            return parse (juce::String::createStringFromData (bytes, (int) data.getSize()), maxBytes, maxDepth);

        return parse (data.getData(), data.getSize(), maxBytes, maxDepth);
    }
}
