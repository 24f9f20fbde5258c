#include "browser/FiltersEditor.h"

#include "core/xml/UntrustedXml.h"

const juce::String FiltersEditor::activeStateName ("State");

namespace
{
    const juce::Identifier filterTag ("Filter");
    const juce::Identifier groupTag ("group");
    const juce::Identifier nameAttribute ("name");
    const juce::Identifier tagsAttribute ("tags");
    const juce::Identifier allAttribute ("all");
}

juce::ValueTree FiltersEditor::designToXml (const FilterDesign& design)
{
    juce::ValueTree element (filterTag);

    if (design.name.isNotEmpty())
        element.setProperty (nameAttribute, design.name, nullptr);

    for (auto& group : design.groups)
    {
        juce::ValueTree child (groupTag);
        child.setProperty (nameAttribute, group.name, nullptr);
        child.setProperty (tagsAttribute, group.tags.joinIntoString ("|"), nullptr);

        if (group.all == 1)
            child.setProperty (allAttribute, "1", nullptr);

        element.appendChild (child, nullptr);
    }

    return element;
}

FilterDesign FiltersEditor::designFromXml (const juce::ValueTree& element)
{
    if (! element.isValid())
        return {};

    auto xml = element.createXml();
    return designFromXml (xml.get());
}

// Read from the element itself rather than through a ValueTree, which would turn attribute texts
// that start with "base64:" into binary data.
FilterDesign FiltersEditor::designFromXml (const juce::XmlElement* element)
{
    FilterDesign design;

    if (element == nullptr || ! element->hasTagName (filterTag.toString()))
        return design;

    design.name = element->getStringAttribute (nameAttribute);

    for (auto* child : element->getChildIterator())
    {
        if (child->isTextElement())
            continue;

        juce::StringArray tags;
        parseTags (tags, child->getStringAttribute (tagsAttribute));
        addTagGroup (design, child->getStringAttribute (nameAttribute), tags, child->getBoolAttribute (allAttribute));
    }

    return design;
}

FilterDesign FiltersEditor::designFromText (const juce::String& xmlText)
{
    return designFromXml (UntrustedXml::parse (xmlText).element.get());
}

FilterDesign FiltersEditor::readDesignFile (const juce::File& file)
{
    if (! file.existsAsFile())
        return {};

    return designFromXml (UntrustedXml::parseFile (file).element.get());
}

juce::String FiltersEditor::writeDesignFile (const FilterDesign& design)
{
    return designToXml (design).toXmlString();
}

bool FiltersEditor::saveDesignFile (const FilterDesign& design, const juce::File& file)
{
    return file.replaceWithText (writeDesignFile (design), false, false, "\r\n");
}
