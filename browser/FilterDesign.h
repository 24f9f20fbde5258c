#pragma once

#include "core/content/TagGroup.h"
#include "core/content/TagHelpers.h"

#include <optional>
#include <unordered_set>

/** The tag vocabulary of one content type: named groups of tags in display order. The same record
    is the package's design, the user's design and the browser's active filter (per group the tags
    switched on and the group's All/Any flag).

    Group names are looked up ignoring case, except by removeGroupsNamed and addTagsToGroup; tags
    are compared exactly, except when moveTagToGroup removes a tag from its group. A design holds at
    most one unnamed group (the tags of items that are in no group) and keeps it last.

    Plain values and free functions; any thread, although the browser uses them on the message
    thread only. */
struct FilterDesign
{
    juce::String name;
    juce::Array<TagGroup> groups;
};

/** The most groups, and tags over all groups, that a design may hold: only runaway input passes
    them (a person's vocabulary of thousands of groups stays whole), and the tag panel, which costs
    about 0.7 ms a group to build, still opens within seconds. A design from outside (a state,
    "User.filter", a package's ".filter") with more is refused; edits stop at the caps. */
constexpr int maxDesignGroups = 10000;
constexpr int maxDesignTags = 50000;

/** Builds a design group by group under the merge rule (see mergeTagGroup) in time linear in the
    tags merged: names and tags are looked up through hashes, and a trailing unnamed group waits
    aside until take(). When capped, groups past the caps are refused. */
class FilterDesignBuilder
{
public:
    explicit FilterDesignBuilder (FilterDesign start = {}, bool capped = true);

    /** False when the merge rule or a cap refused the group. */
    bool merge (const TagGroup& group);

    FilterDesign take();

private:
    FilterDesign design;
    std::optional<TagGroup> trailingUnnamed;
    std::unordered_set<juce::String> groupKeys, tags;
    int numTags = 0;
    bool capped = true;
};

/** A copy of base (its name included) with every group of additions merged in order. The caps
    bound each design as it is read, not the join: the package's design and the user's, each
    within them, are joined whole (cutting the join would cut the user's groups, which are last). */
FilterDesign joinDesigns (const FilterDesign& base, const FilterDesign& additions);

/** Whether a design stays within maxDesignGroups and maxDesignTags (tags counted over all groups). */
bool designFitsCaps (const FilterDesign& design);

//==================================================================================================
// Queries

/** Every group's tags, in order of first appearance, each once. */
juce::StringArray designTags (const FilterDesign& design);

/** The group names in order, duplicates and the empty name included. */
juce::StringArray designGroupNames (const FilterDesign& design);

/** Same group names (exact), flags and tag lists in the same order; the design names do not count. */
bool designsEqual (const FilterDesign& a, const FilterDesign& b);

//==================================================================================================
// Edits; a bool result says whether the design changed (see each function for the exceptions).

/** Adds group unless a group of its name (ignoring case) exists, one of its tags is already in
    the design, or the design would pass a cap; a new group lands last, or just before a trailing
    unnamed group. Linear in the design's size: to join many groups use FilterDesignBuilder. */
void mergeTagGroup (FilterDesign& design, const TagGroup& group);

void addTagGroup (FilterDesign& design, const juce::String& name, const juce::StringArray& tags, bool all);

/** Keeps only allowed tags in every group; removeEmptyGroups then drops the groups left without tags. */
void restrictToTags (FilterDesign& design, const juce::StringArray& allowed, bool removeEmptyGroups);

/** Removes every group whose name is in names, comparing exactly. */
void removeGroupsNamed (FilterDesign& design, const juce::StringArray& names);

/** Each target group takes the flag of the first source group of its name (ignoring case). */
void copyAllFlags (FilterDesign& target, const FilterDesign& source);

/** Appends the new tags to the group named exactly groupName (up to the tag cap), or adds such a
    group through the merge rule. False only for an empty tag list: true also when the merge rule
    refused the group. */
bool addTagsToGroup (FilterDesign& design, const juce::StringArray& tags, const juce::String& groupName);

bool renameTagGroup (FilterDesign& design, const juce::String& oldName, const juce::String& newName);

/** Removes the first group of that name (ignoring case) only when it holds no tags. */
bool removeTagGroup (FilterDesign& design, const juce::String& name);

/** Moves the group one place up (delta -1) or down (+1), clamped to the ends. */
bool moveTagGroup (FilterDesign& design, const juce::String& name, int delta);

/** Renames the tag in the first group holding it; false when that group already holds newTag. */
bool renameTag (FilterDesign& design, const juce::String& oldTag, const juce::String& newTag);

/** Takes the tag (every entry equal ignoring case) out of the first group holding it exactly and
    appends it to target when one is given. With no target this removes the tag. False when no
    group holds the tag. */
bool moveTagToGroup (FilterDesign& design, const juce::String& tag, TagGroup* target);
