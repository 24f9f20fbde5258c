#include "core/content/XmlFiles.h"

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
