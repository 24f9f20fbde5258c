#pragma once

#include "browser/FilterComp.h"
#include "browser/IconButton.h"
#include "browser/ItemTextField.h"
#include "browser/PaneBlockHeader.h"
#include "core/content/ContentItem.h"
#include "skin/HorizontalLine.h"
#include "skin/MultiLineText.h"
#include "skin/TextEditorEx.h"

#include <functional>
#include <memory>

/**
    The content browser's right-hand pane: the selected item's name, how many more are selected,
    and the sections "Extra", "Tags", "Author" and "Description". One section at a time is edited
    (pencil, then check mark or cross in its header); a commit writes the one result to every
    selected item through its source, so the change persists (item files for a user folder, the
    tagging file beside a package).

    The selection holds copies of the items: the source and the name are the item's key, and every
    write looks the item up again through its source by name, so a rescan between the selection and
    the commit never leaves the pane with a pointer into a list that was rebuilt.

    Message thread only.
*/
class ItemInfo : public juce::Component
{
public:
    /** What the pane shows; the results list writes it through setSelection. */
    struct Selection
    {
        std::function<void()> onChanged;
        /** Its source is null when nothing is selected. */
        ContentItem current;
        /** Copies of the selected items, in selection order. */
        juce::Array<ContentItem> items;
    };

    /** A section header with the pencil (edit), check mark (OK) and cross (cancel) buttons. */
    class Header : public PaneBlockHeader
    {
    public:
        /** The OK button: a light check mark on the confirm colour. */
        class ButtonOK : public IconButton
        {
        public:
            ButtonOK();
            ~ButtonOK() override;
            void lookAndFeelChanged() override;

        private:
            std::unique_ptr<juce::Drawable> mark;
        };

        Header (const juce::String& title, bool withEditButton);
        ~Header() override;

        std::function<void()> onEditClicked, onCancelClicked, onOkClicked;

        /** The arrow is enabled only while not editing; the title is clickable only while editing. */
        virtual void setEditing (bool editing);
        bool isEditing() const noexcept { return editing; }

        IconButton& getEditButton() noexcept { return editButton; }
        ButtonOK& getOkButton() noexcept { return okButton; }
        IconButton& getCancelButton() noexcept { return cancelButton; }

        void resized() override;

    private:
        void finishEdit (const std::function<void()>& callback);

        ButtonOK okButton;
        IconButton cancelButton;
        IconButton editButton;
        bool editing = false;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Header)
    };

    enum EditMode { viewMode = 0, tagsMode = 1, authorMode = 2, descriptionMode = 3 };

    static constexpr int maxAuthorLength = 64;
    static constexpr int maxDescriptionLength = 1024;

    ItemInfo();
    ~ItemInfo() override;

    /** Fired after the edit mode changed; the browser disables its other panes meanwhile. */
    std::function<void()> onEditModeChanged;

    /** After a commit, with the selected items whose source refused the change (a file that
        cannot be read or written); the browser tells the user. */
    std::function<void (const juce::Array<ContentItem>& notChanged)> onWriteFailed;

    /** Makes the component of the "Extra" section for the current item (null for none). The
        browser sets it to its createExtraComponent hook; unset means no Extra section. */
    std::function<std::unique_ptr<juce::Component> (const ContentItem&)> createExtraComponent;

    /** Copies the items (current may be null: nothing current) and fires selection.onChanged. */
    void setSelection (const ContentItem* current, const juce::Array<ContentItem*>& items);
    /** The same from copies the caller already holds. While the author or the description is
        edited, a selection holding other items waits until the edit has ended. */
    void setSelection (const ContentItem& current, const juce::Array<ContentItem>& items);

    /** For each selected item in selection order, the first element of list with its key (same
        source, name ignoring case); selected items without a match are skipped. */
    juce::Array<ContentItem*> selectedItemsIn (const juce::Array<ContentItem*>& list) const;

    /** After the browser rebuilt its list: keeps the selected items that still exist; the current
        item stays current when it exists, else the first remaining selected item is current. */
    void refreshSelection (const juce::Array<ContentItem*>& list);
    /** The same over copies of the listed items (as the results list keeps them). */
    void refreshSelection (const juce::Array<ContentItem>& list);

    /** Gives the selected items named oldName in source their new name (after a rename). */
    void renameItem (ContentSource* source, const juce::String& oldName, const juce::String& newName);

    /** The package design: its tags are locked for a selection holding a read-only item. */
    void setDefaultFilterDesign (const FilterDesign& design);
    /** The user design (package and user groups merged): what the tag editor offers. */
    void setFilterDesign (const FilterDesign& design);
    /** The tag editor shows the user design again, after an edit it made in its own copy of the
        design was refused; the tag states of an edit in progress stay. */
    void showFilterDesignAgain();

    /** Shows the selection again: tag states, Extra section, visibility, texts, layout. */
    void updateData();

    void setEditMode (int mode);
    int getEditMode() const noexcept { return editMode; }

    /** Discards an edit still open (posted, so it runs later on the message thread). */
    void cancelEdit();

    /** The author editor while the author is edited, the description editor while it is, else null. */
    juce::TextEditor* getEditedTextEditor();

    Selection& getSelection() noexcept { return selection; }
    const Selection& getSelection() const noexcept { return selection; }

    // Parts the browser and the results list wire or read (callbacks, expanded states, delete).
    FilterComp& getTagEditor() noexcept { return tagEditor; }
    IconButton& getDeleteButton() noexcept { return deleteButton; }
    Header& getExtraHeader() noexcept { return extraHeader; }
    Header& getTagsHeader() noexcept { return tagsHeader; }
    Header& getAuthorHeader() noexcept { return authorHeader; }
    Header& getDescriptionHeader() noexcept { return descriptionHeader; }
    ItemTextField& getAuthorEditor() noexcept { return authorEditor; }
    ItemTextField& getDescriptionEditor() noexcept { return descriptionEditor; }
    MultiLineText& getTitle() noexcept { return title; }
    juce::Label& getMoreLabel() noexcept { return moreLabel; }
    HorizontalLine& getSeparator() noexcept { return separator; }
    juce::Viewport& getViewport() noexcept { return viewport; }
    juce::Component* getExtraComponent() const noexcept { return extraComponent.get(); }

    const juce::StringArray& getCommonTags() const noexcept { return commonTags; }
    const juce::StringArray& getPartialTags() const noexcept { return partialTags; }
    const juce::StringArray& getLockedTags() const noexcept { return lockedTags; }

    /** The menu a click on the Tags title opens during the tags edit, and what its choice does. */
    juce::PopupMenu buildTagsTitleMenu() const;
    void tagsTitleMenuChosen (int result);

    void lookAndFeelChanged() override;
    void resized() override;

private:
    void updateTagStates();
    void updateTagEditorDesign();
    void updateEditMode();
    void updateDeleteButton();
    void scrollSectionIntoView (juce::Component& header, juce::Component& editor);
    void startEdit (Header& header, int mode);
    void commitTags();
    /** A text section's edit in progress. A stored text longer than the field's limit is edited
        in its first maxLength characters; the field keeps the rest unseen (ItemTextField). */
    struct TextEdit
    {
        /** The whole text when the edit started. */
        juce::String before;
    };

    /** Wires a text section: its header's edit, OK, cancel and expand actions and its field's keys
        and length limit; read gives an item's text, write stores a committed text in
        one item. */
    void wireTextSection (Header& header, ItemTextField& editor, TextEdit& edit, int mode, int maxLength,
                          std::function<juce::String (const ContentItem&)> read,
                          std::function<bool (ContentItem&, const juce::String&)> write);
    void commitText (const ItemTextField& editor, const TextEdit& edit,
                     const std::function<bool (ContentItem&, const juce::String&)>& write);
    /** Writes to every selected item that its source still has, then takes fresh copies; items
        whose write failed go to onWriteFailed. */
    void writeToSelection (const std::function<bool (ContentItem& found, int index)>& write);
    void showTagsTitleMenu();
    /** Whether every one of these items is selected now. */
    bool allSelected (const juce::Array<ContentItem>& items) const;
    /** After a text edit: the selection that arrived while it was open. */
    void showPendingSelection();

    Selection selection;
    std::unique_ptr<Selection> pendingSelection;
    juce::Array<juce::StringArray> itemTags;
    bool anyReadOnly = false;
    bool allTagging = true;
    FilterDesign design;
    FilterDesign defaultDesign;
    juce::StringArray commonTags, partialTags, lockedTags;
    int editMode = viewMode;

    MultiLineText title { {} };
    juce::Label moreLabel;
    HorizontalLine separator;
    IconButton deleteButton;
    FilterComp tagEditor;
    ItemTextField authorEditor;
    TextEdit authorEdit;
    ItemTextField descriptionEditor;
    TextEdit descriptionEdit;
    Header extraHeader { "Extra", false };
    Header tagsHeader { "Tags", true };
    Header authorHeader { "Author", true };
    Header descriptionHeader { "Description", true };
    juce::Component content;
    juce::Viewport viewport;
    std::unique_ptr<juce::Component> extraComponent;
    juce::SharedResourcePointer<GlobalGuiTheme> theme;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ItemInfo)
};
