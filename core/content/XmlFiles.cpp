#include "core/content/XmlFiles.h"

namespace XmlFiles
{
    juce::ValueTree readTree (const juce::File& file)
    {
        if (! file.existsAsFile())
            return {};

        if (auto xml = juce::parseXML (file.loadFileAsString()))
            return juce::ValueTree::fromXml (*xml);

        return {};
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
