#include "core/content/UserAttributes.h"

#include "core/content/NameOrder.h"
#include "core/content/XmlFiles.h"

namespace
{
    const juce::Identifier rootType ("UserAttributes");
    const juce::Identifier itemType ("item");
    const juce::Identifier nameProperty ("name");
}

UserAttributes::UserAttributes (bool useAttributes, const juce::String& name, const juce::File& tableFile)
    : UserTableFile (useAttributes, tableFile), setName (name) {}

UserAttributes::~UserAttributes() = default;

bool UserAttributes::contains (const juce::String& name) const
{
    return members.contains (name);
}

void UserAttributes::set (const juce::String& name, bool isMember)
{
    if (isMember)
        members.set (name, true);
    else
        members.remove (name);

    recordChange (name, isMember);
}

void UserAttributes::rename (const juce::String& oldName, const juce::String& newName)
{
    if (! enabled || ! members.contains (oldName))
        return;

    members.remove (oldName);
    members.set (newName, true);
    recordChange (oldName, false);
    recordChange (newName, true);
}

void UserAttributes::remove (const juce::String& name)
{
    members.remove (name);
    recordChange (name, false);
}

juce::StringArray UserAttributes::getNames() const
{
    juce::StringArray names;

    for (auto it = members.begin(); it != members.end(); ++it)
        names.add (it.getKey());

    return sortedInNaturalOrder (names);
}

juce::ValueTree UserAttributes::createTree() const
{
    return createTreeFor (getNames());
}

juce::ValueTree UserAttributes::createTreeFor (const juce::StringArray& names) const
{
    juce::ValueTree root (rootType);
    root.setProperty (nameProperty, setName, nullptr);

    for (auto& name : sortedInNaturalOrder (names))
    {
        juce::ValueTree item (itemType);
        item.setProperty (nameProperty, name, nullptr);
        root.appendChild (item, nullptr);
    }

    return root;
}

void UserAttributes::readTree (const juce::ValueTree& tree, const juce::StringArray& names)
{
    if (! enabled)
        return;

    members.clear();

    for (auto& name : readMembers (tree))
        members.set (name, true);

    if (names.isEmpty())
        return;

    for (auto& name : getNames())
        if (! names.contains (name, false))
            members.remove (name);
}

void UserAttributes::load (const juce::StringArray& names)
{
    if (! enabled || file == juce::File())
        return;

    // The file wins over edits not yet written, as it did before; the names of items that are
    // gone leave the file with this instance's next write of its own edits.
    forgetUnsavedChanges();
    removeStaleTemporaryFiles (file.getParentDirectory());
    auto fileMembers = readMembers (XmlFiles::readTree (file));
    readTree (XmlFiles::readTree (file), names);
    prunedNames.clear();

    for (auto& name : fileMembers)
        if (! members.contains (name))
            prunedNames.add (name);
}

juce::StringArray UserAttributes::readMembers (const juce::ValueTree& tree)
{
    juce::StringArray names;

    if (tree.hasType (rootType))
        for (auto item : tree)
            if (item.hasType (itemType))
                names.addIfNotAlreadyThere (item.getProperty (nameProperty).toString(), false);

    return names;
}

juce::ValueTree UserAttributes::mergeEdits (const juce::ValueTree& fileTree) const
{
    auto names = readMembers (fileTree);

    for (auto& gone : prunedNames)
        names.removeString (gone, false);

    for (auto& [name, isMember] : unsavedChanges)
    {
        if (isMember)
            names.addIfNotAlreadyThere (name, false);
        else
            names.removeString (name, false);
    }

    return createTreeFor (names);
}

void UserAttributes::savedAsynchronously()
{
    if (onChange)
        onChange();
}
