#pragma once

#include <juce_data_structures/juce_data_structures.h>

#include "browser/FilterComp.h"

/** The "Filter" section of the content browser: keeps the package design, the user's additions
    (the file "User.filter" in the content type's settings folder) and the active filter of one
    content type, and shows the user design as a tag panel whose clicks make the active filter.

    The package design is only ever read: the user's vocabulary edits are written to the user's
    file, holding just the user's own groups and tags. A missing user file leaves the package
    design; so does a damaged or refused one, which is then never written over. The component runs on the message thread; the storage functions below hold no
    state and may run on any thread (a design file is outside input and goes through the untrusted
    document reader). */
class FiltersEditor : public juce::Component
{
public:
    explicit FiltersEditor (const juce::File& userFilterFile);
    ~FiltersEditor() override;

    /** After the user design was reloaded from the file. */
    std::function<void()> onDesignChanged;
    /** After the active filter (the state design or the active flag) changed. */
    std::function<void()> onFilterChanged;
    /** When the user's file could not be written, with a sentence for the user; the file keeps
        its previous content and the design in memory stays as set. */
    std::function<void (const juce::String& message)> onSaveFailed;

    void setDefaultDesign (const FilterDesign& design);
    void reloadUserDesign();
    /** With writeFile, the user's own groups are saved to the user's file when they changed. A
        design whose own groups would pass the caps (maxDesignGroups, maxDesignTags) or the
        reader's size, so that the file could not be read again, is refused: onSaveFailed says
        so, nothing is written and the user design stays as it was (false). */
    bool setUserDesign (const FilterDesign& design, bool writeFile);
    void setStateDesign (const FilterDesign& design);
    void setActive (bool shouldBeActive);
    bool isActive() const noexcept { return active; }
    /** The state design when active, else an empty design. */
    FilterDesign getActiveDesign() const;
    void setWidth (int newWidth);
    /** Restricts the state design to the user design's tags again and shows its tag states. */
    void refreshStateDesign();

    /** When the user's file was there but refused (damaged, unreadable, beyond the caps): why,
        where and what that means, for the user; else empty. Such a file is never written. */
    juce::String describeRefusedUserFile() const;

    const FilterDesign& getDefaultDesign() const noexcept { return packageDesign; }
    const FilterDesign& getUserAdditions() const noexcept { return userAdditions; }
    const FilterDesign& getUserDesign() const noexcept { return userDesign; }
    const FilterDesign& getStateDesign() const noexcept { return stateDesign; }
    FilterComp& getFilterComp() noexcept { return filterComp; }

    /** Element "FiltersEditor" with "active" and the state design as its "Filter" child. */
    juce::ValueTree saveState() const;
    void loadState (const juce::ValueTree& element);

    void paint (juce::Graphics&) override {}
    void enablementChanged() override { repaint(); }
    void childBoundsChanged (juce::Component* child) override;

    /** The name of the active filter's design, also the name its state element carries. */
    static const juce::String activeStateName;

    /** Element "Filter" (attribute "name" only when the name is set) with one "group" child per group:
        "name", "tags" joined with "|", and "all"="1" only for an All group. */
    static juce::ValueTree designToXml (const FilterDesign& design);

    /** Every child of a "Filter" element is a group, added through the merge rule (a repeated name or
        a tag already read drops the whole group). Anything else gives an empty design. An element
        with more groups or tags than a design may hold (maxDesignGroups, maxDesignTags) is refused
        whole: an empty design, and the reason in refusal when one is given. Linear time. */
    static FilterDesign designFromXml (const juce::ValueTree& element, juce::String* refusal = nullptr);
    static FilterDesign designFromXml (const juce::XmlElement* element, juce::String* refusal = nullptr);

    /** A text that does not parse gives an empty design (and the parser's reason in refusal). */
    static FilterDesign designFromText (const juce::String& xmlText, juce::String* refusal = nullptr);

    /** A missing, unreadable or malformed file gives an empty design (and the reason in refusal;
        a missing or empty file is no refusal). */
    static FilterDesign readDesignFile (const juce::File& file, juce::String* refusal = nullptr);

    /** The document text (XML declaration, two-space indentation). */
    static juce::String writeDesignFile (const FilterDesign& design);

    /** Replaces file with the design's text: UTF-8 without byte-order mark, every line ending in
        CR LF. A failed write (or a text larger than the reader takes) fails, saying why, and
        leaves the previous file as it was. Any thread. */
    static juce::Result saveDesignFile (const FilterDesign& design, const juce::File& file);

private:
    /** False when the design's own groups were refused (see setUserDesign). */
    bool writeUserFile (const FilterDesign& design);
    /** The design's own groups, as the user's file keeps them: without the package's groups and
        tags and without the unnamed group (the tags of items in no group, found anew each time). */
    FilterDesign userGroupsOf (const FilterDesign& design) const;
    void refreshFilterComp();
    void refreshTagStates();
    void updateLayout();
    void tagStatesChanged();

    FilterComp filterComp;
    FilterDesign packageDesign, userAdditions, userDesign, stateDesign;
    /** The user's groups as the user's file holds them (read or last written): a design whose own
        groups equal them leaves the file as it is. */
    FilterDesign savedUserGroups;
    juce::File userFilterFile;
    juce::String userFileRefusal;
    int width = 0;
    bool active = true;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FiltersEditor)
};
