/*
 * Turns XML text and files into elements or value trees and back. Reading goes through
 * UntrustedXml and keeps only the element, not the error text, so callers see a refusal as null or
 * an invalid tree. Writing reports its failure as a Result instead.
 */
#include "core/content/XmlFiles.h"

#include "core/xml/DocumentFile.h"
#include "core/xml/UntrustedXml.h"
#include "core/xml/XmlWriter.h"

namespace
{
    std::unique_ptr<juce::XmlElement> keepOuter (std::unique_ptr<juce::XmlElement> element, bool onlyOuterElement)
    {
        // The whole document has been parsed by now, so one refused for something inside a child
        // gives null even when only the root is wanted.
        if (element != nullptr && onlyOuterElement)
            element->deleteAllChildElements();

        return element;
    }
}

std::unique_ptr<juce::XmlElement> parseXmlDocument (const juce::String& text, bool onlyOuterElement)
{
    return keepOuter (UntrustedXml::parse (text).element, onlyOuterElement);
}

std::unique_ptr<juce::XmlElement> parseXmlFile (const juce::File& file, bool onlyOuterElement)
{
    return keepOuter (UntrustedXml::parseFile (file).element, onlyOuterElement);
}

juce::String formatXmlDocument (const juce::XmlElement& element)
{
    return XmlWriter::document (element);
}

namespace XmlFiles
{
    juce::ValueTree parseTree (const juce::String& text)
    {
        const auto xml = UntrustedXml::parse (text).element;
        return xml != nullptr ? juce::ValueTree::fromXml (*xml) : juce::ValueTree();
    }

    juce::ValueTree readTree (const juce::File& file)
    {
        const auto xml = UntrustedXml::parseFile (file).element;
        return xml != nullptr ? juce::ValueTree::fromXml (*xml) : juce::ValueTree();
    }

    juce::Result writeTree (const juce::File& file, const juce::ValueTree& tree)
    {
        auto xml = tree.createXml();

        // createXml gives null for an invalid tree; returning here leaves the existing file
        // untouched.
        if (xml == nullptr || file == juce::File())
            return juce::Result::fail ("There is nothing to write, or no file to write it to.");

        return writeDocumentFile (file, *xml);
    }
}
