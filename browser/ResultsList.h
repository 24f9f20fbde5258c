#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

#include <juce_gui_basics/juce_gui_basics.h>

#include "core/content/ContentItem.h"
#include "core/content/TagGroup.h"
#include "skin/GlobalGuiTheme.h"
#include "windows/AlertWindow.h"

class ContentSource;

/**
    The middle pane of the content browser: the filtered items of the browser's content sources,
    sorted by name and laid out column by column (rows of 20 pixels, columns of a fixed width,
    scrolled horizontally). It owns the selection, moves it with the keys, offers the item menu,
    runs the rename and delete dialogs, drags items out and takes dropped files.

    The list never keeps a pointer into a source's item list: such pointers die on every
    addition, removal or refresh, and the browser's worker removes items while the list is
    shown. It keeps keys (source, name) and a copy of each shown item's record taken under the
    source's list lock; every operation on an item resolves its key through the source again.

    Selecting an item makes the browser load it (onSelectionChanged); the list loads nothing.
    Only the rows in view exist as components, so 10,000 items cost no more to show than 100.

    Message thread only, except deleteSelected (the browser's delete worker).
*/
class ResultsList : public juce::Component,
                    public Zunt::AlertWindow::Caller,
                    public juce::FileDragAndDropTarget,
                    public juce::DragAndDropContainer
{
public:
    /** Names one item: its source and its name (compared ignoring case, as the sources do). */
    struct ItemKey
    {
        ContentSource* source = nullptr;
        juce::String name;

        static ItemKey of (const ContentItem& item) { return { item.source, item.name }; }
        bool isValid() const noexcept { return source != nullptr && name.isNotEmpty(); }
        bool operator== (const ItemKey& other) const { return source == other.source && name.equalsIgnoreCase (other.name); }
        bool operator!= (const ItemKey& other) const { return ! operator== (other); }
    };

    /** What the list shows of its sources: the active tag groups, the search text and the two
        switches, with the matching rules of ContentSource::filter. */
    struct Query
    {
        juce::Array<TagGroup> groups;
        juce::String searchText;
        bool onlyFavourites = false;
        bool onlyPinned = false;
    };

    static constexpr int rowHeight = 20;
    static constexpr int margin = 4;
    /** Keys typed within this time of each other make one type-ahead prefix. */
    static constexpr juce::uint32 typeAheadTimeoutMs = 1000;

    ResultsList();
    ~ResultsList() override;

    //==============================================================================================
    // Callbacks (all on the message thread).
    /** The selection changed by the user (or a call asking for notification): the browser loads
        the current item. */
    std::function<void()> onSelectionChanged;
    /** Every change of the selection or the current item, notified or not: the item info pane
        mirrors it. */
    std::function<void()> onSelectionUpdated;
    /** Double click on an item: the browser closes as accepted. */
    std::function<void()> onItemActivated;
    /** After a successful rename; the key holds the new name. */
    std::function<void (const ItemKey& renamed, const juce::String& oldName)> onItemRenamed;
    /** Message thread: a rename the user confirmed could not be made (the name is taken or not a
        file name, or the file could not be renamed); the item keeps its old name. */
    std::function<void (const juce::String& oldName, const juce::String& newName)> onRenameFailed;
    /** After the delete confirmation: the browser runs the delete operation, which calls
        deleteSelected on its worker. */
    std::function<void()> onDeleteRequested;
    /** Whether dropped files would be imported (the browser's test); none when not set. */
    std::function<bool (const juce::StringArray& paths)> isInterestedInFiles;
    /** Files dropped on the list; the browser imports them. */
    std::function<void (const juce::StringArray& paths)> onFilesDropped;

    //==============================================================================================
    // Sources and results.
    /** The sources whose items the list shows (null entries are skipped); the results follow. */
    void setSources (const juce::Array<ContentSource*>& sources);
    const juce::Array<ContentSource*>& getSources() const noexcept { return sources; }

    void setQuery (const Query& query);
    const Query& getQuery() const noexcept { return query; }
    /** Each of these changes one part of the query and updates the results. */
    void setFilterGroups (const juce::Array<TagGroup>& groups);
    void setSearchText (const juce::String& text);
    void setOnlyFavourites (bool onlyFavourites);
    void setOnlyPinned (bool onlyPinned);

    /** Filters every source under its list lock with the query and shows the result. */
    void updateResults();

    /** Shows these items (copies; the caller took them under the sources' locks), sorted. The
        selection keeps the selected items still shown; the current item stays when selected. */
    void setItems (const juce::Array<ContentItem>& items);

    int getNumShown() const noexcept { return (int) shown.size(); }
    /** The shown item at index as the list last copied it; null outside the list. */
    const ContentItem* getShownItem (int index) const;
    ItemKey getShownKey (int index) const;
    int indexOfShown (const ItemKey& key) const;
    juce::StringArray getShownNames() const;

    /** A copy of the item the key names, read under its source's list lock; none when the
        source is not one of the list's sources or no longer lists the item. Any thread that may
        use the list's sources (they are set on the message thread). */
    std::optional<ContentItem> resolve (const ItemKey& key) const;

    //==============================================================================================
    // Selection.
    /** Selects item; with clearOthers alone, else toggled into the selection (the last selected
        item stays). Returns whether it is shown. */
    bool select (const ItemKey& item, bool clearOthers, bool notify);
    /** Selects the shown items among items; notifies always. */
    void setSelection (const juce::Array<ItemKey>& items, bool clearFirst);
    /** Selects the shown rows from the range anchor to item; notifies always. */
    bool extendSelection (const ItemKey& item);
    /** Moves the current item by delta rows (clamped unless noClamp), extending with extend. */
    void moveSelection (bool extend, int delta, bool noClamp);
    void selectAll();
    /** Empties the selection and the current item without notification. */
    void deselectAll();
    /** Empties the selection and notifies. */
    void clearSelection();
    /** The edit display: while the item info pane edits several items they are shown alone,
        all marked, on an orange ground. */
    void setAllSelected (bool on);
    bool isEditDisplay() const noexcept { return editDisplay; }

    const juce::Array<ItemKey>& getSelection() const noexcept { return selection; }
    /** The selected items resolved, in selection order (items gone meanwhile skipped). */
    juce::Array<ContentItem> getSelectedItems() const;
    /** The item the browser loads and the keys move from; invalid when none. */
    const ItemKey& getCurrent() const noexcept { return current; }
    bool isSelected (const ItemKey& key) const;

    /** Scrolls horizontally until the current item's row is in view. */
    void scrollToAnchor();

    //==============================================================================================
    // Dialogs and item operations.
    void showRenameDialog (const ItemKey& item);
    void confirmDelete();
    /** The browser's delete worker (or the message thread): removes the selected items through
        their sources; the rows and the selection change under the message-manager lock. */
    void deleteSelected();
    /** Opens createItemMenu at the item's row; its result goes to applyMenuResult. */
    void showItemMenu (const ItemKey& item);
    /** The item menu: select all, rename, delete, pin, unpin, set and clear favourite. */
    juce::PopupMenu createItemMenu (const ItemKey& item);
    /** Carries out a menu result for the selection (menuItem: the item the menu was opened on),
        then updates every row; 0 (dismissed) only updates. */
    void applyMenuResult (int result, const ItemKey& menuItem);

    Zunt::AlertWindow* getRenameDialog() const noexcept { return renameDialog.get(); }
    Zunt::AlertWindow* getDeleteDialog() const noexcept { return deleteDialog.get(); }
    void alertWindowClosed (Zunt::AlertWindow* window, int result) override;

    //==============================================================================================
    // Layout and drawing.
    void setColumnWidth (int width);
    int getColumnWidth() const noexcept { return columnWidth; }
    int getRowsPerColumn() const noexcept { return rowsPerColumn; }
    juce::Viewport& getViewport() noexcept { return viewport; }

    /** The row component showing the item at index, or null when that row is not in view (only
        the rows in view exist). */
    juce::Component* getRowComponent (int index) const;
    int getNumRowComponents() const;

    /** The picture dragged with the selection: up to five names and a "+ n more" line. */
    juce::Image createDragImage() const;

    /** Exported items dragged out of the editor go into this folder (the plug-in's temporary
        folder); without one nothing is dragged out as files. */
    void setExportFolder (const juce::File& folder) { exportFolder = folder; }
    bool dragOutEnabled = true;
    bool externalDragEnabled = true;
    /** 1 while the browser imports files: rows then ignore updates. */
    std::atomic<int> busy { 0 };

    void paint (juce::Graphics&) override;
    void resized() override;
    void lookAndFeelChanged() override;
    bool keyPressed (const juce::KeyPress& key) override;

    bool isInterestedInFileDrag (const juce::StringArray& files) override;
    void filesDropped (const juce::StringArray& files, int x, int y) override;
    bool shouldDropFilesWhenDraggedExternally (const juce::DragAndDropTarget::SourceDetails&,
                                               juce::StringArray& files, bool& canMoveFiles) override;

    class Item;

private:
    class Containter;
    class ListViewport;
    struct Shown
    {
        ItemKey key;
        ContentItem item;
    };

    friend class Item;

    /** The sorted order of every item of the sources, rebuilt only when a source's list has
        changed since: a keystroke's results are then put in order by rank, and only items the
        order does not know yet are compared by name. */
    struct OrderCache
    {
        juce::Array<ContentSource*> sources;
        std::vector<juce::uint32> generations;
        std::unordered_multimap<size_t, std::pair<ItemKey, int>> ranks;
    };

    void updateOrderCache();
    int rankOf (const ItemKey& key) const;
    void sortAndShow (std::vector<Shown> entries);
    void sortEntries (std::vector<Shown>& entries) const;
    void rebuildIndex();
    void updateSelectedFlags();
    /** Appends to the selection the keys that are shown and not selected yet. */
    void addShownToSelection (const juce::Array<ItemKey>& keys);
    void rebuildEdited();
    /** The entries the rows show: the shown items, or the edited items in the edit display. */
    const std::vector<Shown>& rowEntries() const noexcept { return editDisplay ? edited : shown; }
    std::vector<Shown>& rowEntries() noexcept { return editDisplay ? edited : shown; }
    /** The snapshot of an item the list shows (in shown or among the edited rows), or null. */
    ContentItem* findSnapshot (const ItemKey& key);
    void selectionChanged (bool notify);
    void refreshMarks();
    void layoutItems();
    /** Creates, binds or hides row components so that exactly the rows in view exist. */
    void updateVisibleRows();
    void rowMouseDown (Item& row, const juce::MouseEvent& e);
    void rowMouseDrag (Item& row, const juce::MouseEvent& e);
    void rowMouseUp (Item& row, const juce::MouseEvent& e);
    void rowDoubleClick (Item& row, const juce::MouseEvent& e);
    void markClicked (Item& row, bool pinMark);
    bool startDraggingSelection();
    /** Before a delete: the lowest shown index of the selected items, when all are shown. */
    void rememberDeleteStart();
    bool typeAhead (juce::juce_wchar character);
    int pageSize() const;
    int rowIndexOf (const ItemKey& key) const;

    juce::SharedResourcePointer<GlobalGuiTheme> theme;
    juce::Array<ContentSource*> sources;
    Query query;

    std::unique_ptr<ListViewport> viewportHolder;
    juce::Viewport& viewport;
    std::unique_ptr<Containter> container;
    juce::OwnedArray<Item> rows;

    bool editDisplay = false;
    OrderCache order;
    std::vector<Shown> shown;
    std::vector<Shown> edited;
    /** Index of each shown item by the hash of its key. */
    std::unordered_multimap<size_t, int> shownIndex;
    /** The selected items that are shown, in selection order. */
    juce::Array<ItemKey> selection;
    /** Per shown item: 1 when selected. */
    std::vector<char> shownSelected;
    /** The selection the item info pane was last given; it outlives a filter that hides some of
        its items, which come back selected when they are shown again. */
    juce::Array<ItemKey> infoSelection;
    ItemKey current, rangeEnd, rangeAnchor;
    int indexAfterDelete = -1;
    /** A confirmed delete whose items the browser removes; see rememberDeleteStart. */
    bool deletePending = false;

    std::unique_ptr<Zunt::AlertWindow> deleteDialog, renameDialog;
    ItemKey renameTarget;
    int rowsPerColumn = 0;
    bool skipNextScroll = false;
    int columnWidth = 200;
    juce::Point<int> dragImageOffset;
    juce::File exportFolder;

    juce::String typedPrefix;
    juce::uint32 lastTypedTime = 0;

    JUCE_DECLARE_WEAK_REFERENCEABLE (ResultsList)
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ResultsList)
};
