/*
 * Keeps a tag design, builds one row per group from it, and turns menu choices and dialog answers
 * into edits of that design. An edit that changes the design is followed by a rebuild of the rows
 * and then by the matching callback, so owners are told once panel and design agree. Menus and
 * dialogs answer later, so the group or tag they concern is remembered by name and looked up again
 * when the answer comes. Tag states live in string lists beside the design, survive a rebuild, and
 * are handed to the rows as sets.
 */
#include "browser/FilterComp.h"

#include "browser/TagAndGroupNamesInputFilter.h"
#include "skin/GuiHelpers.h"

namespace
{
    // Ids start at 1 because JUCE reports 0 when a menu is dismissed without a choice.
    enum GroupMenuIds { renameGroupId = 1, removeGroupId = 2, moveUpId = 3, moveDownId = 4, addTagId = 5 };
    // Ids from 100 up carry a group index, well clear of the fixed entries.
    enum TagMenuIds { renameTagId = 1, removeTagId = 2, firstMoveToId = 100 };
}

FilterComp::FilterComp()
{
    updateAllGroups();
}

FilterComp::~FilterComp()
{
    // The rows were built with a reference to this panel, so they are destroyed while every member
    // is still alive; implicit destruction would reach them after the tag lists.
    rows.clear();
}

void FilterComp::setDesign (const FilterDesign& newDesign)
{
    if (designsEqual (design, newDesign))
        return;

    // The tag states are not reset here: rebuildGroups applies the existing lists to the new rows.
    design = newDesign;
    rebuildGroups();
}

void FilterComp::setEditable (bool shouldBeEditable)
{
    if (editable == shouldBeEditable)
        return;

    editable = shouldBeEditable;
    updateAllGroups();
}

void FilterComp::setWidth (int newWidth)
{
    if (width == newWidth)
        return;

    width = newWidth;
    layoutGroups();
}

void FilterComp::setShowOperators (bool shouldShow)
{
    showOperators = shouldShow;
    updateAllGroups();
}

void FilterComp::setTagStates (bool enabled, bool showIcons, const juce::StringArray& on, const juce::StringArray& off,
                               const juce::StringArray& locked)
{
    // The initial lists are the baseline: later clicks change onTags and offTags alone, and the
    // rows receive both versions.
    initialOnTags = onTags = on;
    initialOffTags = offTags = off;
    lockedTags = locked;
    chipsEnabled = enabled;
    chipsShowIcons = showIcons;
    updateAllGroups();
}

// State 1 is on, 0 is off and 2 is neutral, meaning in neither list. Removal ignores case, so
// making "Bass" neutral also drops "bass". The row is not refreshed from here; the callback is the
// one further effect.
void FilterComp::setTagState (const juce::String& tag, int state)
{
    if (state == 2)
    {
        onTags.removeString (tag, true);
        offTags.removeString (tag, true);
    }
    else if (state == 1)
    {
        if (! onTags.contains (tag, false))
            onTags.add (tag);
        offTags.removeString (tag, true);
    }
    else if (state == 0)
    {
        onTags.removeString (tag, true);
        offTags.add (tag);
    }

    if (onTagStatesChanged)
        onTagStatesChanged();
}

// Unlike setTagState this does not fire onTagStatesChanged, so an owner may call it without
// hearing back. A tag without a row is still remembered and takes effect when a later design holds
// it.
void FilterComp::addOnTag (const juce::String& tag)
{
    if (onTags.contains (tag, false))
        return;

    onTags.add (tag);

    if (auto* row = findGroupComp (tag))
        updateGroup (*row);
}

FilterDesign FilterComp::getEditedDesign() const
{
    auto copy = design;

    for (auto& group : copy.groups)
        group.all = 0;

    return copy;
}

FilterDesign FilterComp::getOnDesign() const
{
    auto copy = design;
    restrictToTags (copy, onTags, false);
    return copy;
}

juce::StringArray FilterComp::getTagsInState (int state) const
{
    juce::StringArray tags;

    // Collected from the rows in display order, not from the tag lists, which may name tags the
    // design does not hold.
    for (auto* row : rows)
        tags.addArray (row->getTagsInState (state));

    return tags;
}

bool FilterComp::isProtectedGroup (const juce::String& name) const
{
    // The unnamed group counts as protected, which keeps it from being renamed, removed, moved or
    // added to.
    if (name.isEmpty())
        return true;

    for (auto& group : protectedDesign.groups)
        if (group.name.equalsIgnoreCase (name))
            return true;

    return false;
}

FilterGroupComp* FilterComp::findGroupComp (const juce::String& tag) const
{
    for (auto* row : rows)
        if (row->getGroup().tags.contains (tag, false))
            return row;

    return nullptr;
}

//==================================================================================================
void FilterComp::rebuildGroups()
{
    // Clearing the rows deletes them, so the remembered pointer has to go first. Pointers to rows
    // obtained before a rebuild are invalid after it.
    menuRow = nullptr;
    rows.clear();

    // Built once for the whole pass instead of once per row.
    const auto states = tagStateSets();

    for (auto& group : design.groups)
    {
        auto* row = rows.add (new FilterGroupComp (*this, group));
        // Width and states are set before the row becomes a child, so its size changes do not yet
        // trigger childBoundsChanged and a layout.
        row->setWidth (width);
        updateGroup (*row, states);
        addAndMakeVisible (row);
    }

    layoutGroups();
}

FilterGroupComp::TagStateSets FilterComp::tagStateSets() const
{
    auto hashed = [] (const juce::StringArray& tags) { return FilterGroupComp::TagStateSets::Set (tags.begin(), tags.end()); };
    // The order has to match TagStateSets; the five values share one type, so a swap would go
    // unnoticed by the compiler.
    return { hashed (onTags), hashed (offTags), hashed (lockedTags), hashed (initialOnTags), hashed (initialOffTags) };
}

void FilterComp::updateGroup (FilterGroupComp& row)
{
    updateGroup (row, tagStateSets());
}

void FilterComp::updateGroup (FilterGroupComp& row, const FilterGroupComp::TagStateSets& states)
{
    // Protected groups and the unnamed group stay unclickable even in an editable panel.
    row.setNameClickable (editable && ! isProtectedGroup (row.getGroup().name));
    row.applyStates (chipsEnabled, chipsShowIcons, states);
    row.setOperatorVisible (showOperators);
}

void FilterComp::updateAllGroups()
{
    const auto states = tagStateSets();

    for (auto* row : rows)
        updateGroup (*row, states);

    layoutGroups();
}

void FilterComp::layoutGroups()
{
    if (layingOut)
        return;

    const juce::ScopedValueSetter<bool> placing (layingOut, true);
    int y = 0;

    for (auto* row : rows)
    {
        row->setWidth (width);
        row->setTopLeftPosition (0, y);
        // Rows of height 40 and 60 land at 0 and 50 and give a panel height of 120, as the gap of
        // 10 also follows the last row.
        y += row->getHeight() + 10;
    }

    // Still inside the guard, so a parent that reacts to the new size cannot start a nested
    // layout.
    if (getWidth() != width || getHeight() != y)
        setSize (width, y);
}

//==================================================================================================
void FilterComp::showGroupMenu (FilterGroupComp& row)
{
    auto menu = buildGroupMenu (row);
    // The menu returns at once and the panel may be deleted before the choice arrives; the safe
    // pointer is then null and the choice is dropped.
    juce::Component::SafePointer<FilterComp> safeThis (this);
    menu.showMenuAsync (juce::PopupMenu::Options().withTargetComponent (&row.getNameLabel()),
                        [safeThis] (int result)
                        {
                            if (safeThis != nullptr)
                                safeThis->groupMenuChosen (result);
                        });
}

juce::PopupMenu FilterComp::buildGroupMenu (FilterGroupComp& row)
{
    menuRow = &row;
    // Kept as text because a dialog opened from this menu is answered later, when the row may have
    // been rebuilt.
    menuGroupName = row.getGroup().name;

    const auto names = designGroupNames (design);
    const bool isProtected = isProtectedGroup (menuGroupName);
    const int i = names.indexOf (menuGroupName);
    const int n = names.size();
    const int p = protectedDesign.groups.size();
    // One when the design ends with the unnamed group, which must stay last.
    const int u = (! design.groups.isEmpty() && design.groups.getLast().name.isEmpty()) ? 1 : 0;

    juce::PopupMenu menu;
    menu.setLookAndFeel (&getLookAndFeel());
    menu.addItem (addTagId, "Add tag", ! isProtected);
    menu.addSeparator();
    menu.addItem (renameGroupId, "Rename", ! isProtected);
    // A group has to be emptied of its tags before it can be removed.
    menu.addItem (removeGroupId, "Remove", ! isProtected && row.getGroup().tags.isEmpty());
    menu.addSeparator();
    // Package groups are expected in front. With p = 2 and five names, the last one empty (n = 5,
    // u = 1), the group at 2 can move down but not up, and the one at 3 can move up but not down,
    // since 3 < 3 fails.
    menu.addItem (moveUpId, "Move up", ! isProtected && i > p);
    menu.addItem (moveDownId, "Move down", ! isProtected && i < n - 1 - u);
    return menu;
}

void FilterComp::groupMenuChosen (int result)
{
    // A local copy, so the callbacks below get the right name even if they lead to another menu
    // being opened.
    const auto name = menuGroupName;
    const auto taken = designGroupNames (design);
    menuRow = nullptr;

    // The menu shows these entries disabled; a choice arriving anyway changes nothing.
    if (isProtectedGroup (name))
        return;

    switch (result)
    {
        case renameGroupId:
            renameGroupDialog = openDialog ("Rename group", "Enter new name:", name, taken, "Group already exists.");
            break;

        case removeGroupId:
            // The returned flag decides: when the design did not change, nothing is rebuilt or
            // reported.
            if (removeTagGroup (design, name))
            {
                rebuildGroups();
                if (onGroupRemoved)
                    onGroupRemoved (*this, name);
            }
            break;

        case moveUpId:
        case moveDownId:
            if (moveTagGroup (design, name, result == moveUpId ? -1 : 1))
            {
                rebuildGroups();
                if (onGroupMoved)
                    onGroupMoved (*this, name);
            }
            break;

        case addTagId:
        {
            auto tags = designTags (design);
            // The dialog does not carry the group; alertWindowClosed takes it from menuGroupName.
            newTagDialog = openDialog ("New Tag", "Enter name:", makeUniqueName (tags, "My Tag"), tags, "Tag already exists.");
            break;
        }

        default:
            break;
    }
}

void FilterComp::showTagMenu (FilterTagComp* chip)
{
    if (! tagMenusAllowed || chip == nullptr)
        return;

    auto menu = buildTagMenu (*chip);
    juce::Component::SafePointer<FilterComp> safeThis (this);
    menu.showMenuAsync (juce::PopupMenu::Options().withTargetComponent (chip),
                        [safeThis] (int result)
                        {
                            if (safeThis != nullptr)
                                safeThis->tagMenuChosen (result);
                        });
}

juce::PopupMenu FilterComp::buildTagMenu (FilterTagComp& chip)
{
    // The chip's text is the tag's identity, and is what the later choice acts on.
    menuTag = chip.getButtonText();
    const bool isProtected = designTags (protectedDesign).contains (menuTag, false);
    const TagGroup* holder = nullptr;

    for (auto& group : design.groups)
        if (holder == nullptr && group.tags.contains (menuTag, false))
            holder = &group;

    juce::PopupMenu moveTo;

    for (int k = 0; k < design.groups.size(); ++k)
    {
        auto& groupName = design.groups.getReference (k).name;
        bool protectedName = false;

        for (auto& group : protectedDesign.groups)
            protectedName = protectedName || group.name == groupName;

        if (groupName.isNotEmpty() && (holder == nullptr || groupName != holder->name) && ! protectedName)
            moveTo.addItem (firstMoveToId + k, groupName);
    }

    juce::PopupMenu menu;
    menu.setLookAndFeel (&getLookAndFeel());
    menu.addItem (renameTagId, "Rename", ! isProtected);
    menu.addSubMenu ("Move to", moveTo, ! isProtected && moveTo.getNumItems() > 0);
    // Stays disabled for a tag that sits in the unnamed group.
    menu.addItem (removeTagId, "Remove", ! isProtected && holder != nullptr && holder->name.isNotEmpty());
    return menu;
}

void FilterComp::tagMenuChosen (int result)
{
    const auto tag = menuTag;

    // Entries the menu shows disabled change nothing when chosen anyway.
    if (designTags (protectedDesign).contains (tag, false))
        return;

    if (result == renameTagId)
    {
        renameTagDialog = openDialog ("Rename Tag", "Enter new name:", tag, designTags (design), "Tag already exists.");
    }
    else if (result == removeTagId)
    {
        auto* holder = findGroupComp (tag);

        // The move comes last in the condition, so the design is not touched unless the tag has a
        // named group. The rebuild then deletes holder.
        if (holder != nullptr && holder->getGroup().name.isNotEmpty() && moveTagToGroup (design, tag, nullptr))
        {
            rebuildGroups();
            if (onTagMoved)
                onTagMoved (*this, tag, {});
        }
    }
    else if (result >= firstMoveToId && result - firstMoveToId < design.groups.size())
    {
        auto& target = design.groups.getReference (result - firstMoveToId);

        if (target.name.isEmpty() || isProtectedGroup (target.name))
            return;

        // Copied before the move, because target refers into the very array that the move edits.
        const auto groupName = target.name;

        if (moveTagToGroup (design, tag, &target))
        {
            rebuildGroups();
            if (onTagMoved)
                onTagMoved (*this, tag, groupName);
        }
    }
}

void FilterComp::showNewGroupDialog()
{
    auto names = designGroupNames (design);
    newGroupDialog = openDialog ("New Group", "Enter name:", makeUniqueName (names, "My Group"), names, "Group already exists.");
}

// Every dialog gets this panel as its caller and is owned by its own member, which is how
// alertWindowClosed tells them apart.
std::unique_ptr<Zunt::InputTextWindow> FilterComp::openDialog (const juce::String& title, const juce::String& message,
                                                               const juce::String& initial, const juce::StringArray& taken,
                                                               const juce::String& takenText)
{
    return Zunt::InputTextWindow::show (this, title, message, initial, taken, takenText, false,
                                        new TagAndGroupNamesInputFilter(), this);
}

Zunt::InputTextWindow* FilterComp::getOpenDialog() const
{
    for (auto* dialog : { newGroupDialog.get(), newTagDialog.get(), renameGroupDialog.get(), renameTagDialog.get() })
        if (dialog != nullptr)
            return dialog;

    return nullptr;
}

void FilterComp::alertWindowClosed (Zunt::AlertWindow* window, int result)
{
    const bool ok = result == Zunt::AlertWindow::okButton;
    // Must be called before the owning pointer is reset, since the reset destroys the window it
    // reads from. The cast is valid because each branch has first matched the window to one of the
    // four text dialogs.
    auto textOf = [window] { return static_cast<Zunt::InputTextWindow*> (window)->getText(); };

    if (window == newGroupDialog.get())
    {
        auto name = textOf();
        newGroupDialog.reset();

        if (ok)
        {
            addTagGroup (design, name, {}, false);
            rebuildGroups();
            if (onGroupAdded)
                onGroupAdded (*this);
        }
    }
    else if (window == newTagDialog.get())
    {
        auto text = textOf();
        newTagDialog.reset();

        if (ok)
        {
            juce::StringArray tags;
            // The design receives the parsed list, while the callback is given the text as typed.
            parseTags (tags, text);

            if (addTagsToGroup (design, tags, menuGroupName))
            {
                rebuildGroups();
                if (onTagsAdded)
                    onTagsAdded (*this, text);
            }
        }
    }
    else if (window == renameGroupDialog.get())
    {
        auto newName = textOf();
        renameGroupDialog.reset();

        // Cancel short-circuits before the rename, and a rename that reports failure leaves the
        // rows as they are and the owner uninformed.
        if (ok && renameTagGroup (design, menuGroupName, newName))
        {
            rebuildGroups();
            if (onGroupRenamed)
                onGroupRenamed (*this, menuGroupName, newName);
        }
    }
    else if (window == renameTagDialog.get())
    {
        auto newTag = textOf();
        renameTagDialog.reset();

        if (ok && renameTag (design, menuTag, newTag))
        {
            rebuildGroups();
            if (onTagRenamed)
                onTagRenamed (*this, menuTag, newTag);
        }
    }

    // Returns keyboard focus after the dialog has gone. JUCE expects a component to be showing
    // when it grabs focus, hence the check.
    if (isShowing())
        grabKeyboardFocus();
}
