#include "core/content/XmlFiles.h"

#include <cstring>

namespace
{
// Skips past the first occurrence of terminator; false when the text ends first.
bool skipPast (juce::String::CharPointerType& p, const char* terminator)
{
    const int index = p.indexOf (juce::CharPointer_ASCII (terminator));

    if (index < 0)
        return false;

    p += index + (int) std::strlen (terminator);
    return true;
}

// A light scan of the markup that only follows element nesting: enough to tell whether the
// recursive parser would go deeper than the limit. Markup it cannot follow ends the scan; the
// parser then judges the text on its own.
bool nestsWithin (const juce::String& text, int maxDepth)
{
    auto p = text.getCharPointer();
    int depth = 0;

    while (! p.isEmpty())
    {
        if (p.getAndAdvance() != '<')
            continue;

        const auto next = *p;

        if (next == '?')
        {
            if (! skipPast (p, "?>"))
                return true;
        }
        else if (next == '!')
        {
            const char* end = p.compareUpTo (juce::CharPointer_ASCII ("!--"), 3) == 0         ? "-->"
                              : p.compareUpTo (juce::CharPointer_ASCII ("![CDATA["), 8) == 0 ? "]]>"
                                                                                                : ">";
            if (! skipPast (p, end))
                return true;
        }
        else if (next == '/')
        {
            --depth;

            if (! skipPast (p, ">"))
                return true;
        }
        else
        {
            juce::juce_wchar quote = 0, previous = 0;

            for (;;)
            {
                const auto c = p.getAndAdvance();

                if (c == 0)
                    return true;

                if (quote != 0)
                {
                    if (c == quote)
                        quote = 0;
                }
                else if (c == '"' || c == '\'')
                {
                    quote = c;
                }
                else if (c == '>')
                {
                    break;
                }

                previous = c;
            }

            if (previous != '/' && ++depth > maxDepth)
                return false;
        }
    }

    return true;
}
} // namespace

std::unique_ptr<juce::XmlElement> parseXmlDocument (const juce::String& text, bool onlyOuterElement)
{
    if (! onlyOuterElement && ! nestsWithin (text, maxXmlNesting))
        return nullptr;

    juce::XmlDocument document (text);
    return document.getDocumentElement (onlyOuterElement);
}

juce::String formatXmlDocument (const juce::XmlElement& element)
{
    juce::XmlElement::TextFormat format;
    format.newLineChars = "\r\n";
    format.lineWrapLength = 60;
    return element.toString (format);
}

bool replaceFileContent (const juce::File& file, const juce::String& text)
{
    if (file == juce::File() || file.isDirectory())
        return false;

    // juce::File::replaceWithText moves the temporary file over the target even when writing it
    // failed, which would replace a good file with a truncated one; check every step instead.
    juce::TemporaryFile temporary (file, juce::TemporaryFile::useHiddenFile);

    {
        juce::FileOutputStream out (temporary.getFile());

        if (! out.openedOk())
            return false;

        const auto* utf8 = text.toRawUTF8();
        const auto numBytes = text.getNumBytesAsUTF8();

        if (! out.write (utf8, numBytes))
            return false;

        out.flush();

        if (out.getStatus().failed() || out.getPosition() != (juce::int64) numBytes)
            return false;
    }

    if (temporary.getFile().getSize() != (juce::int64) text.getNumBytesAsUTF8())
        return false;

    return temporary.overwriteTargetFileWithTemporary();
}

namespace XmlFiles
{
    juce::ValueTree parseTree (const juce::String& text)
    {
        // Tagging and favourites files come from outside like any other document: too deep a
        // nesting would exhaust the parser's stack.
        if (! nestsWithin (text, maxXmlNesting))
            return {};

        juce::XmlDocument document (text);
        auto xml = document.getDocumentElement();

        if (xml == nullptr || document.getLastParseError().isNotEmpty())
            return {};

        return juce::ValueTree::fromXml (*xml);
    }

    juce::ValueTree readTree (const juce::File& file)
    {
        if (! file.existsAsFile())
            return {};

        return parseTree (file.loadFileAsString());
    }

    bool writeTree (const juce::File& file, const juce::ValueTree& tree)
    {
        auto xml = tree.createXml();

        if (xml == nullptr || file == juce::File())
            return false;

        // XmlElement::writeTo goes through a temporary file next to the target.
        return xml->writeTo (file, juce::XmlElement::TextFormat());
    }
}
