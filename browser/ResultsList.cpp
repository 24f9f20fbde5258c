/*
 * Shows the filtered, sorted contents of several sources as rows in columns, and handles
 * selecting, dragging, marking, renaming and deleting them. A change of sources or query runs
 * updateResults(), which copies the matches under each source's lock and passes them to
 * sortAndShow(), where order, key index, selection and layout are renewed in turn. The list works
 * on copies and knows items by key, so marking and renaming first ask resolve() whether the source
 * still has the item. Row components exist for the columns in view and are rebound as the list
 * scrolls. selection holds the selected keys, while infoSelection is what it is restored from
 * after new results.
 */
#include "browser/ResultsList.h"

#include "browser/BrowserColours.h"
#include "browser/FileNameInputFilter.h"
#include "core/content/ContentSource.h"
#include "skin/DefaultLookAndFeel.h"
#include "skin/EmbeddedFonts.h"
#include "skin/ScaledGUI.h"
#include "windows/InputTextWindow.h"

#include <algorithm>
#include <limits>

namespace
{
    /** Hash of (source, name ignoring case), made without building strings: the list hashes
        every shown item after each keystroke. */
    size_t keyHash (const ContentSource* source, const juce::String& name)
    {
        // Starts from the source's address and folds in each character as hash * 31 plus its
        // lower-case code, so "Ab" and "aB" of one source hash alike. Different names may collide,
        // so the lookups compare the full key as well.
        auto hash = std::hash<const void*>() (source);

        for (auto p = name.getCharPointer(); ! p.isEmpty();)
            hash = hash * 31 + (size_t) juce::CharacterFunctions::toLowerCase (p.getAndAdvance());

        return hash;
    }

    // The ids start above 0, because the menu reports 0 when it is dismissed without a choice;
    // applyMenuResult() lets that fall to its default case.
    enum MenuIds
    {
        pinId = 1,
        unpinId = 2,
        setFavouriteId = 5,
        clearFavouriteId = 6,
        selectAllId = 10,
        renameId = 11,
        deleteId = 12
    };

    /** What the sorted order needs of an item: its source and name (and the marks, for a
        complete record). */
    ContentItem rowCopyOf (const ContentItem& item)
    {
        ContentItem copy;
        copy.source = item.source;
        copy.name = item.name;
        copy.path = item.path;
        copy.pinned = item.pinned;
        copy.favourite = item.favourite;
        return copy;
    }

    constexpr int dragDescription = 123;
    // A press turns into a drag once it has lasted longer than this many milliseconds or moved
    // further than dragDistance; either is enough.
    constexpr int dragDelayMs = 125;
    constexpr int dragDistance = 20;
    // With 7 items dragged, the picture shows 5 names and a last line "+ 2 more".
    constexpr int maxDragNames = 5;
}

//==================================================================================================
class ResultsList::ListViewport : public juce::Viewport
{
public:
    // The list is still being constructed when this runs, so the reference is stored and not used
    // yet.
    explicit ListViewport (ResultsList& owner) : list (owner) {}

    // Scrolling brings other columns into view: their rows are made as they appear.
    void visibleAreaChanged (const juce::Rectangle<int>&) override { list.updateVisibleRows(); }

private:
    ResultsList& list;
};

//==================================================================================================
class ResultsList::Containter : public juce::Component
{
public:
    explicit Containter (ResultsList& owner) : list (owner) {}

    void paintOverChildren (juce::Graphics& g) override
    {
        g.setColour (list.theme->getColour (themeGridLines));

        // Drawn over the rows, whose background fill would otherwise cover the lines. Three
        // columns of 200 get lines at 200 and 400, and none at the outer edges.
        for (int x = list.columnWidth; x < getWidth(); x += list.columnWidth)
            g.drawVerticalLine (x, 0.0f, (float) getHeight());
    }

private:
    ResultsList& list;
};

//==================================================================================================
/** One 20-pixel row. Rows exist only for the items in view and are rebound to other items as the
    list scrolls or its results change; a row reads its item from the list's copies. */
class ResultsList::Item : public juce::Component
{
public:
    explicit Item (ResultsList& owner) : list (owner)
    {
        setWantsKeyboardFocus (false);

        for (auto* mark : { &pinMark, &favouriteMark })
        {
            BrowserColours::makeBackgroundTransparent (*mark);
            mark->setWantsKeyboardFocus (false);
            // The toggle state mirrors the item's mark and is set by update(); a click must not
            // flip it by itself.
            mark->setClickingTogglesState (false);
            // The marks lie on top of the row and receive the mouse there. Listening to them lets
            // the row notice a hover or press over a mark too.
            mark->addMouseListener (this, false);
            addChildComponent (*mark);
        }

        pinMark.onClick = [this] { list.markClicked (*this, true); };
        favouriteMark.onClick = [this] { list.markClicked (*this, false); };
        lookAndFeelChanged();
    }

    ~Item() override
    {
        pinMark.removeMouseListener (this);
        favouriteMark.removeMouseListener (this);
    }

    void bind (int newIndex)
    {
        // A new index drops the press state, so flags from a press on one item are not applied to
        // another. With the same index the contents are still refreshed, since new results may
        // have put a different item there.
        if (index != newIndex)
        {
            index = newIndex;
            dragStarted = handledOnDown = false;
        }

        update();
    }

    int getIndex() const noexcept { return index; }

    const ContentItem* getItem() const
    {
        // Looked up by position on each call, so the pointer holds only until the entries change.
        // An unbound row (-1), or an index beyond a list that became shorter, gives null.
        auto& entries = list.rowEntries();
        return juce::isPositiveAndBelow (index, (int) entries.size()) ? &entries[(size_t) index].item : nullptr;
    }

    ItemKey getKey() const
    {
        auto* item = getItem();
        return item != nullptr ? ItemKey::of (*item) : ItemKey();
    }

    bool hasMarks() const
    {
        auto* item = getItem();
        return item != nullptr && item->source != nullptr && item->supportsAttributes();
    }

    /** Name and marks from the item; the marks show while set or while the mouse is over the
        row. Skipped while the browser imports files. */
    void update()
    {
        // The row keeps the name and marks it last had until an update() made after the count is
        // back at 0.
        if (list.busy.load() != 0)
            return;

        auto* item = getItem();
        displayName = item != nullptr ? item->name : juce::String();
        // True only if getItem() gave an item, so it must stay the first operand below: it keeps
        // the null pointer from being read.
        const bool marks = hasMarks();
        // The marks count as part of the row here; otherwise moving onto a mark would end the
        // hover and hide it.
        const bool hover = isEnabled() && isMouseOver (true);

        pinMark.setToggleState (marks && item->pinned, juce::dontSendNotification);
        favouriteMark.setToggleState (marks && item->favourite, juce::dontSendNotification);
        pinMark.setVisible (marks && (item->pinned || hover));
        favouriteMark.setVisible (marks && (item->favourite || hover));
        repaint();
    }

    /** Where the name ends and a press belongs to the marks. */
    int getMarksLeft() const
    {
        if (! hasMarks())
            return getWidth();

        // The pin is the left one of the two marks, so its edge bounds both. Under the mouse both
        // belong to the row's marks, whether set or not.
        if (pinMark.isVisible() || isMouseOver (true))
            return pinMark.getX();

        if (favouriteMark.isVisible())
            return favouriteMark.getX();

        return getWidth();
    }

    void resized() override
    {
        const int h = getHeight();
        const int side = juce::jmax (0, h - 2);
        // Two squares at the right end, each 2 pixels smaller than the row's height: in a row of
        // 200 by 20 they are 18 wide, the favourite mark at x 182 and the pin at 164.
        favouriteMark.setBounds (getWidth() - side, 0, side, side);
        pinMark.setBounds (getWidth() - 2 * side, 1, side, side);
    }

    void lookAndFeelChanged() override
    {
        auto& icons = *list.theme;
        // Gives one picture for the off state and one for the on state; the toggle state set in
        // update() chooses between them.
        pinMark.setImages (icons.pinIconOff.get(), nullptr, nullptr, nullptr, icons.pinIcon.get());
        favouriteMark.setImages (icons.heartIconOff.get(), nullptr, nullptr, nullptr, icons.heartIcon.get());
    }

    void paint (juce::Graphics& g) override
    {
        auto& colours = *list.theme;
        const bool enabled = isEnabled();
        const bool hover = enabled && isMouseOver (true);

        // In the edit display the list paints one coloured area behind all rows, which a fill here
        // would cover.
        if (! list.editDisplay)
        {
            if (selected)
                g.fillAll (colours.getColour (themeSelectedRow));
            else if (hover)
                g.fillAll (colours.getColour (themeRowUnderMouse));
        }

        // The light scheme's row under the mouse is white, like the selected name colour: only a
        // selected row takes that colour, or a hovered name would vanish.
        const auto colour = selected && enabled ? colours.getColour (themeItemNameSelected)
                                                           : colours.getColour (themeItemName).withMultipliedAlpha (enabled ? 1.0f : 0.5f);
        g.setColour (colour);
        g.setFont (EmbeddedFonts::defaultFont().withHeight (0.665f * (float) getHeight()));
        // A name longer than its column ends in an ellipsis, so a cut name is not taken for a whole one.
        g.drawText (displayName, 5, 0, juce::jmax (0, getMarksLeft() - 5), getHeight(),
                    juce::Justification::centredLeft, true);
    }

    void mouseEnter (const juce::MouseEvent&) override { update(); }

    void mouseExit (const juce::MouseEvent&) override
    {
        update();

        if (auto* parent = getParentComponent())
            parent->repaint (getBounds().expanded (1));
    }

    // The event may come from a mark, with the mark's coordinates. Converted to the row's, its x
    // can be compared with getMarksLeft().
    void mouseDown (const juce::MouseEvent& e) override { list.rowMouseDown (*this, e.getEventRelativeTo (this)); }
    void mouseDrag (const juce::MouseEvent& e) override { list.rowMouseDrag (*this, e.getEventRelativeTo (this)); }
    void mouseUp (const juce::MouseEvent& e) override { list.rowMouseUp (*this, e.getEventRelativeTo (this)); }
    void mouseDoubleClick (const juce::MouseEvent& e) override { list.rowDoubleClick (*this, e.getEventRelativeTo (this)); }

    // The row's copy of the list's selection state, for painting; updateVisibleRows() and
    // refreshMarks() keep it in step.
    bool selected = false;
    // Set once a press has become a drag, so that the release does not count as a click.
    bool dragStarted = false;
    // Set when the press already changed the selection, so that the release does not select the
    // row again.
    bool handledOnDown = false;

private:
    ResultsList& list;
    // Position among the list's row entries; -1 while the row is spare.
    int index = -1;
    // The name as of the last update(), so painting does not reach into the list's entries.
    juce::String displayName;
    juce::DrawableButton pinMark { {}, juce::DrawableButton::ImageFitted };
    juce::DrawableButton favouriteMark { {}, juce::DrawableButton::ImageFitted };
};

//==================================================================================================
ResultsList::ResultsList()
    : viewportHolder (std::make_unique<ListViewport> (*this)),
      viewport (*viewportHolder),
      container (std::make_unique<Containter> (*this))
{
    // The false leaves ownership with the list's own pointer; the viewport must not delete the
    // container.
    viewport.setViewedComponent (container.get(), false);
    // Columns run to the right and each is as high as the view, so there is only sideways
    // scrolling.
    viewport.setScrollBarsShown (false, true);
    viewport.setWantsKeyboardFocus (false);
    addAndMakeVisible (viewport);
    // The list takes the focus itself, while viewport, rows and marks refuse it, so keys arrive at
    // keyPressed() whatever was clicked.
    setWantsKeyboardFocus (true);
}

ResultsList::~ResultsList()
{
    // The rows are children of the container and refer back to the list, so they go while both
    // still exist.
    rows.clear();
    viewport.setViewedComponent (nullptr, false);
}

//==================================================================================================
void ResultsList::setSources (const juce::Array<ContentSource*>& newSources)
{
    // Nulls and repeats are left out: later loops use each pointer unchecked, and a source listed
    // twice would show its items twice.
    sources.clearQuick();

    for (auto* source : newSources)
        if (source != nullptr)
            sources.addIfNotAlreadyThere (source);

    updateResults();
}

void ResultsList::setQuery (const Query& newQuery)
{
    query = newQuery;
    updateResults();
}

void ResultsList::setFilterGroups (const juce::Array<TagGroup>& groups)
{
    query.groups = groups;
    updateResults();
}

void ResultsList::setSearchText (const juce::String& text)
{
    query.searchText = text;
    updateResults();
}

void ResultsList::setOnlyFavourites (bool onlyFavourites)
{
    query.onlyFavourites = onlyFavourites;
    updateResults();
}

void ResultsList::setOnlyPinned (bool onlyPinned)
{
    query.onlyPinned = onlyPinned;
    updateResults();
}

void ResultsList::updateResults()
{
    // Has to come before sortAndShow(), which orders the entries by the ranks made here.
    updateOrderCache();
    std::vector<Shown> entries;

    for (auto* source : sources)
    {
        // The filter hands out pointers into the list: they are copied before the lock goes, so
        // a worker removing items afterwards cannot pull them from under the list.
        const juce::ScopedLock lock (source->getLock());
        const auto found = source->filter (query.groups, query.searchText, query.onlyFavourites, query.onlyPinned);
        entries.reserve (entries.size() + (size_t) found.size());

        for (auto* item : found)
            entries.push_back ({ ItemKey::of (*item), *item });
    }

    sortAndShow (std::move (entries));
}

void ResultsList::setItems (const juce::Array<ContentItem>& items)
{
    // These entries stand in for filter results until the next updateResults() replaces them.
    std::vector<Shown> entries;
    entries.reserve ((size_t) items.size());

    for (auto& item : items)
        entries.push_back ({ ItemKey::of (item), item });

    updateOrderCache();
    sortAndShow (std::move (entries));
}

void ResultsList::updateOrderCache()
{
    // The cache is current only if it was built from the same sources in the same order and each
    // still reports the generation stored then. The size test comes first, because the loop
    // indexes generations by source.
    bool upToDate = order.sources == sources && order.generations.size() == (size_t) sources.size();

    for (int i = 0; upToDate && i < sources.size(); ++i)
        upToDate = order.generations[(size_t) i] == sources.getUnchecked (i)->getListGeneration();

    if (upToDate)
        return;

    order.sources = sources;
    order.generations.clear();
    order.ranks.clear();
    std::vector<ContentItem> all;

    for (auto* source : sources)
    {
        const juce::ScopedLock lock (source->getLock());
        // Read under the same lock as the items, so the stored generation belongs to exactly the
        // list that is copied here.
        order.generations.push_back (source->getListGeneration());

        for (auto* item : source->getItems())
            all.push_back (rowCopyOf (*item));
    }

    std::sort (all.begin(), all.end(), [] (const ContentItem& a, const ContentItem& b) { return ContentItem::compare (a, b) < 0; });
    order.ranks.reserve (all.size());

    // The rank is the item's place among all items of all sources, not just the shown ones. The
    // key is stored with it because unequal keys may share a hash.
    for (size_t i = 0; i < all.size(); ++i)
        order.ranks.emplace (keyHash (all[i].source, all[i].name), std::make_pair (ItemKey::of (all[i]), (int) i));
}

int ResultsList::rankOf (const ItemKey& key) const
{
    // The result is -1 for an item the cache does not hold, which sortEntries() takes as the sign
    // to compare it by name.
    const auto range = order.ranks.equal_range (keyHash (key.source, key.name));

    for (auto it = range.first; it != range.second; ++it)
        if (it->second.first == key)
            return it->second.second;

    return -1;
}

void ResultsList::sortEntries (std::vector<Shown>& entries) const
{
    // Natural name comparison is what a keystroke's refresh would spend most of its time on.
    // Items the order cache knows take their rank from it (a key names the same name ignoring
    // case and the same source, so a rank stays right even after the list changed); only items
    // new since the cache was made are compared by name, then merged in.
    std::vector<std::pair<int, int>> known;
    std::vector<int> fresh;
    known.reserve (entries.size());

    // Take "cat" with rank 7, "bat" unknown and "ant" with rank 2, at positions 0, 1 and 2. known
    // becomes (7,0), (2,2) and fresh becomes 1; sorting and joining gives 2, 0, 1, and the merge
    // by name gives 2, 1, 0.
    for (size_t i = 0; i < entries.size(); ++i)
    {
        if (const auto rank = rankOf (entries[i].key); rank >= 0)
            known.emplace_back (rank, (int) i);
        else
            fresh.push_back ((int) i);
    }

    auto byName = [&entries] (int a, int b)
    {
        return ContentItem::compare (entries[(size_t) a].item, entries[(size_t) b].item) < 0;
    };

    // Pairs compare by rank first, so this sorts on plain integers; equal ranks fall back to the
    // position in entries.
    std::sort (known.begin(), known.end());
    std::sort (fresh.begin(), fresh.end(), byName);

    std::vector<int> sortedOrder;
    sortedOrder.reserve (entries.size());

    for (auto& k : known)
        sortedOrder.push_back (k.second);

    const auto middle = (std::ptrdiff_t) sortedOrder.size();
    sortedOrder.insert (sortedOrder.end(), fresh.begin(), fresh.end());
    // The merge needs both halves in the order of byName. The first half has it because the ranks
    // were made with the same ContentItem::compare(); a change of order must therefore reach both
    // places.
    std::inplace_merge (sortedOrder.begin(), sortedOrder.begin() + middle, sortedOrder.end(), byName);

    std::vector<Shown> sorted;
    sorted.reserve (entries.size());

    // Each position occurs once in sortedOrder, so no entry is moved from twice.
    for (auto i : sortedOrder)
        sorted.push_back (std::move (entries[(size_t) i]));

    entries = std::move (sorted);
}

void ResultsList::sortAndShow (std::vector<Shown> entries)
{
    // The order of the steps matters: the index must match the new order before any key is looked
    // up, and the selection must be settled before rows are laid out and marked.
    sortEntries (entries);
    shown = std::move (entries);
    rebuildIndex();

    bool selectionDropped = false;

    // Only the first results after a confirmed delete check each key with its source. A smaller
    // size afterwards means that something went, and listeners are then told at the end.
    if (deletePending)
    {
        deletePending = false;
        const auto before = infoSelection.size();
        infoSelection.removeIf ([this] (const ItemKey& key) { return ! resolve (key).has_value(); });
        selectionDropped = infoSelection.size() != before;
    }

    // infoSelection also keeps keys the filter hides. With A and B selected, a search that shows
    // only A leaves A in selection, and B comes back when the search is cleared, provided the
    // selection was not changed in between.
    selection.clearQuick();
    addShownToSelection (infoSelection);
    updateSelectedFlags();

    if (current.isValid())
    {
        // A current item the sources no longer list (deleted, or gone with a rescan) is dropped,
        // so nothing later acts on it.
        if (! infoSelection.contains (current) || (indexOfShown (current) < 0 && ! resolve (current).has_value()))
            current = {};

        // The old range meant positions in the old order, so the next extension starts from the
        // current item.
        rangeAnchor = current;
        rangeEnd = {};

        // A current item that survived needs no replacement, so the position remembered for one is
        // dropped.
        if (current.isValid())
            indexAfterDelete = -1;
    }

    // The row now standing where the first deleted one stood becomes current, without being
    // selected. After deleting indexes 3 and 4 of six items, index 3 holds the former index 5;
    // after deleting the last item the position is past the end and nothing is current.
    if (! current.isValid() && indexAfterDelete != -1)
    {
        if (juce::isPositiveAndBelow (indexAfterDelete, (int) shown.size()))
            current = rangeAnchor = shown[(size_t) indexAfterDelete].key;
        else
            current = rangeAnchor = {};

        indexAfterDelete = -1;
    }

    // The edit display is built from infoSelection, which may just have lost keys, and must be
    // ready before the layout counts its rows.
    if (editDisplay)
        rebuildEdited();

    layoutItems();
    refreshMarks();

    // Called last, so that a listener reading the list finds the new state complete.
    if (selectionDropped && onSelectionUpdated)
        onSelectionUpdated();
}

void ResultsList::rebuildIndex()
{
    // Must run after each change to the order or keys of shown: indexOfShown() reads shown at the
    // positions stored here.
    shownIndex.clear();
    shownIndex.reserve (shown.size());

    for (size_t i = 0; i < shown.size(); ++i)
        shownIndex.emplace (keyHash (shown[i].key.source, shown[i].key.name), (int) i);
}

void ResultsList::rebuildEdited()
{
    edited.clear();

    for (auto& key : infoSelection)
    {
        // The copy the list already holds is preferred. An item the filter hides is fetched from
        // its source, and a key that neither knows is left out.
        if (auto* snapshot = findSnapshot (key))
            edited.push_back ({ key, *snapshot });
        else if (auto copy = resolve (key))
            edited.push_back ({ key, *copy });
    }

    sortEntries (edited);
}

const ContentItem* ResultsList::getShownItem (int index) const
{
    // The pointer is good until the next results, which replace the whole vector.
    return juce::isPositiveAndBelow (index, (int) shown.size()) ? &shown[(size_t) index].item : nullptr;
}

ResultsList::ItemKey ResultsList::getShownKey (int index) const
{
    return juce::isPositiveAndBelow (index, (int) shown.size()) ? shown[(size_t) index].key : ItemKey();
}

int ResultsList::indexOfShown (const ItemKey& key) const
{
    if (! key.isValid())
        return -1;

    // The hash narrows the search and the key comparison decides. Callers take -1 as "not on
    // show", be the key invalid or hidden by the filter.
    const auto range = shownIndex.equal_range (keyHash (key.source, key.name));

    for (auto it = range.first; it != range.second; ++it)
        if (shown[(size_t) it->second].key == key)
            return it->second;

    return -1;
}

juce::StringArray ResultsList::getShownNames() const
{
    juce::StringArray names;

    for (auto& entry : shown)
        names.add (entry.item.name);

    return names;
}

std::optional<ContentItem> ResultsList::resolve (const ItemKey& key) const
{
    // A key of a source the browser no longer lists may name a deleted source.
    if (! key.isValid() || ! sources.contains (key.source))
        return std::nullopt;

    // Asked afresh, so the answer tells whether the item still exists. The contains() test before
    // it compares addresses only, so a pointer to a deleted source is not followed.
    return key.source->getItemCopy (key.name);
}

ContentItem* ResultsList::findSnapshot (const ItemKey& key)
{
    // Gives the list's own copy, to be changed in place: the shown one first, then the edit
    // display's for an item the filter hides. The pointer is good until either vector changes.
    auto index = indexOfShown (key);

    if (index >= 0)
        return &shown[(size_t) index].item;

    for (auto& entry : edited)
        if (entry.key == key)
            return &entry.item;

    return nullptr;
}

int ResultsList::rowIndexOf (const ItemKey& key) const
{
    // In the edit display the rows stand for edited, so a position in shown would name a different
    // row.
    if (! editDisplay)
        return indexOfShown (key);

    for (size_t i = 0; i < edited.size(); ++i)
        if (edited[i].key == key)
            return (int) i;

    return -1;
}

//==================================================================================================
bool ResultsList::isSelected (const ItemKey& key) const
{
    if (! key.isValid())
        return false;

    // A shown key is answered from its row's flag, and only a hidden one needs a search through
    // selection. The flags must therefore be renewed whenever shown or selection changes.
    const auto index = indexOfShown (key);
    return index >= 0 ? shownSelected[(size_t) index] != 0 : selection.contains (key);
}

void ResultsList::updateSelectedFlags()
{
    // Sized to shown before anything else, because isSelected() reads the flag at any shown
    // position.
    shownSelected.assign (shown.size(), 0);

    for (auto& key : selection)
        if (const auto index = indexOfShown (key); index >= 0)
            shownSelected[(size_t) index] = 1;
}

juce::Array<ContentItem> ResultsList::getSelectedItems() const
{
    juce::Array<ContentItem> items;

    // Comes from the sources and not from the list's copies, so an item removed meanwhile is
    // missing and the result can be shorter than selection.
    for (auto& key : selection)
        if (auto item = resolve (key))
            items.add (*item);

    return items;
}

void ResultsList::selectionChanged (bool notify)
{
    // The flags come first because refreshMarks() asks isSelected() for the rows. Copying to
    // infoSelection makes this the selection that later results restore.
    updateSelectedFlags();
    infoSelection = selection;
    refreshMarks();

    if (onSelectionUpdated)
        onSelectionUpdated();

    // Only passed on when the caller asks; onSelectionUpdated above is called for each change.
    if (notify && onSelectionChanged)
        onSelectionChanged();
}

bool ResultsList::select (const ItemKey& item, bool clearOthers, bool notify)
{
    // Leaves the selection empty, so the item is then added and not toggled. Without clearOthers
    // the same call toggles it.
    if (clearOthers)
        deselectAll();

    if (! item.isValid())
        return false;

    // A row may still show an item that its source removed since the results were made: it is
    // not selected (and so never loaded, renamed or marked).
    if (! resolve (item).has_value())
    {
        // The old selection is already gone and listeners have to hear of it, but with no new item
        // there is nothing to load.
        if (clearOthers)
            selectionChanged (false);

        return false;
    }

    if (indexOfShown (item) >= 0)
    {
        // An unselected item is added at the end; a selected one is taken out, unless it is the
        // only one. With A, B and C selected, picking B leaves A and C and makes C, the last,
        // current.
        const auto at = selection.indexOf (item);
        bool takenOut = false;

        if (at < 0)
            selection.add (item);
        else if (selection.size() > 1)
        {
            selection.remove (at);
            takenOut = true;
        }

        current = rangeAnchor = selection.isEmpty() ? ItemKey() : selection.getLast();
        rangeEnd = {};
        // A row taken out of the selection loads nothing: the item that becomes current is one
        // the user did not click.
        selectionChanged (notify && ! takenOut);
        return true;
    }

    // An item the list does not show (filtered out) may still be made current.
    current = rangeAnchor = item;
    rangeEnd = {};
    selection.addIfNotAlreadyThere (item);
    selectionChanged (notify);
    // False says that no row shows the item, although it is now selected and current.
    return false;
}

void ResultsList::addShownToSelection (const juce::Array<ItemKey>& keys)
{
    // Equal keys are shown in one row: the rows taken mark the keys selected, so thousands of
    // keys (a large drop, all selected) cost no more than linearly.
    std::vector<char> rowTaken (shown.size(), 0);

    for (auto& key : selection)
        if (const auto index = indexOfShown (key); index >= 0)
            rowTaken[(size_t) index] = 1;

    // Hidden keys are passed over and the given order is kept, so the last key added is the one
    // setSelection() makes current.
    for (auto& key : keys)
        if (const auto index = indexOfShown (key); index >= 0 && rowTaken[(size_t) index] == 0)
        {
            rowTaken[(size_t) index] = 1;
            selection.add (key);
        }
}

void ResultsList::setSelection (const juce::Array<ItemKey>& items, bool clearFirst)
{
    if (clearFirst)
        deselectAll();

    addShownToSelection (items);

    current = rangeAnchor = selection.isEmpty() ? ItemKey() : selection.getLast();
    selectionChanged (true);
}

bool ResultsList::extendSelection (const ItemKey& item)
{
    const auto d = indexOfShown (item);

    // Returns before anything is changed, so an item that is not shown leaves the selection as it
    // was.
    if (d < 0)
        return false;

    const auto a = indexOfShown (rangeAnchor);
    // The anchor stays where it is while the far end moves, so repeated steps stretch or shrink
    // one range.
    rangeEnd = item;
    selection.clearQuick();

    // Works in both directions: anchor 5 and item 2 select rows 2 to 5. An anchor that is not
    // shown counts as -1, which is raised to 0, so the range then starts at the top.
    for (int i = juce::jmax (0, juce::jmin (d, a)); i <= juce::jmax (d, a); ++i)
        selection.add (shown[(size_t) i].key);

    current = item;
    selectionChanged (true);
    return true;
}

void ResultsList::moveSelection (bool extend, int delta, bool noClamp)
{
    const int count = (int) shown.size();

    if (delta == 0 || count == 0)
        return;

    // While a range is being extended its far end moves, not the anchor. If the starting item is
    // not shown its index is -1, so one step down lands on the first row.
    const auto& from = rangeEnd.isValid() ? rangeEnd : current;
    auto i = indexOfShown (from) + delta;

    // In a list of 10, a step of 8 from row 5 stops at row 9. With noClamp the same step aims at
    // 13 and is refused below.
    if (! noClamp)
        i = juce::jlimit (0, count - 1, i);

    if (! juce::isPositiveAndBelow (i, count))
        return;

    // A copy, because selecting runs callbacks, and a reference into shown would not survive new
    // results made there.
    const auto key = shown[(size_t) i].key;

    if (extend)
        extendSelection (key);
    else if (key != current)
        select (key, true, true);
}

void ResultsList::selectAll()
{
    // Takes in what is on show; items the filter hides are not selected.
    selection.clearQuick();

    for (auto& entry : shown)
        selection.add (entry.key);

    // An existing current item is kept, so selecting all does not move the view away from it.
    if (! current.isValid() && ! selection.isEmpty())
        current = rangeAnchor = selection.getFirst();

    selectionChanged (true);
}

void ResultsList::deselectAll()
{
    // Changes neither infoSelection nor calls a listener; that is left to selectionChanged().
    selection.clearQuick();
    shownSelected.assign (shown.size(), 0);
    current = rangeAnchor = {};

    for (auto* row : rows)
    {
        if (row->selected)
        {
            row->selected = false;
            row->repaint();
        }
    }
}

void ResultsList::clearSelection()
{
    // Going on through selectionChanged() empties infoSelection too, so the next results bring
    // nothing back.
    deselectAll();
    selectionChanged (true);
}

void ResultsList::setAllSelected (bool on)
{
    if (on == editDisplay)
        return;

    if (on)
    {
        // A single item selected in the list needs no display of its own. If the filter hides that
        // item, selection is empty and the edit display opens after all, as the place where it can
        // be seen.
        if (infoSelection.size() < 2 && ! selection.isEmpty())
        {
            repaint();
            return;
        }

        editDisplay = true;
        rebuildEdited();
    }
    else
    {
        editDisplay = false;
        edited.clear();
    }

    layoutItems();
    refreshMarks();
    repaint();
}

void ResultsList::refreshMarks()
{
    for (auto* row : rows)
    {
        const bool shouldBeSelected = editDisplay || isSelected (row->getKey());

        if (row->selected != shouldBeSelected)
        {
            row->selected = shouldBeSelected;
            row->repaint();
        }
    }

    // Runs even if no row changed its state, so each refresh brings the current item into view
    // unless a mark was just clicked.
    scrollToAnchor();
    repaint();
}

void ResultsList::scrollToAnchor()
{
    // Set by a click on a mark, so that a refresh does not move the list under the mouse. It holds
    // for one call.
    if (skipNextScroll)
    {
        skipNextScroll = false;
        return;
    }

    const auto index = rowIndexOf (current);

    if (index < 0 || rowsPerColumn <= 0)
    {
        viewport.setViewPosition (0, 0);
        return;
    }

    // With 10 rows per column and columns of 200, index 25 is in column 2, from x 400 to 600. A
    // view of 100 to 500 then moves to 200, just far enough to show the whole column.
    const auto left = (index / rowsPerColumn) * columnWidth;
    const auto view = viewport.getViewArea();

    if (left < view.getX())
        viewport.setViewPosition (left, 0);
    else if (left + columnWidth > view.getRight())
        viewport.setViewPosition (left + columnWidth - view.getWidth(), 0);
}

//==================================================================================================
int ResultsList::pageSize() const
{
    // Counts whole columns in view: 450 pixels with columns of 200 and 10 rows each give 20. The
    // lower bounds keep the step at 1 or more, since moveSelection() ignores a step of 0.
    const int columns = juce::jmax (1, viewport.getViewWidth() / juce::jmax (1, columnWidth));
    return juce::jmax (1, columns * rowsPerColumn);
}

bool ResultsList::keyPressed (const juce::KeyPress& key)
{
    const auto mods = key.getModifiers();
    const bool shift = mods.isShiftDown();
    const auto code = key.getKeyCode();
    const int count = (int) shown.size();
    const auto character = key.getTextCharacter();

    // A key without a printable character, or with a command or Alt modifier, ends the word being
    // typed.
    if (character < ' ' || mods.isCommandDown() || mods.isAltDown())
        typedPrefix.clear();

    // Right and Left move by one column. With 10 rows per column and 25 items, Right from row 18
    // aims at 28 and stops at 24, but does nothing with Shift held; Left from row 4 does nothing.
    // Home and End step by the whole count and rely on the limit.
    if (code == juce::KeyPress::downKey)          moveSelection (shift, 1, false);
    else if (code == juce::KeyPress::upKey)       moveSelection (shift, -1, false);
    else if (code == juce::KeyPress::rightKey)    moveSelection (shift, rowsPerColumn, shift);
    else if (code == juce::KeyPress::leftKey)     moveSelection (shift, -rowsPerColumn, true);
    else if (code == juce::KeyPress::homeKey)     moveSelection (shift, -count, false);
    else if (code == juce::KeyPress::endKey)      moveSelection (shift, count, false);
    else if (code == juce::KeyPress::pageDownKey) moveSelection (shift, pageSize(), false);
    else if (code == juce::KeyPress::pageUpKey)   moveSelection (shift, -pageSize(), false);
    else if (code == juce::KeyPress::returnKey)
    {
        if (mods.isCommandDown())
        {
            auto item = resolve (current);

            if (item.has_value() && ! item->isReadOnly())
                showRenameDialog (current);

            // Handled even for an item that cannot be renamed, so the key does not go on to the
            // browser as a plain Return.
            return true;
        }

        // Return loads the current item (the start of the keys after a delete is current without
        // being loaded); the key goes on to the browser, which accepts when it is a chooser.
        if (current.isValid())
        {
            if (! isSelected (current))
                select (current, true, true);
            else if (onSelectionChanged)
                onSelectionChanged();
        }

        return false;
    }
    else if (mods.isCommandDown() && (code == 'A' || code == 'a'))
    {
        selectAll();
    }
    else if (code == juce::KeyPress::deleteKey)
    {
        // One read-only item among the selected ones stops the deletion of all; the key still
        // counts as handled.
        bool anyReadOnly = false;

        for (auto& item : getSelectedItems())
            anyReadOnly = anyReadOnly || item.isReadOnly();

        if (! selection.isEmpty() && ! anyReadOnly)
            confirmDelete();
    }
    else
    {
        // Unhandled, so other shortcuts and control keys remain for the parent components.
        if (mods.isCommandDown() || mods.isAltDown() || character < ' ')
            return false;

        typeAhead (character);
    }

    return true;
}

bool ResultsList::typeAhead (juce::juce_wchar character)
{
    const auto now = juce::Time::getMillisecondCounter();

    // Typing "b" and "a" quickly looks for "ba"; after a longer pause the "a" stands alone.
    if (now - lastTypedTime > typeAheadTimeoutMs)
        typedPrefix.clear();

    lastTypedTime = now;
    typedPrefix += juce::String::charToString (character);

    auto jumpTo = [this] (const juce::String& prefix)
    {
        for (auto& entry : shown)
        {
            if (entry.item.name.startsWithIgnoreCase (prefix))
            {
                // An item that is already current and selected is not selected again, so typing on
                // within its name does not load it anew.
                if (entry.key != current || ! isSelected (entry.key))
                    select (entry.key, true, true);

                return true;
            }
        }

        return false;
    };

    if (jumpTo (typedPrefix))
        return true;

    // A letter that continues no name starts a new prefix, as in a file manager.
    typedPrefix = juce::String::charToString (character);
    // If "bx" begins no name, "x" alone is tried once; keyPressed() treats the key as handled
    // either way.
    return jumpTo (typedPrefix);
}

//==================================================================================================
void ResultsList::paint (juce::Graphics& g)
{
    const float alpha = isEnabled() ? 1.0f : 0.5f;
    g.setColour (theme->getColour (themeListBackground).withMultipliedAlpha (alpha));
    g.fillRoundedRectangle (getLocalBounds().toFloat(), 4.0f);

    if (editDisplay)
    {
        auto area = viewport.getBounds();
        // Cut to whole rows: a viewport 205 high with rows of 20 gets 200 pixels of colour.
        area.setHeight ((area.getHeight() / rowHeight) * rowHeight);
        g.setColour (juce::Colours::orange.withMultipliedAlpha (alpha));
        g.fillRect (area);
    }
}

void ResultsList::resized()
{
    viewport.setBounds (margin, margin, juce::jmax (0, getWidth() - 2 * margin), juce::jmax (0, getHeight() - margin));
    // Leaves room for the scroll bar whether it shows or not. Otherwise its appearing would change
    // the rows per column, and with them the number of columns that made it appear.
    container->setSize (container->getWidth(), juce::jmax (0, viewport.getHeight() - viewport.getScrollBarThickness()));
    layoutItems();
}

void ResultsList::lookAndFeelChanged()
{
    // The scroll bar's thickness may follow the look, and the container's height is derived from
    // it.
    resized();
}

void ResultsList::setColumnWidth (int width)
{
    // Kept at 1 or more because updateVisibleRows() divides by it.
    columnWidth = juce::jmax (1, width);
    layoutItems();
}

void ResultsList::layoutItems()
{
    const int h = container->getHeight();

    // Before the list has a height there is nothing to divide into rows; resized() calls again
    // once it has one.
    if (h <= 0)
        return;

    // A list lower than one row still shows one row per column, clipped, rather than nothing.
    rowsPerColumn = juce::jmax (1, h / rowHeight);
    const int count = (int) rowEntries().size();
    // Rounds up: 25 items at 10 per column take 3 columns, and an empty list takes none.
    const int columns = (count + rowsPerColumn - 1) / rowsPerColumn;
    container->setSize (columnWidth * columns, h);
    // Called directly, because a container of unchanged size and position makes the viewport
    // report nothing, although the items may be different ones.
    updateVisibleRows();
}

void ResultsList::updateVisibleRows()
{
    const int count = (int) rowEntries().size();
    int first = 0, end = 0;

    if (rowsPerColumn > 0 && count > 0 && container->getHeight() > 0)
    {
        const auto view = viewport.getViewArea();
        const int firstColumn = juce::jmax (0, view.getX() / columnWidth);
        // The right edge is exclusive, hence the -1: a view from 150 to 600 with columns of 200
        // covers columns 0 to 2. With 10 rows each and 25 items, the range becomes 0 to 25.
        const int lastColumn = juce::jmax (firstColumn, (view.getRight() - 1) / columnWidth);
        first = juce::jmin (count, firstColumn * rowsPerColumn);
        end = juce::jmin (count, (lastColumn + 1) * rowsPerColumn);
    }

    const int needed = end - first;

    // The pool only grows here; rows not needed are hidden below and used again, so scrolling soon
    // creates no more components.
    while (rows.size() < needed)
        container->addAndMakeVisible (rows.add (new Item (*this)));

    for (int k = 0; k < rows.size(); ++k)
    {
        auto* row = rows.getUnchecked (k);

        if (k < needed)
        {
            const int index = first + k;
            // Items run down a column and then on to the next: index 23 at 10 per column is row 3
            // of column 2, so x 400 and y 60 for rows of 200 by 20.
            row->setBounds ((index / rowsPerColumn) * columnWidth, (index % rowsPerColumn) * rowHeight, columnWidth, rowHeight);
            row->bind (index);
            // Must follow bind(), since the key is read through the row's new index.
            row->selected = editDisplay || isSelected (row->getKey());
            row->setVisible (true);
        }
        else
        {
            row->setVisible (false);
            row->bind (-1);
        }
    }
}

juce::Component* ResultsList::getRowComponent (int index) const
{
    // Gives null for an item scrolled out of view, so callers need another component to fall back
    // on, as showItemMenu() has.
    for (auto* row : rows)
        if (row->isVisible() && row->getIndex() == index)
            return row;

    return nullptr;
}

int ResultsList::getNumRowComponents() const
{
    int count = 0;

    for (auto* row : rows)
        if (row->isVisible() && row->getIndex() >= 0)
            ++count;

    return count;
}

//==================================================================================================
void ResultsList::rowMouseDown (Item& row, const juce::MouseEvent& e)
{
    if (! row.isEnabled())
        return;

    const auto key = row.getKey();
    const auto mods = e.mods;

    // A right press on a selected row keeps the whole selection, so that the menu applies to all
    // of it.
    if (mods.isPopupMenu() && isSelected (key))
        return;

    // A press on the marks is left to their buttons and selects nothing.
    if (e.x >= row.getMarksLeft())
        return;

    bool handled = false;

    // A plain press on a row that is already selected changes nothing yet, because it may begin a
    // drag of the whole selection. If no drag follows, rowMouseUp() selects that row alone.
    if (mods.isShiftDown())
        handled = extendSelection (key);
    else if (mods.isCommandDown())
        handled = select (key, false, true);
    else if (! isSelected (key))
        handled = select (key, true, true);

    row.handledOnDown = handled;
}

void ResultsList::rowMouseDrag (Item& row, const juce::MouseEvent& e)
{
    // Presses with Shift or the command key are for picking rows, and one press starts one drag at
    // most.
    if (! row.isEnabled() || row.dragStarted || ! e.mods.isLeftButtonDown() || e.mods.isShiftDown() || e.mods.isCommandDown())
        return;

    // If the drag is refused, dragStarted stays false: further movement tries again, and the
    // release still counts as a click.
    if (e.getLengthOfMousePress() > dragDelayMs || e.getDistanceFromDragStart() > dragDistance)
        row.dragStarted = startDraggingSelection();
}

void ResultsList::rowMouseUp (Item& row, const juce::MouseEvent& e)
{
    if (! row.isEnabled())
        return;

    if (row.dragStarted)
    {
        // The release ended a drag, so the dragged selection stays as it is.
        row.dragStarted = false;
        return;
    }

    const auto key = row.getKey();
    const bool rightButton = e.mods.isPopupMenu();

    // Completes the click that rowMouseDown() held back on a selected row, dropping the other rows
    // now. A right click on a selected row leaves the selection alone for the menu.
    if (! (rightButton && isSelected (key)))
        if (e.x < row.getMarksLeft() && ! e.mods.isShiftDown() && ! e.mods.isCommandDown() && ! row.handledOnDown)
            select (key, true, true);

    if (rightButton)
        showItemMenu (key);

    row.handledOnDown = false;
}

void ResultsList::rowDoubleClick (Item& row, const juce::MouseEvent& e)
{
    if (row.isEnabled() && e.mods.isLeftButtonDown() && onItemActivated)
        onItemActivated();
}

void ResultsList::markClicked (Item& row, bool pinMark)
{
    // Set before the toggle, which may bring about a refresh that would scroll to the current
    // item.
    skipNextScroll = true;
    const auto key = row.getKey();
    auto* snapshot = findSnapshot (key);

    // The item may have gone since the row was filled; a removed item is not marked.
    if (snapshot != nullptr && resolve (key).has_value())
    {
        if (pinMark)
            key.source->togglePinned (*snapshot);
        else
            key.source->toggleFavourite (*snapshot);
    }

    row.update();
}

//==================================================================================================
void ResultsList::showItemMenu (const ItemKey& item)
{
    auto menu = createItemMenu (item);
    auto* target = getRowComponent (rowIndexOf (item));
    // The answer comes later, when the list may be gone, hence the safe pointer. The key is
    // captured by value, because the row may show another item by then.
    juce::Component::SafePointer<ResultsList> safeThis (this);
    menu.showMenuAsync (juce::PopupMenu::Options().withTargetComponent (target != nullptr ? target : this),
                        [safeThis, item] (int result)
                        {
                            if (safeThis != nullptr)
                                safeThis->applyMenuResult (result, item);
                        });
}

juce::PopupMenu ResultsList::createItemMenu (const ItemKey& item)
{
    const auto selected = getSelectedItems();
    // Starts as false for an empty selection, which would otherwise pass as supporting the marks.
    bool anyReadOnly = false, allAttributes = ! selected.isEmpty();

    for (auto& entry : selected)
    {
        anyReadOnly = anyReadOnly || entry.isReadOnly();
        allAttributes = allAttributes && entry.supportsAttributes();
    }

    const auto resolved = resolve (item);
    const bool itemWritable = resolved.has_value() && ! resolved->isReadOnly();

    juce::PopupMenu menu;
    menu.setLookAndFeel (&getLookAndFeel());
    menu.addItem (selectAllId, "Select All");
    // Renaming goes by the clicked item, while deleting and marking go by the selection; hence the
    // different conditions.
    menu.addItem (renameId, "Rename", itemWritable && selection.size() < 2);
    menu.addItem (deleteId, selection.size() >= 2 ? juce::String ("Delete") + " items" : juce::String ("Delete"),
                  ! anyReadOnly && ! selection.isEmpty());
    menu.addSeparator();
    menu.addItem (pinId, "Pin", allAttributes);
    menu.addItem (unpinId, "Unpin", allAttributes);
    menu.addSeparator();
    menu.addItem (setFavouriteId, "Set favorite", allAttributes);
    menu.addItem (clearFavouriteId, "Clear favorite", allAttributes);
    return menu;
}

void ResultsList::applyMenuResult (int result, const ItemKey& menuItem)
{
    switch (result)
    {
        case pinId:
        case unpinId:
        case setFavouriteId:
        case clearFavouriteId:
            for (auto& key : selection)
            {
                // These choices set a definite state on each selected item, unlike a click on a
                // mark, which toggles one. Keys without a copy in the list, or whose item has
                // gone, are passed over.
                auto* snapshot = findSnapshot (key);

                if (snapshot == nullptr || ! resolve (key).has_value())
                    continue;

                if (result == pinId || result == unpinId)
                    key.source->setPinned (*snapshot, result == pinId);
                else
                    key.source->setFavourite (*snapshot, result == setFavouriteId);
            }
            break;

        case selectAllId: selectAll(); break;
        case renameId:    showRenameDialog (menuItem); break;
        case deleteId:    confirmDelete(); break;
        default: break;
    }

    // Runs after any result, and also brings the hover state up to date, which may have changed
    // while the menu was open.
    for (auto* row : rows)
        row->update();
}

void ResultsList::showRenameDialog (const ItemKey& item)
{
    auto resolved = resolve (item);

    if (! resolved.has_value())
        return;

    // An earlier dialog goes before the target changes, so that the dialog and renameTarget belong
    // together when alertWindowClosed() reads them.
    renameDialog.reset();
    renameTarget = ItemKey::of (*resolved);
    renameDialog = Zunt::InputTextWindow::show (this, "Rename item", "Enter new name:", resolved->name,
                                                item.source->getItemNames(), "Item already exists.", false,
                                                new FileNameInputFilter (item.source->getFileExtensions()), nullptr);
}

void ResultsList::confirmDelete()
{
    // This only asks; alertWindowClosed() acts on the answer.
    deleteDialog.reset();
    deleteDialog = Zunt::AlertWindow::showQuestion (this, "Delete confirmation", "Do you want to delete selected files?", nullptr);
}

void ResultsList::alertWindowClosed (Zunt::AlertWindow* window, int result)
{
    if (window != nullptr && window == deleteDialog.get())
    {
        // Moved out of the member, so the window lives to the end of this block even if a callback
        // opens another dialog.
        auto closing = std::move (deleteDialog);

        if (result == Zunt::AlertWindow::okButton)
        {
            // The delete operation may remove the items itself rather than through
            // deleteSelected: the next results then drop the removed items from the selection
            // and start the keys where the first of them stood.
            rememberDeleteStart();
            // Set before the request, as new results may arrive while it runs. deleteSelected()
            // clears it again when it does the removal itself.
            deletePending = true;

            if (onDeleteRequested)
                onDeleteRequested();
        }
        else
        {
            // A refused deletion also leaves the edit display.
            setAllSelected (false);
        }
    }
    else if (window != nullptr && window == renameDialog.get())
    {
        // The cast holds because renameDialog is only filled from InputTextWindow::show(). The
        // comparison with the member identifies the window first.
        const auto newName = static_cast<Zunt::InputTextWindow*> (window)->getText();
        auto closing = std::move (renameDialog);
        const auto target = renameTarget;
        renameTarget = {};

        // If the item went while the dialog was open, the new name is dropped.
        if (result == Zunt::AlertWindow::okButton && resolve (target).has_value())
        {
            // Keys ignore case, so the source's own spelling is fetched for the rename and the
            // callback.
            const auto oldName = target.source->getItemCopy (target.name)->name;

            if (target.source->renameItem (oldName, newName))
            {
                const ItemKey renamed { target.source, newName };

                // Must come before the keys below are replaced, since the copy is found under the
                // old one.
                if (auto* snapshot = findSnapshot (target))
                {
                    snapshot->name = newName;
                    snapshot->path = target.source->getName() + "/" + newName;
                }

                // Each place that keeps the old key gets the new one. A key left behind would
                // match no row, and the item would fall out of the selection when the list is
                // sorted again.
                for (auto* keys : { &selection, &infoSelection })
                    for (auto& key : *keys)
                        if (key == target)
                            key = renamed;

                for (auto* key : { &current, &rangeAnchor, &rangeEnd })
                    if (*key == target)
                        *key = renamed;

                for (auto& entry : shown)
                    if (entry.key == target)
                        entry.key = renamed;

                for (auto& entry : edited)
                    if (entry.key == target)
                        entry.key = renamed;

                // The renamed item is new to the order cache, so it is compared by name.
                auto entries = std::move (shown);
                // Both are emptied together, because the index would otherwise still lead to
                // positions that shown no longer has.
                shown.clear();
                shownIndex.clear();
                sortAndShow (std::move (entries));

                if (onItemRenamed)
                    onItemRenamed (renamed, oldName);
            }
            else if (newName != oldName && onRenameFailed)
            {
                // Confirming the dialog with the name unchanged is not reported as a failure.
                onRenameFailed (oldName, newName);
            }
        }
    }

    // Returns the keys to the list after either dialog; the toolkit expects a component to be on
    // screen before it takes the focus.
    if (isShowing())
        grabKeyboardFocus();
}

void ResultsList::rememberDeleteStart()
{
    int lowest = std::numeric_limits<int>::max();
    bool allShown = true;

    // Finds the topmost selected row: rows 7, 3 and 5 give 3. A selected item that is not shown
    // yields -1 and clears allShown, so no position is remembered.
    for (auto& key : selection)
    {
        const auto index = indexOfShown (key);
        allShown = allShown && index >= 0;
        lowest = juce::jmin (lowest, index);
    }

    if (allShown && ! selection.isEmpty())
        indexAfterDelete = lowest;
}

void ResultsList::deleteSelected()
{
    juce::Array<ItemKey> toDelete;

    {
        // Lets a worker thread run this: rows and selection are touched only under the
        // message-manager lock. The lock is not gained if the thread is told to stop, and then
        // nothing is deleted.
        const juce::MessageManagerLock lock (juce::Thread::getCurrentThread());

        if (! lock.lockWasGained())
            return;

        // Unbound before the removal, so that no row paints or offers an item that is about to go.
        for (auto* row : rows)
        {
            row->setVisible (false);
            row->bind (-1);
        }

        // A copy, because the removals run without this lock while the message thread may change
        // selection.
        toDelete = selection;
        rememberDeleteStart();
        // infoSelection is emptied below, so the next results need not look for the removed keys
        // in it.
        deletePending = false;
    }

    // Each removal takes the source's list lock, and the message-manager lock for the
    // favourites and pinned tables, by itself.
    for (auto& key : toDelete)
        if (key.source != nullptr)
            key.source->removeItem (key.name);

    // If this lock is not gained, the items are already removed but listeners are not told here.
    const juce::MessageManagerLock lock (juce::Thread::getCurrentThread());

    if (! lock.lockWasGained())
        return;

    // With this empty, the next results drop the selection and the current item, and the position
    // from rememberDeleteStart() then gives the new current row.
    infoSelection.clearQuick();

    if (onSelectionUpdated)
        onSelectionUpdated();

    setAllSelected (false);
}

//==================================================================================================
juce::Image ResultsList::createDragImage() const
{
    juce::Array<ContentItem> items;

    for (auto& key : selection)
    {
        // The copy on show is enough for a name; a hidden item is fetched from its source, and one
        // that has gone is left out.
        if (auto index = indexOfShown (key); index >= 0)
            items.add (shown[(size_t) index].item);
        else if (auto copy = resolve (key))
            items.add (*copy);
    }

    // The selection may be in the order of clicking, while the picture lists names in the list's
    // order.
    std::sort (items.begin(), items.end(), [] (auto& a, auto& b) { return ContentItem::compare (a, b) < 0; });

    const int n = items.size();
    const float scale = ScaledGUI::getScaleFor (this);
    auto font = juce::Font();

    if (auto* look = dynamic_cast<DefaultLookAndFeel*> (&getLookAndFeel()))
        font = look->getDefaultFont();

    font = font.withHeight (font.getHeight() * scale);
    const int shownNames = juce::jmin (n, maxDragNames);
    const auto moreText = "+ " + juce::String (n - maxDragNames) + " more";
    int widest = 0;

    for (int i = 0; i < shownNames; ++i)
        widest = juce::jmax (widest, juce::roundToInt (font.getStringWidthFloat (items[i].name)));

    if (n > maxDragNames)
        widest = juce::jmax (widest, juce::roundToInt (font.getStringWidthFloat (moreText)));

    const int lineHeight = juce::roundToInt ((float) rowHeight * scale);
    // At least one column wide, and wider if the longest line with 5 pixels at each side needs it.
    const int width = juce::jmax (juce::roundToInt ((float) columnWidth * scale), widest + 10);
    // Six items give 5 names and one "more" line; exactly five give no such line.
    const int lines = shownNames + (n > maxDragNames ? 1 : 0);

    if (lines == 0)
        return {};

    juce::Image image (juce::Image::ARGB, width, lines * lineHeight, true);
    juce::Graphics g (image);
    g.fillAll (juce::Colours::orange.withAlpha (0.75f));
    g.setColour (juce::Colours::black);
    g.setFont (font);

    for (int i = 0; i < lines; ++i)
        g.drawText (i < shownNames ? items[i].name : moreText, 5, i * lineHeight, width - 10, lineHeight,
                    juce::Justification::centredLeft, false);

    return image;
}

bool ResultsList::startDraggingSelection()
{
    if (selection.isEmpty() || ! dragOutEnabled)
        return false;

    auto image = createDragImage();
    // Centres the picture on the pointer, with its lower edge there: a picture of 200 by 100 is
    // offset by -100 both ways.
    dragImageOffset = { -image.getWidth() / 2, -image.getHeight() };
    // The picture leaves the editor's window only when the items may be dropped outside it as
    // files; otherwise it stays a child of the list.
    startDragging (dragDescription, this, juce::ScaledImage (image, 1.0), externalDragEnabled, &dragImageOffset);
    // Reports whether a drag is really under way, as rowMouseDrag() decides by it how to treat the
    // release.
    return isDragAndDropActive();
}

bool ResultsList::shouldDropFilesWhenDraggedExternally (const juce::DragAndDropTarget::SourceDetails&,
                                                        juce::StringArray& files, bool& canMoveFiles)
{
    // The files are exports made for this drop, offered for copying and not for moving.
    canMoveFiles = false;

    if (! dragOutEnabled || ! externalDragEnabled || selection.isEmpty() || exportFolder == juce::File())
        return false;

    exportFolder.createDirectory();

    // An item whose export gives no existing file is skipped while the others still go; the drop
    // is refused only when none came out.
    for (auto& item : getSelectedItems())
    {
        const auto file = item.exportToFolder (exportFolder);

        if (file != juce::File() && file.existsAsFile())
            files.add (file.getFullPathName());
    }

    return ! files.isEmpty();
}

bool ResultsList::isInterestedInFileDrag (const juce::StringArray& files)
{
    // Without a predicate set by the owner, no file drag is accepted.
    return isInterestedInFiles != nullptr && isInterestedInFiles (files);
}

void ResultsList::filesDropped (const juce::StringArray& files, int, int)
{
    if (onFilesDropped)
        onFilesDropped (files);
}
