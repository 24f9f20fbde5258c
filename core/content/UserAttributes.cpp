#include "core/content/UserAttributes.h"

#include "core/content/NameOrder.h"
#include "core/content/XmlFiles.h"

#include <unordered_set>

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

    // Hashed: a source of 20,000 items with as many members is read on every rescan.
    const std::unordered_set<juce::String> listed (names.begin(), names.end());
    juce::StringArray gone;

    for (auto it = members.begin(); it != members.end(); ++it)
        if (listed.count (it.getKey()) == 0)
            gone.add (it.getKey());

    for (auto& name : gone)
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
    const auto fileTree = XmlFiles::readTree (file);
    auto fileMembers = readMembers (fileTree);
    readTree (fileTree, names);
    prunedNames.clear();

    for (auto& name : fileMembers)
        if (! members.contains (name))
            prunedNames.add (name);
}

juce::StringArray UserAttributes::readMembers (const juce::ValueTree& tree)
{
    // The first of repeated names counts; a set of seen names keeps the whole read linear.
    juce::StringArray names;
    std::unordered_set<juce::String> seen;

    if (tree.hasType (rootType))
        for (auto item : tree)
            if (item.hasType (itemType))
                if (auto name = item.getProperty (nameProperty).toString(); seen.insert (name).second)
                    names.add (name);

    return names;
}

juce::ValueTree UserAttributes::mergeEdits (const juce::ValueTree& fileTree) const
{
    // The file's members without the pruned and removed names, then the added ones; hashed, so a
    // save costs linear time in the size of the file and of the edits.
    std::unordered_set<juce::String> dropped (prunedNames.begin(), prunedNames.end());

    for (auto& [name, isMember] : unsavedChanges)
        if (! isMember)
            dropped.insert (name);

    juce::StringArray names;
    std::unordered_set<juce::String> kept;

    for (auto& name : readMembers (fileTree))
        if (dropped.count (name) == 0 && kept.insert (name).second)
            names.add (name);

    for (auto& [name, isMember] : unsavedChanges)
        if (isMember && kept.insert (name).second)
            names.add (name);

    return createTreeFor (names);
}

void UserAttributes::savedAsynchronously()
{
    if (onChange)
        onChange();
}
