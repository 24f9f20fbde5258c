#include "core/content/XmlFiles.h"

#include "core/parameters/XmlNesting.h"

namespace
{
bool nestsWithinLimit (const juce::String& text)
{
    return xmlNestsWithin ({ text.toRawUTF8(), text.getNumBytesAsUTF8() }, maxXmlNesting);
}
} // namespace

std::unique_ptr<juce::XmlElement> parseXmlDocument (const juce::String& text, bool onlyOuterElement)
{
    if (! onlyOuterElement && ! nestsWithinLimit (text))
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
        if (! nestsWithinLimit (text))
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
