#pragma once

#include <functional>
#include <memory>

#include <juce_gui_basics/juce_gui_basics.h>

#include "browser/FilterDesign.h"
#include "browser/TextButtonWithIcon.h"
#include "core/content/ContentSource.h"
#include "skin/GlobalGuiTheme.h"

class BasePlugin;

/**
    The "Sources" section of the content browser: one toggle row per content source (a click
    switches the source on or off for filtering; the row's menu reloads it, and where allowed
    removes or rewrites it). It keeps the browser's list of sources, the first writable one (where
    the browser saves and imports), collects tags and items over all sources, filters them, and
    stores which sources are active in the browser state.

    The sources belong to the plug-in and may outlive the browser, or be replaced while it lists
    them: a source's change callback only posts to a notification that dies with this manager, and
    a source that is deleted leaves the list at once (onSourceRemoved fires, so the browser drops
    every pointer into its items before anything paints them).

    Message thread, except the sources' change callbacks (any thread).
*/
class SourcesManager : public juce::Component,
                       private ContentSource::Listener
{
public:
    static constexpr int rowHeight = 20;
    static constexpr int rowIndent = 5;

    enum MenuItemId
    {
        reloadItem = 1,
        removeItem = 2,
        rewriteItem = 3
    };

    /** One row: the source's name and icon (a box for read-only sources, a person for the user's
        own), toggled while the source is active. A source with a problem (a refused package) adds
        its short form to the name, "Factory (refused)", and the whole reason as the tooltip. */
    class Item : public TextButtonWithIcon
    {
    public:
        Item (SourcesManager& owner, ContentSource* source);

        ContentSource* getSource() const noexcept { return source; }

        void mouseEnter (const juce::MouseEvent&) override;
        void mouseExit (const juce::MouseEvent&) override;
        void mouseUp (const juce::MouseEvent&) override;
        void lookAndFeelChanged() override;

    private:
        void applyTextColours (bool mouseOver);

        SourcesManager& owner;
        ContentSource* source;
        juce::SharedResourcePointer<GlobalGuiTheme> theme;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Item)
    };

    std::function<void()> onSourcesAdded;
    std::function<void()> onSourceRemoved;
    std::function<void()> onSourceActivated;
    std::function<void()> onSourceDeactivated;
    /** A source reported a change; always on the message thread, several changes before delivery
        give one call. */
    std::function<void()> onSourceChanged;
    std::function<void (ContentSource*)> onRemoveRequested;
    std::function<void (ContentSource*)> onRewriteRequested;
    /** A listed source could not save the user's favourites or tags: message is for the user. */
    std::function<void (const juce::String& message)> onSaveFailed;

    /** plugin answers whether the developer mode (which offers "Rewrite") is on. */
    explicit SourcesManager (BasePlugin& plugin);
    ~SourcesManager() override;

    /** Adds the sources not listed yet (null entries are skipped), in order: each is rescanned
        and reports its changes here. Fires onSourcesAdded when any was added. */
    void addSources (const juce::Array<ContentSource*>& newSources);

    /** Lets go of a listed source (it is not deleted) and fires onSourceRemoved; an unlisted
        source changes nothing. */
    void removeSource (ContentSource* source);

    void setWidth (int newWidth);

    /** Every listed source's tags, active or not, each once, in order of first appearance. */
    juce::StringArray collectTags() const;
    /** Copies of every listed source's items, active or not, in source order, each source's made
        under its list lock: a worker may be removing items meanwhile. */
    juce::Array<ContentItem> collectItemCopies() const;
    /** Every active source's items that pass the filter, in source order. */
    juce::Array<ContentItem*> filterItems (const FilterDesign& filter, const juce::String& text,
                                           bool onlyFavourites, bool onlyPinned) const;
    void renameTag (const juce::String& oldName, const juce::String& newName);

    /** The "SourcesManager" element: the sources' own states and the names of the active ones. */
    juce::ValueTree saveState() const;
    /** Switches the sources on and off as the element says and gives each its own state; other
        elements are ignored. Fires nothing: the browser rebuilds afterwards. */
    void loadState (const juce::ValueTree& tree);

    const juce::Array<ContentSource*>& getSources() const noexcept { return sources; }
    /** The first listed source that is not read-only (the browser saves and imports there). */
    ContentSource* getWritableSource() const noexcept { return writableSource; }
    int getNumRows() const noexcept { return rows.size(); }
    Item* getRow (int index) const noexcept { return rows[index]; }

    /** Opens the row's menu (asynchronously, at the row). */
    void showItemMenu (Item& row);
    /** The menu of a row of that source. */
    juce::PopupMenu createItemMenu (ContentSource* source) const;
    /** What a menu result does to the source whose menu was open; then every row repaints. */
    void menuItemChosen (int result);

    void paint (juce::Graphics&) override {}
    void enablementChanged() override { repaint(); }

protected:
    virtual bool isDeveloperModeEnabled() const;
    /** Shows the menu asynchronously at the row; its result goes to menuItemChosen. */
    virtual void openMenu (juce::PopupMenu menu, Item& row);

private:
    friend class Item;

    void addSourceInternal (ContentSource* source);
    void forgetSource (ContentSource* source);
    void rebuildItems();
    void layoutItems();
    void rowClicked (Item& row);
    void contentSourceDeleted (ContentSource& source) override;
    void contentSourceSaveFailed (ContentSource& source, const juce::String& message) override;

    BasePlugin& plugin;
    int width = 0;
    juce::Array<ContentSource*> sources;
    juce::OwnedArray<Item> rows;
    ContentSource* writableSource = nullptr;
    ContentSource* menuSource = nullptr;
    /** Shared with the sources' change callbacks only weakly, so a source that outlives this
        manager calls into nothing. */
    std::shared_ptr<AsyncNotification> changeNotification;

    JUCE_DECLARE_WEAK_REFERENCEABLE (SourcesManager)
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SourcesManager)
};
