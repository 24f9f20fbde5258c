#include "browser/FiltersEditor.h"

#include "core/xml/DocumentFile.h"
#include "core/xml/UntrustedXml.h"

const juce::String FiltersEditor::activeStateName ("State");

namespace
{
    const juce::Identifier filterTag ("Filter");
    const juce::Identifier groupTag ("group");
    const juce::Identifier nameAttribute ("name");
    const juce::Identifier tagsAttribute ("tags");
    const juce::Identifier allAttribute ("all");

    /** Same groups, names and tags in the same order. The All flags do not count: an edit never
        sets them in the user's groups (the active filter keeps its own), so a file that has them
        from elsewhere keeps them until the user changes a group. */
    bool sameGroupsAndTags (const FilterDesign& a, const FilterDesign& b)
    {
        if (a.groups.size() != b.groups.size())
            return false;

        for (int i = 0; i < a.groups.size(); ++i)
            if (a.groups.getReference (i).name != b.groups.getReference (i).name
                || a.groups.getReference (i).tags != b.groups.getReference (i).tags)
                return false;

        return true;
    }

    /** An upper bound of the bytes the file takes: the text in UTF-8, every line end as CR LF. */
    size_t fileBytesOf (const juce::String& text)
    {
        size_t lineEnds = 0;

        for (auto p = text.getCharPointer(); ! p.isEmpty(); ++p)
            if (*p == '\n')
                ++lineEnds;

        return text.getNumBytesAsUTF8() + lineEnds;
    }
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
    userFileRefusal = {};
    userAdditions = readDesignFile (userFilterFile, &userFileRefusal);
    removeGroupsNamed (userAdditions, designGroupNames (packageDesign));

    const auto packageTags = designTags (packageDesign);

    for (auto& group : userAdditions.groups)
        group.tags = subtractTags (group.tags, packageTags);

    savedUserGroups = userGroupsOf (userAdditions);
    setUserDesign (joinDesigns (packageDesign, userAdditions), false);

    if (onDesignChanged)
        onDesignChanged();

    refreshFilterComp();
}

bool FiltersEditor::setUserDesign (const FilterDesign& design, bool writeFile)
{
    if (designsEqual (design, userDesign))
        return true;

    if (writeFile && ! writeUserFile (design))
    {
        // The panel that made the edit shows its own copy of the design: it shows the kept one again.
        refreshFilterComp();
        return false;
    }

    userDesign = design;
    refreshStateDesign();
    refreshFilterComp();
    return true;
}

FilterDesign FiltersEditor::userGroupsOf (const FilterDesign& design) const
{
    auto groups = design;
    const auto packageTags = designTags (packageDesign);

    for (auto& group : groups.groups)
        group.tags = subtractTags (group.tags, packageTags);

    removeGroupsNamed (groups, designGroupNames (packageDesign));
    removeGroupsNamed (groups, juce::StringArray (juce::String()));
    return groups;
}

bool FiltersEditor::writeUserFile (const FilterDesign& design)
{
    // A file that was refused still holds the user's groups: it is never written over. The
    // design in memory works for this session; the refusal says why it was not saved.
    if (userFileRefusal.isNotEmpty())
        return true;

    auto groups = userGroupsOf (design);

    // The file must stay readable: a design the reader would refuse next time is not taken.
    if (! designFitsCaps (groups) || fileBytesOf (writeDesignFile (groups)) > UntrustedXml::defaultMaxBytes)
    {
        if (onSaveFailed)
            onSaveFailed ("The filter groups were not changed: your own groups would hold more than "
                          + juce::String (maxDesignGroups) + " groups, " + juce::String (maxDesignTags)
                          + " tags or " + juce::String ((int) (UntrustedXml::defaultMaxBytes / (1024 * 1024)))
                          + " MB, and could not be read again from:\n" + userFilterFile.getFullPathName()
                          + "\nThe file keeps its previous content.");
        return false;
    }

    userAdditions = groups;

    // Opening the browser joins the package's groups and the items' tags onto the user's; when
    // the user's own groups are what the file holds, it is left as it is, byte for byte.
    if (sameGroupsAndTags (groups, savedUserGroups))
        return true;

    // A failed write keeps the previous file and the design in memory; the next edit tries again.
    if (const auto saved = saveDesignFile (groups, userFilterFile); saved.wasOk())
        savedUserGroups = groups;
    else if (userFilterFile != juce::File() && onSaveFailed)
        onSaveFailed ("The filter groups could not be saved to:\n" + userFilterFile.getFullPathName()
                      + "\nThe file keeps its previous content. " + saved.getErrorMessage().upToFirstOccurrenceOf (":\n", false, false) + ".");

    return true;
}

juce::String FiltersEditor::describeRefusedUserFile() const
{
    if (userFileRefusal.isEmpty())
        return {};

    return "Your filter groups were not read from:\n" + userFilterFile.getFullPathName() + "\n" + userFileRefusal
           + "\nThe file is kept as it is; changes to the groups are not saved until it is mended or removed.";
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

FilterDesign FiltersEditor::designFromXml (const juce::ValueTree& element, juce::String* refusal)
{
    if (! element.isValid())
        return {};

    auto xml = element.createXml();
    return designFromXml (xml.get(), refusal);
}

// Read from the element itself rather than through a ValueTree, which would turn attribute texts
// that start with "base64:" into binary data.
FilterDesign FiltersEditor::designFromXml (const juce::XmlElement* element, juce::String* refusal)
{
    if (element == nullptr || ! element->hasTagName (filterTag.toString()))
        return {};

    FilterDesign start;
    start.name = element->getStringAttribute (nameAttribute);
    FilterDesignBuilder builder (start);
    int numGroups = 0, numTags = 0;

    auto refuse = [refusal] (const juce::String& why)
    {
        if (refusal != nullptr)
            *refusal = "The filter design was not used: " + why;

        return FilterDesign();
    };

    for (auto* child : element->getChildIterator())
    {
        if (child->isTextElement())
            continue;

        if (++numGroups > maxDesignGroups)
            return refuse ("it has more than " + juce::String (maxDesignGroups) + " groups.");

        TagGroup group;
        group.name = child->getStringAttribute (nameAttribute);
        parseTags (group.tags, child->getStringAttribute (tagsAttribute));
        group.all = child->getBoolAttribute (allAttribute) ? 1 : 0;

        if ((numTags += group.tags.size()) > maxDesignTags)
            return refuse ("it has more than " + juce::String (maxDesignTags) + " tags.");

        builder.merge (group);
    }

    return builder.take();
}

FilterDesign FiltersEditor::designFromText (const juce::String& xmlText, juce::String* refusal)
{
    auto parsed = UntrustedXml::parse (xmlText);

    if (parsed.element == nullptr && refusal != nullptr)
        *refusal = parsed.error;

    return designFromXml (parsed.element.get(), refusal);
}

FilterDesign FiltersEditor::readDesignFile (const juce::File& file, juce::String* refusal)
{
    // An empty file (a write cut short long ago) holds nothing to keep.
    if (! file.existsAsFile() || file.getSize() == 0)
        return {};

    auto parsed = UntrustedXml::parseFile (file);

    if (parsed.element == nullptr && refusal != nullptr)
        *refusal = parsed.error;

    return designFromXml (parsed.element.get(), refusal);
}

juce::String FiltersEditor::writeDesignFile (const FilterDesign& design)
{
    return designToXml (design).toXmlString();
}

juce::Result FiltersEditor::saveDesignFile (const FilterDesign& design, const juce::File& file)
{
    // The safe writer: a full disk or a missing folder fails here and keeps the previous file.
    const auto text = writeDesignFile (design);
    return writeDocumentBytes (file, withCrLfLineEnds ({ text.toRawUTF8(), text.getNumBytesAsUTF8() }));
}
