#pragma once

#include "browser/FilterGroupComp.h"
#include "windows/InputTextWindow.h"

#include <functional>
#include <memory>

/** Shows a filter design as a stack of group rows with tag chips, and lets the user edit its own
    copy of the design through a group menu, a tag menu and name dialogs. It stores nothing for its
    owners: every edit is reported through a callback and the owners decide what is kept. It serves
    as the browser's tag filter (chips on or neutral) and as the item pane's tag editor (chips show
    which selected items carry a tag). Message thread only. */
class FilterComp : public juce::Component,
                   public Zunt::AlertWindow::Caller
{
public:
    FilterComp();
    ~FilterComp() override;

    std::function<void()> onTagStatesChanged;
    std::function<void (const FilterComp&, juce::StringRef text)> onTagsAdded;
    std::function<void (const FilterComp&, juce::StringRef oldTag, juce::StringRef newTag)> onTagRenamed;
    /** group is empty when the tag was removed. */
    std::function<void (const FilterComp&, juce::StringRef tag, juce::StringRef group)> onTagMoved;
    std::function<void (const FilterComp&)> onGroupAdded;
    std::function<void (const FilterComp&, juce::StringRef oldName, juce::StringRef newName)> onGroupRenamed;
    std::function<void (const FilterComp&, juce::StringRef name)> onGroupMoved;
    std::function<void (const FilterComp&, juce::StringRef name)> onGroupRemoved;
    std::function<void()> onOperatorChanged;

    void setDesign (const FilterDesign& design);
    /** The package design: its groups and tags cannot be renamed, removed or moved, and no tag can
        be added to its groups. Set before the design; does not rebuild. */
    void setProtectedDesign (const FilterDesign& packageDesign) { protectedDesign = packageDesign; }
    void setEditable (bool shouldBeEditable);
    void setWidth (int newWidth);
    void setShowOperators (bool shouldShow);
    void setTagStates (bool enabled, bool showIcons, const juce::StringArray& on, const juce::StringArray& off,
                       const juce::StringArray& locked);
    /** Called by a chip after a click. */
    void setTagState (const juce::String& tag, int state);
    /** Switches on a tag (for one created elsewhere) and refreshes its row. */
    void addOnTag (const juce::String& tag);

    /** The panel's design with every group's flag cleared: what the owners store after an edit. */
    FilterDesign getEditedDesign() const;
    /** The design restricted to the switched-on tags, empty groups kept. */
    FilterDesign getOnDesign() const;
    const FilterDesign& getDesign() const noexcept { return design; }
    juce::StringArray getTagsInState (int state) const;
    bool isProtectedGroup (const juce::String& name) const;

    void showGroupMenu (FilterGroupComp& row);
    void showTagMenu (FilterTagComp* chip);
    void showNewGroupDialog();

    void alertWindowClosed (Zunt::AlertWindow* window, int result) override;

    void paint (juce::Graphics&) override {}
    void childBoundsChanged (juce::Component*) override { layoutGroups(); }

    bool tagMenusAllowed = false;

    // For the owners' tests and layouts.
    int getNumGroups() const noexcept { return rows.size(); }
    FilterGroupComp* getGroupComp (int index) const noexcept { return rows[index]; }
    FilterGroupComp* findGroupComp (const juce::String& tag) const;
    /** The menus as showGroupMenu and showTagMenu open them (remembering the row or tag they are
        for), and what a choice in them does. */
    juce::PopupMenu buildGroupMenu (FilterGroupComp& row);
    juce::PopupMenu buildTagMenu (FilterTagComp& chip);
    void groupMenuChosen (int result);
    void tagMenuChosen (int result);
    Zunt::InputTextWindow* getOpenDialog() const;

    const juce::StringArray& getOnTags() const noexcept { return onTags; }
    const juce::StringArray& getOffTags() const noexcept { return offTags; }
    bool areChipsEnabled() const noexcept { return chipsEnabled; }
    GlobalGuiTheme& getTheme() const { return theme.get(); }

private:
    friend class FilterGroupComp;

    void rebuildGroups();
    void updateGroup (FilterGroupComp& row);
    void updateGroup (FilterGroupComp& row, const FilterGroupComp::TagStateSets& states);
    FilterGroupComp::TagStateSets tagStateSets() const;
    void updateAllGroups();
    void layoutGroups();
    std::unique_ptr<Zunt::InputTextWindow> openDialog (const juce::String& title, const juce::String& message,
                                                       const juce::String& initial, const juce::StringArray& taken,
                                                       const juce::String& takenText);

    juce::SharedResourcePointer<GlobalGuiTheme> theme;
    FilterDesign design;
    juce::OwnedArray<FilterGroupComp> rows;
    FilterDesign protectedDesign;
    bool editable = false;
    int width = 0;
    bool chipsEnabled = false, chipsShowIcons = false;
    /** Set while the groups are placed: each placed row reports its move, which must not start
        the whole layout again (that made a design of n groups cost n * n and as deep a stack). */
    bool layingOut = false;
    juce::StringArray onTags, offTags, initialOnTags, initialOffTags, lockedTags;
    bool showOperators = false;
    std::unique_ptr<Zunt::InputTextWindow> newGroupDialog, newTagDialog, renameGroupDialog, renameTagDialog;
    FilterGroupComp* menuRow = nullptr;
    juce::String menuGroupName, menuTag;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FilterComp)
};
