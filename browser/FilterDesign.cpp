#include "browser/FilterDesign.h"

#include "core/content/ContentItem.h"

namespace
{
    int indexOfGroup (const FilterDesign& design, const juce::String& name)
    {
        for (int i = 0; i < design.groups.size(); ++i)
            if (design.groups.getReference (i).name.equalsIgnoreCase (name))
                return i;

        return -1;
    }

    int indexOfGroupHoldingTag (const FilterDesign& design, const juce::String& tag)
    {
        for (int i = 0; i < design.groups.size(); ++i)
            if (design.groups.getReference (i).tags.contains (tag, false))
                return i;

        return -1;
    }
}

juce::StringArray designTags (const FilterDesign& design)
{
    juce::StringArray tags;

    for (auto& group : design.groups)
        for (auto& tag : group.tags)
            if (! tags.contains (tag, false))
                tags.add (tag);

    return tags;
}

juce::StringArray designGroupNames (const FilterDesign& design)
{
    juce::StringArray names;

    for (auto& group : design.groups)
        names.add (group.name);

    return names;
}

bool designsEqual (const FilterDesign& a, const FilterDesign& b)
{
    if (a.groups.size() != b.groups.size())
        return false;

    for (int i = 0; i < a.groups.size(); ++i)
    {
        auto& first = a.groups.getReference (i);
        auto& second = b.groups.getReference (i);

        if (first.name != second.name || first.all != second.all || first.tags != second.tags)
            return false;
    }

    return true;
}

void mergeTagGroup (FilterDesign& design, const TagGroup& group)
{
    if (indexOfGroup (design, group.name) >= 0)
        return;

    if (containsAnyTag (designTags (design), group.tags))
        return;

    if (design.groups.isEmpty() || design.groups.getLast().name.isNotEmpty())
        design.groups.add (group);
    else
        design.groups.insert (design.groups.size() - 1, group);
}

void addTagGroup (FilterDesign& design, const juce::String& name, const juce::StringArray& tags, bool all)
{
    TagGroup group;
    group.name = name;
    group.tags = tags;
    group.all = all ? 1 : 0;
    mergeTagGroup (design, group);
}

void restrictToTags (FilterDesign& design, const juce::StringArray& allowed, bool removeEmptyGroups)
{
    for (auto& group : design.groups)
        intersectTags (group.tags, allowed);

    if (removeEmptyGroups)
        for (int i = design.groups.size(); --i >= 0;)
            if (design.groups.getReference (i).tags.isEmpty())
                design.groups.remove (i);
}

void removeGroupsNamed (FilterDesign& design, const juce::StringArray& names)
{
    for (int i = design.groups.size(); --i >= 0;)
        if (names.contains (design.groups.getReference (i).name, false))
            design.groups.remove (i);
}

void copyAllFlags (FilterDesign& target, const FilterDesign& source)
{
    for (auto& group : target.groups)
    {
        auto index = indexOfGroup (source, group.name);

        if (index >= 0)
            group.all = source.groups.getReference (index).all;
    }
}

bool addTagsToGroup (FilterDesign& design, const juce::StringArray& tags, const juce::String& groupName)
{
    if (tags.isEmpty())
        return false;

    for (auto& group : design.groups)
    {
        if (group.name == groupName)
        {
            for (auto& tag : tags)
                if (! group.tags.contains (tag, false))
                    group.tags.add (tag);

            return true;
        }
    }

    addTagGroup (design, groupName, tags, false);
    return true;
}

bool renameTagGroup (FilterDesign& design, const juce::String& oldName, const juce::String& newName)
{
    auto index = indexOfGroup (design, oldName);

    if (index < 0)
        return false;

    design.groups.getReference (index).name = newName;
    return true;
}

bool removeTagGroup (FilterDesign& design, const juce::String& name)
{
    auto index = indexOfGroup (design, name);

    if (index < 0 || ! design.groups.getReference (index).tags.isEmpty())
        return false;

    design.groups.remove (index);
    return true;
}

bool moveTagGroup (FilterDesign& design, const juce::String& name, int delta)
{
    if (delta == 0)
        return false;

    auto index = indexOfGroup (design, name);

    if (index < 0)
        return false;

    auto target = juce::jlimit (0, design.groups.size() - 1, index + delta);

    if (target == index)
        return false;

    design.groups.move (index, target);
    return true;
}

bool renameTag (FilterDesign& design, const juce::String& oldTag, const juce::String& newTag)
{
    auto index = indexOfGroupHoldingTag (design, oldTag);
    return index >= 0 && replaceTag (design.groups.getReference (index).tags, oldTag, newTag);
}

bool moveTagToGroup (FilterDesign& design, const juce::String& tag, TagGroup* target)
{
    auto index = indexOfGroupHoldingTag (design, tag);

    if (index < 0)
        return false;

    design.groups.getReference (index).tags.removeString (tag, true);

    if (target != nullptr && ! target->tags.contains (tag, false))
        target->tags.add (tag);

    return true;
}
