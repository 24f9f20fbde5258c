/*
 * Turns an XML element tree into UTF-8 text in one pass. Each call makes a fresh Writer, which
 * appends to a single byte buffer and converts it to a string at the end. A stack of open elements
 * drives the walk: a start tag is written when an element is reached, its end tag when its
 * children run out. The indentation carries both depth and layout, a negative value meaning no
 * line breaks or indents around that element. Texts and attribute values share one escaping loop
 * and differ in the references they ask for.
 */
#include "core/xml/XmlWriter.h"

#include <string>
#include <vector>

namespace
{
// Counted in bytes and tested before an attribute is written, so it marks where wrapping starts,
// not the longest line: after two attributes of 40 bytes each, the third goes to a new line.
constexpr int lineWrapLength = 60;
constexpr const char* declaration = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>";
constexpr const char* newLine = "\r\n";

// The characters XML 1.0 can hold; the gaps leave out the surrogates (U+D800 to U+DFFF), U+FFFE
// and U+FFFF.
bool isAllowedCharacter (juce::juce_wchar c)
{
    return c == 0x9 || c == 0xa || c == 0xd || (c >= 0x20 && c <= 0xd7ff) || (c >= 0xe000 && c <= 0xfffd)
        || (c >= 0x10000 && c <= 0x10ffff);
}

class Writer
{
public:
    explicit Writer (bool indented) : indent (indented) {}

    juce::String write (const juce::XmlElement& root)
    {
        out.append (declaration);
        out.append (indent ? "\r\n\r\n" : " ");
        writeElement (root, indent ? 0 : -1);
        if (indent)
            out.append (newLine);
        return juce::String (juce::CharPointer_UTF8 (out.data()), juce::CharPointer_UTF8 (out.data() + out.size()));
    }

private:
    const bool indent;
    std::string out;

    void spaces (size_t count) { out.append (count, ' '); }

    // The element and its children without recursion: a document may nest as deep as the reader
    // allows, and a thread's stack is not the place to find out how deep that is.
    void writeElement (const juce::XmlElement& root, int rootIndentation)
    {
        // An element whose start tag is out and whose end tag is still owed; the innermost is at
        // the back. It points into the caller's tree, which must not change during the walk.
        struct Open
        {
            const juce::XmlElement* element;
            const juce::XmlElement* nextChild;
            int indentation;
            // Whether the last thing written inside was text, next to which added white space
            // would change the content.
            bool lastWasText;
        };
        std::vector<Open> open;

        // Writes an element whole if it has no children; otherwise writes its start tag and pushes
        // it, leaving the rest to the loop.
        const auto start = [this, &open] (const juce::XmlElement& element, int indentation)
        {
            if (indentation >= 0)
                spaces ((size_t) indentation);

            if (element.isTextElement())
            {
                writeText (element.getText());
                return;
            }

            out.push_back ('<');
            out.append (element.getTagName().toRawUTF8());
            writeAttributes (element, indentation);

            if (element.getFirstChildElement() == nullptr)
            {
                out.append ("/>");
                return;
            }

            out.push_back ('>');
            open.push_back ({ &element, element.getFirstChildElement(), indentation, false });
        };

        start (root, rootIndentation);

        while (! open.empty())
        {
            auto& top = open.back();

            if (top.nextChild == nullptr)
            {
                if (top.indentation >= 0 && ! top.lastWasText)
                {
                    out.append (newLine);
                    spaces ((size_t) top.indentation);
                }
                out.append ("</");
                out.append (top.element->getTagName().toRawUTF8());
                out.push_back ('>');
                open.pop_back();
                continue;
            }

            const auto* child = top.nextChild;
            // Moved on before the child starts: once the child's whole subtree is closed, this
            // entry is at the back again and continues with the sibling.
            top.nextChild = child->getNextElement();

            if (child->isTextElement())
            {
                writeText (child->getText());
                top.lastWasText = true;
                continue;
            }

            if (top.indentation >= 0 && ! top.lastWasText)
                out.append (newLine);

            const auto childIndentation = top.lastWasText ? 0 : top.indentation + (top.indentation >= 0 ? 2 : 0);
            top.lastWasText = false;
            start (*child, childIndentation); // may add to open: top is stale from here
        }
    }

    void writeAttributes (const juce::XmlElement& element, int indentation)
    {
        // Lines wrapped attributes up under the first: at indentation 2 the tag ITEM ends after 7
        // columns, so 7 spaces go before the attribute's own leading space. Unused when the
        // indentation is negative.
        const auto attributeIndentation = (size_t) (indentation + element.getTagName().length() + 1);
        int lineLength = 0;

        for (int i = 0; i < element.getNumAttributes(); ++i)
        {
            if (lineLength > lineWrapLength && indentation >= 0)
            {
                out.append (newLine);
                spaces (attributeIndentation);
                lineLength = 0;
            }

            const auto startSize = out.size();
            out.push_back (' ');
            out.append (element.getAttributeName (i).toRawUTF8());
            out.push_back ('=');
            writeAttributeValue (element.getAttributeValue (i));
            lineLength += (int) (out.size() - startSize);
        }
    }

    // A reader turns raw tabs and line ends in an attribute into spaces, so they go as references.
    void writeAttributeValue (const juce::String& value)
    {
        const auto* text = value.toRawUTF8();
        // Counting bytes is enough, as no byte of a multi-byte UTF-8 character equals a quote. A
        // value with two double quotes and no single one goes between single quotes unescaped; a
        // tie takes double quotes.
        size_t doubleQuotes = 0, singleQuotes = 0;
        for (const auto* p = text; *p != 0; ++p)
        {
            doubleQuotes += *p == '"' ? 1u : 0u;
            singleQuotes += *p == '\'' ? 1u : 0u;
        }
        const char quote = doubleQuotes > singleQuotes ? '\'' : '"';

        out.push_back (quote);
        writeEscaped (value, [quote] (juce::juce_wchar c) -> const char*
        {
            switch (c)
            {
                case '&':  return "&amp;";
                case '<':  return "&lt;";
                case '\t': return "&#9;";
                case '\n': return "&#10;";
                case '\r': return "&#13;";
                case '"':  return quote == '"' ? "&#34;" : nullptr;
                case '\'': return quote == '\'' ? "&#39;" : nullptr;
                default:   return nullptr;
            }
        });
        out.push_back (quote);
    }

    // A reader turns a raw carriage return in text into a line feed; "]]>" may not stand in text.
    void writeText (const juce::String& text)
    {
        writeEscaped (text, [this] (juce::juce_wchar c) -> const char*
        {
            switch (c)
            {
                case '&':  return "&amp;";
                case '<':  return "&lt;";
                case '\r': return "&#13;";
                case '>':  return out.size() >= 2 && out[out.size() - 1] == ']' && out[out.size() - 2] == ']' ? "&gt;" : nullptr;
                default:   return nullptr;
            }
        });
    }

    // Bytes that need nothing are copied in runs; escapeOf names the reference of an ASCII
    // character that needs one (null: as it stands).
    template <typename EscapeOf>
    void writeEscaped (const juce::String& value, EscapeOf escapeOf)
    {
        // Everything from runStart up to the reading position is still to be copied. For a&b the
        // ampersand makes the loop copy a, append the reference and start a new run at b, which
        // the terminating zero flushes.
        auto p = value.getCharPointer();
        const auto* runStart = p.getAddress();

        const auto flush = [this, &runStart] (const char* end) { out.append (runStart, (size_t) (end - runStart)); };

        for (;;)
        {
            const auto* here = p.getAddress();
            const auto byte = (unsigned char) *here;

            if (byte == 0)
            {
                flush (here);
                return;
            }

            if (byte < 0x80)
            {
                ++p;
                const char* reference = escapeOf ((juce::juce_wchar) byte);
                // Control characters XML has no place for are replaced; tab, line feed and
                // carriage return stay raw unless escapeOf named a reference.
                if (reference == nullptr && byte < 0x20 && byte != '\t' && byte != '\n' && byte != '\r')
                    reference = "\xef\xbf\xbd"; // U+FFFD
                if (reference != nullptr)
                {
                    flush (here);
                    out.append (reference);
                    runStart = p.getAddress();
                }
                continue;
            }

            const auto c = p.getAndAdvance();
            // The length check catches sequences longer than their character needs: the bytes C0
            // AF decode to a slash, which takes one byte, so both are replaced by a single U+FFFD.
            if (! isAllowedCharacter (c) || (size_t) (p.getAddress() - here) != juce::CharPointer_UTF8::getBytesRequiredFor (c))
            {
                flush (here);
                out.append ("\xef\xbf\xbd");
                runStart = p.getAddress();
            }
        }
    }
};
} // namespace

namespace XmlWriter
{
    juce::String document (const juce::XmlElement& element)
    {
        return Writer (true).write (element);
    }

    juce::String singleLineDocument (const juce::XmlElement& element)
    {
        return Writer (false).write (element);
    }
}
