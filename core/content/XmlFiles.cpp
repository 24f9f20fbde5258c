#include "core/content/XmlFiles.h"

namespace XmlFiles
{
    juce::ValueTree parseTree (const juce::String& text)
    {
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
