#include "core/content/UserTagging.h"

#include "core/content/NameOrder.h"
#include "core/content/TagHelpers.h"
#include "core/content/XmlFiles.h"

namespace
{
    const juce::Identifier rootType ("UserTagging");
    const juce::Identifier itemType ("item");
    const juce::Identifier nameProperty ("name");
    const juce::Identifier tagsProperty ("tags");
}

UserTagging::UserTagging (bool useTagging, const juce::File& tableFile)
    : enabled (useTagging), file (tableFile) {}

UserTagging::~UserTagging()
{
    cancelPendingUpdate();
}

void UserTagging::load (const juce::StringArray& names)
{
    if (! enabled)
        return;

    table.clear();
    auto root = XmlFiles::readTree (file);

    if (root.hasType (rootType))
    {
        for (auto item : root)
        {
            if (! item.hasType (itemType))
                continue;

            juce::StringArray tags;
            parseTags (tags, item.getProperty (tagsProperty).toString());

            if (tags.isEmpty())
                continue;

            table.set (item.getProperty (nameProperty).toString(), tags);
        }
    }

    if (names.isEmpty())
        return;

    for (auto& name : getNames())
        if (! names.contains (name, false))
            table.remove (name);
}

juce::StringArray UserTagging::getTags (const juce::String& name) const
{
    return table[name];
}

void UserTagging::setTags (const juce::String& name, const juce::StringArray& tags)
{
    if (tags.isEmpty())
        table.remove (name);
    else
        table.set (name, tags);

    triggerAsyncUpdate();
}

juce::StringArray UserTagging::getNames() const
{
    juce::StringArray names;

    for (auto it = table.begin(); it != table.end(); ++it)
        names.add (it.getKey());

    return sortedInNaturalOrder (names);
}

juce::ValueTree UserTagging::createTree() const
{
    juce::ValueTree root (rootType);

    for (auto& name : getNames())
    {
        juce::ValueTree item (itemType);
        item.setProperty (nameProperty, name, nullptr);
        item.setProperty (tagsProperty, table[name].joinIntoString ("|"), nullptr);
        root.appendChild (item, nullptr);
    }

    return root;
}

bool UserTagging::save()
{
    if (! enabled || file == juce::File())
        return false;

    return XmlFiles::writeTree (file, createTree());
}

void UserTagging::handleAsyncUpdate()
{
    save();
}
