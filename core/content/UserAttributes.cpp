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
    : enabled (useAttributes), setName (name), file (tableFile) {}

UserAttributes::~UserAttributes()
{
    cancelPendingUpdate();
}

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

    triggerAsyncUpdate();
}

void UserAttributes::rename (const juce::String& oldName, const juce::String& newName)
{
    if (! enabled || ! members.contains (oldName))
        return;

    members.remove (oldName);
    members.set (newName, true);
    triggerAsyncUpdate();
}

void UserAttributes::remove (const juce::String& name)
{
    members.remove (name);
    triggerAsyncUpdate();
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
    juce::ValueTree root (rootType);
    root.setProperty (nameProperty, setName, nullptr);

    for (auto& name : getNames())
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

    if (tree.hasType (rootType))
        for (auto item : tree)
            if (item.hasType (itemType))
                members.set (item.getProperty (nameProperty).toString(), true);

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

    readTree (XmlFiles::readTree (file), names);
}

bool UserAttributes::save()
{
    if (! enabled || file == juce::File())
        return false;

    return XmlFiles::writeTree (file, createTree());
}

void UserAttributes::handleAsyncUpdate()
{
    if (file != juce::File())
        save();

    if (onChange)
        onChange();
}
