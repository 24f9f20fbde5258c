/*
 * Keeps tag lists by item name, filled from an XML file and written back as a merge. A load reads
 * the file into the table and notes the names it drops, while an edit changes the table at once
 * and is also recorded for the asynchronous save. That save does not write the table: it hands the
 * file's current tree to mergeEdits, which applies the dropped names and the recorded edits. The
 * Entries map is the step between tree and table in both directions.
 */
#include "core/content/UserTagging.h"

#include "core/content/NameOrder.h"
#include "core/content/TagHelpers.h"
#include "core/content/XmlFiles.h"

#include <unordered_set>

namespace
{
    const juce::Identifier rootType ("UserTagging");
    const juce::Identifier itemType ("item");
    const juce::Identifier nameProperty ("name");
    const juce::Identifier tagsProperty ("tags");
}

UserTagging::UserTagging (bool useTagging, const juce::File& tableFile)
    : UserTableFile (useTagging, tableFile) {}

UserTagging::~UserTagging() = default;

UserTagging::Entries UserTagging::readEntries (const juce::ValueTree& root)
{
    Entries entries;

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

            // When a name is repeated, the last item that has tags wins: "a" with "x" followed by
            // "a" with "y|z" gives y and z.
            entries[item.getProperty (nameProperty).toString()] = tags;
        }
    }

    return entries;
}

void UserTagging::load (const juce::StringArray& names)
{
    if (! enabled)
        return;

    // The file wins over edits not yet written, as it did before; the names of items that are
    // gone leave the file with this instance's next write of its own edits.
    forgetUnsavedChanges();

    if (file != juce::File())
        removeStaleTemporaryFiles (file.getParentDirectory());

    auto entries = readEntries (XmlFiles::readTree (file));

    table.clear();

    for (auto& [name, tags] : entries)
        table.set (name, tags);

    if (names.isEmpty())
        return;

    prunedNames.clear();

    // Hashed: a package of 100,000 items may have as many tagged ones.
    const std::unordered_set<juce::String> listed (names.begin(), names.end());

    // getNames returns a separate list, so removing from the table in this loop does not disturb
    // the iteration.
    for (auto& name : getNames())
    {
        if (listed.count (name) == 0)
        {
            table.remove (name);
            prunedNames.add (name);
        }
    }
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

    // An empty list is recorded too, because that is how mergeEdits learns that the entry has to
    // leave the file.
    recordChange (name, tags);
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
    Entries entries;

    for (auto it = table.begin(); it != table.end(); ++it)
        entries[it.getKey()] = it.getValue();

    return createTreeFor (entries);
}

juce::ValueTree UserTagging::createTreeFor (const Entries& entries)
{
    juce::ValueTree root (rootType);
    juce::StringArray names;

    for (auto& entry : entries)
        names.add (entry.first);

    for (auto& name : sortedInNaturalOrder (names))
    {
        juce::ValueTree item (itemType);
        item.setProperty (nameProperty, name, nullptr);
        item.setProperty (tagsProperty, entries.at (name).joinIntoString ("|"), nullptr);
        root.appendChild (item, nullptr);
    }

    return root;
}

juce::ValueTree UserTagging::mergeEdits (const juce::ValueTree& fileTree) const
{
    auto entries = readEntries (fileTree);

    // Dropped names go first, so an edit made after the load still wins: with a and b in the file,
    // a dropped and then tagged x, the result holds a with x and b with its own tags.
    for (auto& gone : prunedNames)
        entries.erase (gone);

    for (auto& [name, tags] : unsavedChanges)
    {
        if (tags.isEmpty())
            entries.erase (name);
        else
            entries[name] = tags;
    }

    return createTreeFor (entries);
}
