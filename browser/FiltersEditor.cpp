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

FiltersEditor::FiltersEditor (const juce::File& file) : userFilterFile (file)
{
    stateDesign.name = activeStateName;
    reloadUserDesign();

    filterComp.onTagStatesChanged = [this] { tagStatesChanged(); };
    filterComp.onOperatorChanged = filterComp.onTagStatesChanged;
    filterComp.setEditable (true);
    filterComp.setTagStates (true, false, {}, {}, {});
    filterComp.setShowOperators (true);
    filterComp.tagMenusAllowed = true;
    addAndMakeVisible (filterComp);
}

FiltersEditor::~FiltersEditor() = default;

void FiltersEditor::tagStatesChanged()
{
    auto design = filterComp.getOnDesign();
    design.name = activeStateName;
    setStateDesign (design);
}

void FiltersEditor::setDefaultDesign (const FilterDesign& design)
{
    if (designsEqual (design, packageDesign))
        return;

    packageDesign = design;
    filterComp.setProtectedDesign (design);
    reloadUserDesign();
}

void FiltersEditor::reloadUserDesign()
{
    userAdditions = readDesignFile (userFilterFile);
    removeGroupsNamed (userAdditions, designGroupNames (packageDesign));

    const auto packageTags = designTags (packageDesign);

    for (auto& group : userAdditions.groups)
        group.tags = subtractTags (group.tags, packageTags);

    auto joined = packageDesign;

    for (auto& group : userAdditions.groups)
        mergeTagGroup (joined, group);

    setUserDesign (joined, false);

    if (onDesignChanged)
        onDesignChanged();

    refreshFilterComp();
}

void FiltersEditor::setUserDesign (const FilterDesign& design, bool writeFile)
{
    if (designsEqual (design, userDesign))
        return;

    userDesign = design;

    if (writeFile)
        writeUserFile();

    refreshStateDesign();
    refreshFilterComp();
}

void FiltersEditor::writeUserFile()
{
    userAdditions = userDesign;
    const auto packageTags = designTags (packageDesign);

    for (auto& group : userAdditions.groups)
        group.tags = subtractTags (group.tags, packageTags);

    removeGroupsNamed (userAdditions, designGroupNames (packageDesign));
    removeGroupsNamed (userAdditions, juce::StringArray (juce::String()));

    // A failed write keeps the design in memory; the next edit tries again.
    saveDesignFile (userAdditions, userFilterFile);
}

void FiltersEditor::setStateDesign (const FilterDesign& design)
{
    auto restricted = design;
    restrictToTags (restricted, designTags (userDesign), true);

    if (designsEqual (restricted, stateDesign))
        return;

    stateDesign = restricted;

    if (onFilterChanged)
        onFilterChanged();
}

void FiltersEditor::refreshStateDesign()
{
    setStateDesign (stateDesign);
    refreshTagStates();
}

void FiltersEditor::refreshFilterComp()
{
    auto shown = userDesign;
    copyAllFlags (shown, stateDesign);
    filterComp.setDesign (shown);
}

void FiltersEditor::refreshTagStates()
{
    filterComp.setTagStates (true, false, designTags (stateDesign), {}, {});
}

void FiltersEditor::setActive (bool shouldBeActive)
{
    if (active == shouldBeActive)
        return;

    active = shouldBeActive;
    filterComp.setEnabled (active);

    if (onFilterChanged)
        onFilterChanged();
}

FilterDesign FiltersEditor::getActiveDesign() const
{
    return active ? stateDesign : FilterDesign();
}

void FiltersEditor::setWidth (int newWidth)
{
    if (width == newWidth)
        return;

    width = newWidth;
    updateLayout();
}

void FiltersEditor::updateLayout()
{
    filterComp.setWidth (width);
    filterComp.setTopLeftPosition (0, 0);
    setSize (width, filterComp.getBottom());
    repaint();
}

void FiltersEditor::childBoundsChanged (juce::Component* child)
{
    if (child == &filterComp)
        setSize (getWidth(), filterComp.getBottom());
}

juce::ValueTree FiltersEditor::saveState() const
{
    juce::ValueTree element ("FiltersEditor");
    element.setProperty ("active", active ? "1" : "0", nullptr);
    element.appendChild (designToXml (stateDesign), nullptr);
    return element;
}

void FiltersEditor::loadState (const juce::ValueTree& element)
{
    if (! element.hasType ("FiltersEditor"))
        return;

    auto filter = element.getChildWithName (filterTag);

    if (filter.isValid() && filter.getProperty (nameAttribute).toString() == stateDesign.name)
    {
        setStateDesign (designFromXml (filter));
        refreshFilterComp();
        refreshTagStates();
    }

    const auto activeText = element.getProperty ("active", "1").toString();
    setActive (activeText.getIntValue() != 0 || activeText.equalsIgnoreCase ("true"));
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
