/*
 * Looks up, compares, edits and joins tag designs, which are plain values that the edit functions
 * change in place. Edits that take one group name scan from the front and act on the first match.
 * New groups enter under one rule in two forms: mergeTagGroup works it out afresh from the design
 * on each call, while FilterDesignBuilder carries hashes and a running tag count from one merge to
 * the next. Both ask fitsCaps, so a capped builder and a single merge stop at the same size.
 */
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

    /** The key under which a group name is looked up: equal keys are names equal ignoring case. */
    juce::String groupKey (const juce::String& name)
    {
        return name.toUpperCase();
    }

    int countTags (const FilterDesign& design)
    {
        int count = 0;

        for (auto& group : design.groups)
            count += group.tags.size();

        return count;
    }

    bool fitsCaps (int numGroups, int numTags, const TagGroup& group)
    {
        // The group test is strict because one more group is about to be added. Subtracting on the
        // right keeps the tag test valid for a design already past the cap: with 49998 tags held a
        // group of 3 is refused (3 > 2), with 50001 held even an empty one is (0 > -1).
        return numGroups < maxDesignGroups && group.tags.size() <= maxDesignTags - numTags;
    }
}

juce::StringArray designTags (const FilterDesign& design)
{
    juce::StringArray tags;
    // The set decides what is new, which spares a scan of the result for each tag; insert reports
    // true only the first time, so the array keeps the order of first appearance.
    std::unordered_set<juce::String> seen;

    for (auto& group : design.groups)
        for (auto& tag : group.tags)
            if (seen.insert (tag).second)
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
    // Equal counts make index i valid in both designs below.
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

    if (! fitsCaps (design.groups.size(), countTags (design), group))
        return;

    // Hashing the held tags once makes the check below a single lookup per tag. Nothing is added
    // until every tag has passed, so a group goes in whole or not at all.
    std::unordered_set<juce::String> held;

    for (auto& existing : design.groups)
        held.insert (existing.tags.begin(), existing.tags.end());

    for (auto& tag : group.tags)
        if (held.count (tag) > 0)
            return;

    // A new group takes the index of a trailing unnamed one and pushes it back: Drums, unnamed
    // plus Bass gives Drums, Bass, unnamed. A second unnamed group does not get this far, as the
    // name check above finds the first.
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

    // Going backwards keeps the indices still to be visited valid, since a removal shifts only the
    // groups after it.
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

        // A group that source does not have keeps its own flag.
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
            // Zero or negative when the design is at or past the tag cap, and then nothing is
            // added.
            auto room = maxDesignTags - countTags (design);
            // Grows with each tag added, so repeats within tags are dropped too, and a repeat uses
            // up no room.
            std::unordered_set<juce::String> held (group.tags.begin(), group.tags.end());

            for (auto& tag : tags)
                if (room > 0 && held.insert (tag).second)
                {
                    group.tags.add (tag);
                    --room;
                }

            return true;
        }
    }

    // Unlike the loop above, which adds what fits, this takes the tags as one whole group or not
    // at all.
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

    // The index is tested first, so getReference is not reached with -1.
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

    // A found index means there is at least one group, so the upper limit is not below zero. With
    // 5 groups, index 3 and delta 4 give target 4; from index 4 the clamp gives 4 again, which
    // counts as no move.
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

    // Removal comes before the test on target, which may be this same group: the tag then moves to
    // its end. In the opposite order the test would find the tag, skip the add and lose it.
    design.groups.getReference (index).tags.removeString (tag, true);

    if (target != nullptr && ! target->tags.contains (tag, false))
        target->tags.add (tag);

    return true;
}

FilterDesign joinDesigns (const FilterDesign& base, const FilterDesign& additions)
{
    FilterDesignBuilder builder (base, false);

    for (auto& group : additions.groups)
        builder.merge (group);

    return builder.take();
}

bool designFitsCaps (const FilterDesign& design)
{
    // A design of exactly 10000 groups passes here, though fitsCaps would let no further group in.
    return design.groups.size() <= maxDesignGroups && countTags (design) <= maxDesignTags;
}

//==================================================================================================
FilterDesignBuilder::FilterDesignBuilder (FilterDesign start, bool isCapped) : design (std::move (start)), capped (isCapped)
{
    // With the unnamed group set aside, merge can simply append named groups without looking for
    // the right place.
    if (! design.groups.isEmpty() && design.groups.getLast().name.isEmpty())
    {
        trailingUnnamed = design.groups.getLast();
        design.groups.removeLast();
    }

    // Groups of the start design are recorded as they stand, without the merge rule; numTags
    // counts list entries, so a tag held twice counts twice although the set keeps it once.
    auto remember = [this] (const TagGroup& group)
    {
        groupKeys.insert (groupKey (group.name));
        tags.insert (group.tags.begin(), group.tags.end());
        numTags += group.tags.size();
    };

    for (auto& group : design.groups)
        remember (group);

    // The group set aside is recorded as well: its empty name blocks a second unnamed group.
    if (trailingUnnamed.has_value())
        remember (*trailingUnnamed);
}

bool FilterDesignBuilder::merge (const TagGroup& group)
{
    const auto key = groupKey (group.name);

    if (groupKeys.count (key) > 0)
        return false;

    for (auto& tag : group.tags)
        if (tags.count (tag) > 0)
            return false;

    // The group set aside is no longer in design.groups but still counts towards the cap.
    const auto numGroups = design.groups.size() + (trailingUnnamed.has_value() ? 1 : 0);

    if (capped && ! fitsCaps (numGroups, numTags, group))
        return false;

    // Recorded only after every test has passed, so a refused group leaves the builder as it was
    // and its name and tags stay free for a later one.
    groupKeys.insert (key);
    tags.insert (group.tags.begin(), group.tags.end());
    numTags += group.tags.size();

    // The unnamed group stays last: it is added at the end (the name test above lets only one in).
    if (group.name.isEmpty())
        trailingUnnamed = group;
    else
        design.groups.add (group);

    return true;
}

// Ends the build: the hashes and the tag count keep what was merged, so the builder does not start
// afresh afterwards.
FilterDesign FilterDesignBuilder::take()
{
    auto result = std::move (design);

    if (trailingUnnamed.has_value())
        result.groups.add (*trailingUnnamed);

    design = {};
    trailingUnnamed.reset();
    return result;
}
