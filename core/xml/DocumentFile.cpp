/*
 * Turns an XML element or a string into UTF-8 bytes and passes them down to writeDocumentBytes,
 * where the size check and the write happen. Both failure paths there return a message built for
 * the user.
 */
#include "core/xml/DocumentFile.h"

#include "core/xml/XmlWriter.h"

juce::String describeDocumentTooLarge (const juce::File& file, size_t numBytes, size_t maxBytes)
{
    // The target is looked up so that the message mentions previous content only when something
    // exists at the name.
    const auto kept = findWriteTarget (file).kind == WriteTargetKind::missing ? juce::String()
                                                                               : juce::String (", and the file keeps its previous content");
    return "The file would hold " + juce::String ((juce::int64) numBytes) + " bytes, more than the "
           + juce::String ((juce::int64) maxBytes) + " bytes (" + juce::File::descriptionOfSizeInBytes ((juce::int64) maxBytes)
           + ") it may have, and could not be loaded again. Nothing was written" + kept + ":\n" + file.getFullPathName();
}

juce::Result writeDocumentBytes (const juce::File& file, std::string_view bytes, SpecialTargets special, size_t maxBytes)
{
    // Measured before anything is made or opened: a refused document leaves no trace.
    if (bytes.size() > maxBytes)
        return juce::Result::fail (describeDocumentTooLarge (file, bytes.size(), maxBytes));

    // The reason is worked out after the failure by examining the target again, so it describes
    // the target as it is then.
    if (! replaceFileContent (file, bytes.data(), bytes.size(), special))
        return juce::Result::fail (describeWriteFailure (file, special));

    return juce::Result::ok();
}

juce::Result writeDocumentFile (const juce::File& file, const juce::String& document, SpecialTargets special, size_t maxBytes)
{
    // The view borrows the string's own UTF-8 storage, without the terminating null, so the
    // document must outlive the call. The caller's reference ensures that, also for the temporary
    // string made from an element.
    return writeDocumentBytes (file, std::string_view (document.toRawUTF8(), document.getNumBytesAsUTF8()), special, maxBytes);
}

juce::Result writeDocumentFile (const juce::File& file, const juce::XmlElement& element, SpecialTargets special, size_t maxBytes)
{
    return writeDocumentFile (file, XmlWriter::document (element), special, maxBytes);
}
