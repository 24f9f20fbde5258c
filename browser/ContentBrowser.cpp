/*
 * Joins the sources panel, filter editor, results list and item pane into one browser, chiefly
 * through the callbacks set in wireParts. A change of the sources leads to rebuild, which
 * reconciles the filter design with the tags that items carry, gives the list its sources and runs
 * the query anew. A selection in the list fills the item pane and, when it changes, loads the item
 * into the plug-in. Edits of the design from either tag panel are posted and applied later by
 * deliverFilterDesign, where the latest one counts. Layout and filters are kept in a state tree,
 * and notices raised while one is read are gathered into a single one at the end.
 */
#include "browser/ContentBrowser.h"

#include "browser/BrowserColours.h"
#include "browser/BrowserIcons.h"
#include "core/content/PackageContent.h"
#include "core/state/BasePlugin.h"
#include "editor/BasePluginEditor.h"
#include "skin/ColourIds.h"
#include "skin/SvgIcons.h"
#include "windows/FrontWindow.h"

#include <unordered_set>
#include <utility>

namespace
{
// The drag bars' grip: three dots in a column, in black so that the theme recolours them.
const char* const gripDotsSvg =
    R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 128 512">)"
    R"(<circle cx="64" cy="112" r="44" fill="#000000"/>)"
    R"(<circle cx="64" cy="256" r="44" fill="#000000"/>)"
    R"(<circle cx="64" cy="400" r="44" fill="#000000"/>)"
    R"(</svg>)";

// Does not return null: text that cannot be parsed gives an empty path. The constructors below
// dereference the result directly and depend on that.
std::unique_ptr<juce::Drawable> iconFromSvg (const char* text)
{
    auto drawable = createDrawableFromSvgText (text);
    return drawable != nullptr ? std::move (drawable) : std::make_unique<juce::DrawablePath>();
}

/** Adds the tags of tags that the design does not hold, each once and in order, to its unnamed
    group (made last when there is none). That group is capped on its own, not with the rest of the
    design: it is what the browser joins onto the user's design, which may be at the caps itself. */
void addMissingTags (FilterDesign& design, const juce::StringArray& tags)
{
    // With A and B in the design and B, C and D in tags, C and D are missing.
    const auto missing = subtractTags (tags, designTags (design));

    if (missing.isEmpty())
        return;

    // The unnamed group is expected at the end, so only the last group is looked at. A design
    // ending in a named group gets a new unnamed one behind it.
    if (design.groups.isEmpty() || design.groups.getLast().name.isNotEmpty())
        design.groups.add (TagGroup());

    auto& unnamed = design.groups.getReference (design.groups.size() - 1);

    // Tags beyond the group's limit are left out without a notice. The unnamed group's existing
    // tags count towards it.
    for (int i = 0; i < missing.size() && unnamed.tags.size() < maxDesignTags; ++i)
        unnamed.tags.add (missing[i]);
}

/** The design shipped in the package's ".filter" entry; empty when there is none. Entry streams
    never claim more than their capped size, so reading one whole is bounded. */
FilterDesign readPackageDesign (const Package& package)
{
    // The stream comes as a raw pointer and is owned from here on; null means that the package has
    // no such entry.
    std::unique_ptr<juce::InputStream> stream (package.createEntryStream (".filter"));
    return stream != nullptr ? FiltersEditor::designFromText (stream->readEntireStreamAsString()) : FilterDesign();
}

// These strings are the keys in stored states. Changing one makes the value in existing states
// unreadable, so "descExpanded" and "favorite" stay as they are although the constants are spelled
// differently.
const juce::Identifier stateType ("ContentBrowser");
const juce::Identifier nameProperty ("name");
const juce::Identifier leftPaneProperty ("leftPane");
const juce::Identifier rightPaneProperty ("rightPane");
const juce::Identifier sourcesExpandedProperty ("sourcesExpanded");
const juce::Identifier filtersExpandedProperty ("filtersExpanded");
const juce::Identifier tagsExpandedProperty ("tagsExpanded");
const juce::Identifier authorExpandedProperty ("authorExpanded");
const juce::Identifier descriptionExpandedProperty ("descExpanded");
const juce::Identifier searchProperty ("search");
const juce::Identifier pinnedProperty ("pinned");
const juce::Identifier favouriteProperty ("favorite");
} // namespace

//==================================================================================================
/** Tab and the search field's Return move between the results and the search field; an item
    edit in progress keeps the focus. */
class ContentBrowser::FocusTraverser : public juce::ComponentTraverser
{
public:
    explicit FocusTraverser (ContentBrowser& owner) : browser (owner) {}

    // The browser starts from its results list, or from the text being edited. The item pane
    // offers its edited text, and null when there is none; other parents get no default.
    juce::Component* getDefaultComponent (juce::Component* parent) override
    {
        if (parent == &browser)
            return browser.nextFocus (nullptr);
        if (parent == &browser.itemInfo)
            return browser.itemInfo.getEditedTextEditor();
        return nullptr;
    }

    // Forward and backward share one rule, because with two stops both directions lead to the
    // other one.
    juce::Component* getNextComponent (juce::Component* current) override { return browser.nextFocus (current); }
    juce::Component* getPreviousComponent (juce::Component* current) override { return browser.nextFocus (current); }

    std::vector<juce::Component*> getAllComponents (juce::Component* parent) override
    {
        return juce::KeyboardFocusTraverser().getAllComponents (parent);
    }

private:
    ContentBrowser& browser;
};

//==================================================================================================
ContentBrowser::ContentBrowser (BasePluginEditor& editorToUse, int index, const Resources& resourcesToUse)
    : leftResizer (*this, leftPaneWidth,
                   [this] (int start, int delta)
                   {
                       // The left pane grows when its bar is dragged to the right. From a width of
                       // 200, a drag of 30 pixels to the right gives 230, provided the limits
                       // allow it.
                       leftPaneWidth = juce::jlimit (minimumPaneWidth, maximumPaneWidth, start + delta);
                       resized();
                   }),
      rightResizer (*this, rightPaneWidth,
                    [this] (int start, int delta)
                    {
                        // The right pane lies on the other side of its bar, so the sign is
                        // reversed: a drag of 30 pixels to the left has a delta of -30 and widens
                        // 200 to 230.
                        rightPaneWidth = juce::jlimit (minimumPaneWidth, maximumPaneWidth, start - delta);
                        resized();
                    }),
      editor (editorToUse),
      plugin (&editorToUse.getPlugin()),
      contentIndex (index),
      typeName (plugin->getContentTypeName (index)),
      contentFolder (plugin->getContentFolder (index)),
      settingsFolder (plugin->getContentSettingsFolder (index)),
      sourcesManager (*plugin),
      filtersEditor (settingsFolder.getChildFile ("User.filter")),
      contentPanel (*this),
      pinnedButton (*iconFromSvg (SvgIconText::pin)),
      favouriteButton (*iconFromSvg (SvgIconText::heart)),
      resources (resourcesToUse),
      operations (*this, sourcesManager, plugin->getTempFolder(), resourcesToUse.qualifier + " " + resourcesToUse.noun)
{
    okButton.setTooltip ({});
    cancelButton.setTooltip ({});

    // A default File stands for no folder, and nothing is created for it.
    if (contentFolder != juce::File())
        contentFolder.createDirectory();
    if (settingsFolder != juce::File())
        settingsFolder.createDirectory();

    getTitleLabel().setText (typeName, juce::dontSendNotification);
    juce::Component::setName (typeName);

    auto* factory = plugin->getFactoryContent (contentIndex);

    // In developer mode the package's design is not read, so packageDesign stays empty and rebuild
    // works from the user's additions and the items' tags.
    if (! plugin->isDeveloperModeEnabled())
        if (auto* package = dynamic_cast<PackageContent*> (factory))
        {
            packageDesign = readPackageDesign (package->getPackage());
            filtersEditor.setDefaultDesign (packageDesign);
            itemInfo.setDefaultFilterDesign (packageDesign);
        }

    auto* user = plugin->getUserContent (contentIndex);

    // Has to come before addSources, whose notices reach rebuild through the callbacks set here.
    wireParts();

    addAndMakeVisible (leftResizer);
    addAndMakeVisible (rightResizer);
    addAndMakeVisible (contentPanel);
    addAndMakeVisible (resultsList);
    addAndMakeVisible (itemInfo);
    addAndMakeVisible (searchInput);

    for (auto* button : { &pinnedButton, &favouriteButton })
    {
        button->setClickingTogglesState (true);
        addAndMakeVisible (button);
    }

    // The buttons keep a plain pointer to the look and feel, which the destructor therefore takes
    // away again. They refuse keyboard focus so that it stays with the list and the search field;
    // Return and Escape reach them through keyPressed.
    for (auto* button : { &okButton, &cancelButton })
    {
        button->setLookAndFeel (&dialogButtonLF);
        button->setWantsKeyboardFocus (false);
        addAndMakeVisible (button);
    }

    // Adding the sources rebuilds; without any, the browser still shows its design.
    sourcesManager.addSources ({ factory, user });
    if (sourcesManager.getSources().isEmpty())
        rebuild();

    // A design posted by the rebuild is delivered later, so the item pane starts with the user's
    // design as it is now.
    itemInfo.setFilterDesign (filtersEditor.getUserDesign());

    lookAndFeelChanged();
}

ContentBrowser::~ContentBrowser()
{
    // A design still waiting would otherwise be delivered to a browser that is being destroyed.
    designUpdate.cancelPendingUpdate();

    for (auto* button : { &okButton, &cancelButton })
        button->setLookAndFeel (nullptr);
}

void ContentBrowser::wireParts()
{
    // The four notices are handled alike, since rebuild reads everything from the sources again
    // and needs no detail of what changed.
    for (auto* callback : { &sourcesManager.onSourcesAdded, &sourcesManager.onSourceActivated,
                            &sourcesManager.onSourceDeactivated, &sourcesManager.onSourceChanged })
        *callback = [this] { sourcesChanged(); };

    // A source that went away is dropped from the list at once, even while an operation runs.
    sourcesManager.onSourceRemoved = [this]
    {
        resultsList.setSources (sourcesManager.getSources());
        refreshItemInfo();
        sourcesChanged();
    };
    // The panel only asks; the source is removed when canRemoveSource agrees.
    sourcesManager.onRemoveRequested = [this] (ContentSource* source)
    {
        if (canRemoveSource (source))
            sourcesManager.removeSource (source);
    };
    sourcesManager.onRewriteRequested = [this] (ContentSource* source) { operations.rewriteSource (source); };
    sourcesManager.onSaveFailed = [this] (const juce::String& message) { operations.showMessage ("Save failed", message); };

    // The name is just remembered here. The item can be selected once a rebuild has put it in the
    // list, which is where nameToSelect is used and cleared.
    operations.onSaved = [this] (const juce::String& name) { nameToSelect = name; };
    // The list has to be rebuilt before the selection, as the imported items are not in it until
    // then.
    operations.onImported = [this] (const juce::StringArray& names)
    {
        rebuild();
        selectByNames (names);
        notifyStateChanged();
    };
    operations.onDeleted = [this]
    {
        rebuild();
        resized();
        notifyStateChanged();
    };
    operations.onBusyChanged = [this] (bool busy) { resultsList.busy = busy ? 1 : 0; };
    operations.onRewrite = [this]
    {
        if (onRewrite)
            onRewrite (*this);
    };
    operations.onRewriteFinished = [this]
    {
        if (onRewriteFinished)
            onRewriteFinished (*this);
    };
    // The file goes to importOtherFile first and then to the outside callback. Returning true
    // makes the import count it as taken, so it is not listed among the failures.
    operations.onOtherFileDropped = [this] (const juce::File& file)
    {
        importOtherFile (file);
        if (onOtherFileDropped)
            onOtherFileDropped (*this, file);
        return true;
    };

    filtersEditor.onDesignChanged = [this]
    {
        filterDesignEdited (filtersEditor.getFilterComp());
        notifyStateChanged();
    };
    filtersEditor.onFilterChanged = [this]
    {
        updateResults();
        notifyStateChanged();
    };
    filtersEditor.onSaveFailed = [this] (const juce::String& message) { operations.showMessage ("Save failed", message); };

    // Both panels edit the same design and get the same handlers; the flag marks the one in the
    // item pane, whose new tags are also applied to the selected items.
    wireTagPanel (filtersEditor.getFilterComp(), false);
    wireTagPanel (itemInfo.getTagEditor(), true);

    itemInfo.createExtraComponent = [this] (const ContentItem& item) { return createExtraComponent (item); };
    itemInfo.onEditModeChanged = [this] { editModeChanged(); };
    itemInfo.onWriteFailed = [this] (const juce::Array<ContentItem>& notChanged) { operations.reportNotChanged (notChanged); };
    itemInfo.getDeleteButton().onClick = [this]
    {
        // The confirmation and the deletion work on the list's selection, so a selection whose
        // size differs from the pane's is widened to the whole list before the question is asked.
        if (resultsList.getSelection().size() != itemInfo.getSelection().items.size())
            resultsList.setAllSelected (true);
        resultsList.confirmDelete();
    };
    resultsList.onSelectionUpdated = [this] { selectionUpdated(); };

    designUpdate.callback = [this] { deliverFilterDesign(); };

    // Typing renews the results but does not report a state change. That waits for
    // onSearchFocusLost, so whoever stores the state is not called for each letter.
    searchInput.onTextChanged = [this] { updateResults(); };
    searchInput.onDone = [this]
    {
        if (auto* next = nextFocus (&searchInput))
            next->grabKeyboardFocus();
    };
    searchInput.onSearchFocusLost = [this] { notifyStateChanged(); };

    resultsList.setExportFolder (plugin->getTempFolder());
    // The order matters: the new selection can show or hide the right pane, so the layout is
    // settled before the list scrolls to its anchor. onSelectionUpdated, in contrast, refreshes
    // the pane without loading anything.
    resultsList.onSelectionChanged = [this]
    {
        loadCurrentItem();
        resized();
        resultsList.scrollToAnchor();
    };
    resultsList.onItemActivated = [this] { close (true); };
    resultsList.onDeleteRequested = [this] { operations.deleteItems (resultsList.getSelectedItems()); };
    resultsList.isInterestedInFiles = [this] (const juce::StringArray& paths) { return isInterestedInFiles (paths); };
    resultsList.onFilesDropped = [this] (const juce::StringArray& paths) { dropFiles (paths); };
    resultsList.onRenameFailed = [this] (const juce::String& oldName, const juce::String& newName)
    {
        operations.showMessage ("Rename failed", "\"" + oldName + "\" could not be renamed to \"" + newName
                                                     + "\": the name is taken, is not a valid file name, or the file could not be renamed. "
                                                       "It keeps its old name.");
    };
    // The item pane is told first so that it finds its copy under the old name; then the plug-in's
    // loaded name follows if it was this item.
    resultsList.onItemRenamed = [this] (const ResultsList::ItemKey& renamed, const juce::String& oldName)
    {
        itemInfo.renameItem (renamed.source, oldName, renamed.name);
        followRenamedItem (renamed, oldName);
    };

    // The toggles and the sections' expanded states are part of the state element too.
    for (auto* toggle : { &pinnedButton, &favouriteButton })
        toggle->onClick = [this]
        {
            updateResults();
            notifyStateChanged();
        };

    // The pane has already set its own handler on these headers. It is copied into the capture
    // before the assignment replaces it and is called first; without that the sections would stop
    // reacting to their arrows.
    for (auto* header : { &itemInfo.getTagsHeader(), &itemInfo.getAuthorHeader(), &itemInfo.getDescriptionHeader() })
        header->onExpandChanged = [this, paneAction = header->onExpandChanged] (bool expanded)
        {
            if (paneAction)
                paneAction (expanded);
            notifyStateChanged();
        };
    okButton.onClick = [this] { close (true); };
    cancelButton.onClick = [this] { close (false); };
}

void ContentBrowser::wireTagPanel (FilterComp& panel, bool isTagEditor)
{
    panel.onTagsAdded = [this, isTagEditor] (const FilterComp& from, juce::StringRef tag)
    {
        filterDesignEdited (from);

        // A tag made in the item pane is switched on for the selected items at once.
        if (isTagEditor)
            itemInfo.getTagEditor().addOnTag (tag);
    };
    // The items are renamed before the design is posted. Should the renaming cause a rebuild that
    // posts a design of its own, the edited one comes later and takes its place.
    panel.onTagRenamed = [this] (const FilterComp& from, juce::StringRef oldTag, juce::StringRef newTag)
    {
        sourcesManager.renameTag (oldTag, newTag);
        filterDesignEdited (from);
    };
    panel.onTagMoved = [this] (const FilterComp& from, juce::StringRef tag, juce::StringRef group)
    {
        tagMoved (from, tag, group);
    };
    // The names passed along are not needed for groups: the panel's edited design already holds
    // the result and is posted whole.
    panel.onGroupAdded = [this] (const FilterComp& from) { filterDesignEdited (from); };
    panel.onGroupRenamed = [this] (const FilterComp& from, juce::StringRef, juce::StringRef) { filterDesignEdited (from); };
    panel.onGroupMoved = [this] (const FilterComp& from, juce::StringRef) { filterDesignEdited (from); };
    panel.onGroupRemoved = [this] (const FilterComp& from, juce::StringRef) { filterDesignEdited (from); };
}

void ContentBrowser::refreshItemInfo()
{
    // Copies made under each source's lock: the delete worker may be moving the items meanwhile,
    // and the pane must hold nothing of a list that a later rescan rebuilds.
    itemInfo.refreshSelection (sourcesManager.collectItemCopies());
    updateRightPane();
}

void ContentBrowser::selectionUpdated()
{
    // A key that no longer leads to an item gives an empty one, whose null source makes
    // updateRightPane hide the pane.
    const auto current = resultsList.resolve (resultsList.getCurrent());
    itemInfo.setSelection (current.has_value() ? *current : ContentItem(), resultsList.getSelectedItems());
    updateRightPane();
}

void ContentBrowser::updateRightPane()
{
    // The right pane shows only while there is an item to show.
    if (itemInfo.isVisible() != (showRightPane && itemInfo.getSelection().current.source != nullptr))
        resized();
}

void ContentBrowser::editModeChanged()
{
    const bool editing = itemInfo.getEditMode() != ItemInfo::viewMode;
    resultsList.setAllSelected (editing);

    // The item pane is left out, so during an edit it alone can be used. Otherwise another
    // selection or a closing click could change the items under the edit.
    for (auto* part : std::initializer_list<juce::Component*> { &sourcesManager, &filtersEditor, &resultsList, &searchInput,
                                                                &pinnedButton, &favouriteButton, &okButton, &cancelButton })
        part->setEnabled (! editing);

    // A hidden component must not ask for the focus. close relies on this test: it hides the
    // browser before it cancels the edit, so the list does not take the focus back.
    if (isShowing())
    {
        if (editing)
            itemInfo.grabKeyboardFocus();
        else
            resultsList.grabKeyboardFocus();
    }

    repaint();
}

void ContentBrowser::tagMoved (const FilterComp& panel, const juce::String&, const juce::String& group)
{
    auto design = panel.getEditedDesign();

    // An empty group means that the tag was dropped outside the groups. Tags that no item carries
    // are not brought back, so such a tag leaves the design.
    if (group.isEmpty())
    {
        // A tag taken out of the design that items still carry goes back to the unnamed group.
        addMissingTags (design, sourcesManager.collectTags());
    }

    removeTagGroup (design, {});

    postFilterDesign (design);
}

void ContentBrowser::loadCurrentItem()
{
    // The list keeps keys: the item is read again from its source, which may have dropped it.
    // One that cannot be read changes nothing the user hears or sees in the header: they are told.
    if (const auto item = resultsList.resolve (resultsList.getCurrent()))
        if (! item->load())
            operations.reportLoadFailure (*item);
}

void ContentBrowser::sourcesChanged()
{
    // A running operation's completion rebuilds once it is done.
    if (operations.isRunning())
        return;

    rebuild();
    notifyStateChanged();
}

void ContentBrowser::selectByNames (const juce::StringArray& names)
{
    auto* writable = sourcesManager.getWritableSource();

    if (names.isEmpty() || writable == nullptr)
        return;

    // The source's names are read once: a drop of thousands of files selects them all.
    std::unordered_set<juce::String> listed;

    // Names are compared in lower case: an imported "Lead" is found when the source lists "lead".
    for (const auto& name : writable->getItemNames())
        listed.insert (name.toLowerCase());

    juce::Array<ResultsList::ItemKey> keys;

    // Names that the source does not list are passed over. The keys point to the writable source
    // because that is where imports go.
    for (const auto& name : names)
        if (listed.count (name.toLowerCase()) != 0)
            keys.add ({ writable, name });

    resultsList.setSelection (keys, true);
}

void ContentBrowser::notifyStateChanged()
{
    // A layout being read reports once it is all applied: whoever stores the state on this
    // notice would otherwise keep a layout taken half way.
    if (readingLayout)
    {
        layoutChangedWhileReading = true;
        return;
    }

    if (onStateChanged)
        onStateChanged (*this);
}

//==================================================================================================
void ContentBrowser::open (bool asChooser, juce::Component* parent)
{
    if (asChooser)
    {
        // As a chooser the browser is put in the front window layer over the given parent, or over
        // the editor when there is none.
        FrontWindow::show (parent != nullptr ? parent : &editor, this, FrontWindow::modalCoveredMode);
    }
    else
    {
        // The front window layer takes its items off the editor when it closes them.
        if (getParentComponent() == nullptr)
            editor.addChildComponent (this);
        setVisible (true);
        toFront (false);
    }

    // Kept for keyPressed, where Return accepts only in a chooser.
    openedAsChooser = asChooser;

    // The item the plug-in has loaded is the one the list starts from (and Cancel goes back to).
    selectLoadedItem();

    itemAtOpen = resultsList.getCurrent();
    resultsList.scrollToAnchor();

    // Asking for what follows the search field gives the results list, or the text being edited,
    // so the arrow keys work without a click.
    if (auto* focus = nextFocus (&searchInput))
        if (isShowing())
            focus->grabKeyboardFocus();

    // The user's filter groups were refused: they must know before they edit the groups, and
    // once is enough for one refusal.
    if (const auto refusal = filtersEditor.describeRefusedUserFile(); refusal.isNotEmpty() && refusal != refusalShown)
    {
        // Remembering the text keeps the same refusal from being shown at each opening, while a
        // different one is still shown.
        refusalShown = refusal;
        operations.showMessage ("Filter groups not read", refusal);
    }

    if (onOpen)
        onOpen (*this);
}

void ContentBrowser::close (bool accepted)
{
    // A second call, such as a click that arrives after the browser was hidden, does nothing and
    // does not repeat onClose.
    if (! isShowing())
        return;

    // On Cancel the item that was current at opening is selected again. If none was, the present
    // selection stays.
    if (! accepted && itemAtOpen.isValid())
        resultsList.select (itemAtOpen, true, true);

    setVisible (false);

    // The focus is given up only if it lies in this browser; a component elsewhere keeps it.
    if (auto* focused = juce::Component::getCurrentlyFocusedComponent())
        if (focused == this || isParentOf (focused))
            focused->giveAwayKeyboardFocus();

    // Comes after hiding, so that editModeChanged sees a browser that is not showing and leaves
    // the focus alone.
    itemInfo.cancelEdit();

    if (onClose)
        onClose (*this, accepted);
}

juce::String ContentBrowser::getLoadedItemName()
{
    return plugin->getLoadedItemName (contentIndex);
}

void ContentBrowser::followRenamedItem (const ResultsList::ItemKey& renamed, const juce::String& oldName)
{
    // Only the loaded preset's own item takes the plug-in's name along: the name must stay on the
    // sound it names, or the next save writes another sound under it.
    if (! plugin->isLoadedItem (renamed.source->getName(), oldName, contentIndex))
        return;

    const auto loaded = getLoadedItemName();
    auto info = plugin->getPresetSlotInfo (contentIndex);
    const auto prefix = renamed.source->getName() + "/";

    // An edited preset stays marked as edited: its sound is not the file's.
    const auto name = plugin->getPresetSlotName (contentIndex);
    // The loaded name is cut off the end of the slot's name and whatever stands before it is kept.
    // For "*Lead" with the loaded name "Lead" renamed to "Bass", four characters go, "*" remains
    // and the result is "*Bass".
    plugin->setPresetName (name.dropLastCharacters (loaded.length()) + renamed.name, contentIndex);

    // A stored path is rewritten as source name, slash and new name, for example "User/Bass". An
    // empty path stays empty, as the slot was not tied to an item.
    if (info.path.isNotEmpty())
    {
        info.path = prefix + renamed.name;
        plugin->setPresetSlotInfo (info, contentIndex);
    }
}

void ContentBrowser::selectLoadedItem()
{
    const auto loadedName = getLoadedItemName();
    // When the list is already on an item of that name, whatever the case of its letters, the
    // selection is left as it is. A name the plug-in cannot find changes nothing either.
    if (! resultsList.getCurrent().name.equalsIgnoreCase (loadedName))
        if (const auto* loaded = plugin->findContentItem (loadedName, contentIndex))
            selectItem (loaded);
}

void ContentBrowser::selectItem (const ContentItem* item)
{
    if (item != nullptr)
        resultsList.select (ResultsList::ItemKey::of (*item), true, false);
}

//==================================================================================================
void ContentBrowser::rebuild()
{
    // The package's groups and the user's additions are joined afresh on each rebuild, so neither
    // of the two is altered by the other.
    const auto merged = joinDesigns (packageDesign, filtersEditor.getUserAdditions());

    const auto user = filtersEditor.getUserDesign();
    const auto itemTags = sourcesManager.collectTags();

    const auto mergedTagList = designTags (merged);
    // A hash set keeps the test for each item tag short even when the design and the items hold
    // many tags.
    const std::unordered_set<juce::String> mergedTags (mergedTagList.begin(), mergedTagList.end());
    int known = 0;

    for (const auto& tag : itemTags)
        if (mergedTags.count (tag) > 0)
            ++known;

    // With A, B and C on the items and A and B in the design, known is 2 against 3, so C is added
    // and the design posted. It is also posted when the user's design lists more tags than the
    // items carry. In the remaining cases nothing is posted, which spares a needless update of the
    // stored design.
    if (known != itemTags.size() || designTags (user).size() > itemTags.size())
    {
        auto design = merged;
        addMissingTags (design, itemTags);
        postFilterDesign (design);
    }

    filtersEditor.refreshStateDesign();
    // The list gets its sources before the query, so that the query runs over the new items.
    resultsList.setSources (sourcesManager.getSources());
    updateResults();

    refreshItemInfo();

    // The name is cleared whether or not the item was found. A leftover would move the selection
    // at some later, unrelated rebuild.
    if (nameToSelect.isNotEmpty())
    {
        if (auto* writable = sourcesManager.getWritableSource(); writable != nullptr && writable->containsItem (nameToSelect))
            resultsList.select ({ writable, nameToSelect }, true, true);

        nameToSelect.clear();
    }
}

void ContentBrowser::updateResults()
{
    // The query is put together from the controls each time and replaces the previous one whole,
    // so no part of it can be out of date.
    ResultsList::Query query;
    query.groups = filtersEditor.getActiveDesign().groups;
    query.searchText = searchInput.getText();
    query.onlyFavourites = favouriteButton.getToggleState();
    query.onlyPinned = pinnedButton.getToggleState();
    resultsList.setQuery (query);
}

void ContentBrowser::filterDesignEdited (const FilterComp& panel)
{
    postFilterDesign (panel.getEditedDesign());
}

// One design is held at a time, and a later one replaces it before delivery. Callers therefore
// pass the complete design and not just their change.
void ContentBrowser::postFilterDesign (const FilterDesign& design)
{
    designUpdate.design = design;
    designUpdate.post();
}

void ContentBrowser::deliverFilterDesign()
{
    // A refused design leaves the user design as it was; the item pane's tag editor, which may have
    // made the edit in its own copy, shows the kept one again.
    if (filtersEditor.setUserDesign (designUpdate.design, true))
        itemInfo.setFilterDesign (designUpdate.design);
    else
        itemInfo.showFilterDesignAgain();
}

//==================================================================================================
std::unique_ptr<juce::Component> ContentBrowser::createExtraComponent (const ContentItem&)
{
    // Null means that the item pane shows nothing extra.
    return nullptr;
}

bool ContentBrowser::canRemoveSource (ContentSource*)
{
    // The answer here is false for whatever source, and the removal request then has no effect.
    return false;
}

void ContentBrowser::alertWindowClosed (Zunt::AlertWindow*, int)
{
    // The browser's dialogs belong to its operations, which hear their answers themselves.
}

bool ContentBrowser::dropFiles (const juce::StringArray& paths)
{
    return operations.dropFiles (paths);
}

void ContentBrowser::showSaveDialog (const juce::String& defaultName)
{
    operations.showSaveDialog (defaultName);
}

bool ContentBrowser::saveItem (const juce::String& name)
{
    return operations.saveItem (name);
}

bool ContentBrowser::isInterestedInFiles (const juce::StringArray& paths) const
{
    return operations.isInterestedInFiles (paths);
}

void ContentBrowser::importOtherFile (const juce::File&)
{
}

//==================================================================================================
void ContentBrowser::setName (const juce::String& newName)
{
    // saveState writes this name and loadState demands it, so a layout stored under the former
    // name is ignored after the change.
    typeName = newName;
}

void ContentBrowser::lookAndFeelChanged()
{
    WindowComponent::lookAndFeelChanged();

    okButton.setColour (juce::TextButton::buttonColourId, theme->getColour (themeConfirm));
    okButton.setColour (juce::TextButton::textColourOffId, juce::Colours::white);
    okButton.setColour (juce::TextButton::textColourOnId, juce::Colours::white);
}

juce::Component* ContentBrowser::nextFocus (juce::Component* current)
{
    // An edit in progress holds the focus whatever is asked. Otherwise the list leads to the
    // search field, and everything else, null included, leads to the list.
    if (auto* edited = itemInfo.getEditedTextEditor())
        return edited;
    if (current == &resultsList)
        return &searchInput;
    return &resultsList;
}

std::unique_ptr<juce::ComponentTraverser> ContentBrowser::createKeyboardFocusTraverser()
{
    return std::make_unique<FocusTraverser> (*this);
}

bool ContentBrowser::keyPressed (const juce::KeyPress& key)
{
    // Escape also works outside a chooser when dismissing means cancelling, whereas Return needs a
    // chooser. The click is triggered instead of calling close, so the key takes the same way as
    // the mouse; other keys are passed on by returning false.
    if (key.getKeyCode() == juce::KeyPress::escapeKey && (openedAsChooser || dismissCancels))
    {
        cancelButton.triggerClick();
        return true;
    }

    if (key.getKeyCode() == juce::KeyPress::returnKey && openedAsChooser)
    {
        okButton.triggerClick();
        return true;
    }

    return false;
}

void ContentBrowser::buttonClicked (juce::Button* button)
{
    // The close button accepts the present choice unless dismissing is set to cancel.
    if (button == &getCloseButton())
        close (! dismissCancels);
}

void ContentBrowser::resized()
{
    // Before it has a size the browser has nothing to divide, and the grids would work with
    // negative room.
    if (getWidth() <= 0 || getHeight() <= 0)
        return;

    WindowComponent::resized();

    // The same condition as in updateRightPane. The two must agree, or that method would ask for a
    // new layout at every update.
    const bool rightVisible = showRightPane && itemInfo.getSelection().current.source != nullptr;
    rightResizer.setVisible (rightVisible);
    itemInfo.setVisible (rightVisible);

    using Track = juce::Grid::TrackInfo;
    using Px = juce::Grid::Px;
    using Fr = juce::Grid::Fr;

    juce::Grid panes;
    panes.templateRows = { Track (Fr (1)) };

    if (showLeftPane)
    {
        // The grid places items in the order they are added, so each column needs its item at the
        // same position. With both panes shown the columns are left pane, 12 pixels, list, 12
        // pixels, right pane.
        panes.templateColumns.add (Track (Px (leftPaneWidth)));
        panes.templateColumns.add (Track (Px (12)));
        panes.items.add (juce::GridItem (contentPanel));
        panes.items.add (juce::GridItem (leftResizer));
    }

    panes.templateColumns.add (Track (Fr (1)));
    panes.items.add (juce::GridItem (resultsList));

    if (rightVisible)
    {
        panes.templateColumns.add (Track (Px (12)));
        panes.templateColumns.add (Track (Px (rightPaneWidth)));
        panes.items.add (juce::GridItem (rightResizer));
        panes.items.add (juce::GridItem (itemInfo));
    }

    auto content = getContentBounds();
    // The height of the button row and its gap is kept back; in a very low window the panes shrink
    // to zero instead of going negative.
    panes.performLayout (content.withHeight (juce::jmax (0, content.getHeight() - buttonRowGap - buttonRowHeight)));

    // The fitted widths enter the sum below, so they have to be set before it is worked out.
    okButton.changeWidthToFitText (buttonRowHeight);
    cancelButton.changeWidthToFitText (buttonRowHeight);

    // Read after the panes are placed: the row starts at the list's left edge and ends with the
    // right pane, or with the list when that pane is hidden.
    const auto left = resultsList.getX();
    const auto right = rightVisible ? itemInfo.getRight() : resultsList.getRight();
    const auto rowWidth = juce::jmax (0, right - left);

    // In a narrow browser (the model browser beside the skin) the search field gives way first,
    // so the toggles, Cancel and OK stay whole and inside the window.
    const auto others = 2 * buttonRowHeight + cancelButton.getWidth() + okButton.getWidth() + 5 * buttonRowColumnGap;
    // The row has six columns and so five gaps. If 80 and 200 were the limits and the rest took
    // 250, a row of 400 would leave 150 for the field and a row of 300 would leave 50, raised to
    // 80. The inner minimum keeps the lower limit from exceeding the row itself.
    const auto searchWidth = juce::jlimit (juce::jmin (minimumSearchFieldWidth, rowWidth), searchFieldWidth, rowWidth - others);

    juce::Grid row;
    row.templateRows = { Track (Fr (1)) };
    row.columnGap = Px (buttonRowColumnGap);
    // The flexible fourth column is empty and pushes Cancel and OK to the right end; the blank
    // item in the list below fills it.
    row.templateColumns = { Track (Px (searchWidth)), Track (Px (buttonRowHeight)), Track (Px (buttonRowHeight)), Track (Fr (1)),
                            Track (Px (cancelButton.getWidth())), Track (Px (okButton.getWidth())) };
    row.items = { juce::GridItem (searchInput), juce::GridItem (pinnedButton), juce::GridItem (favouriteButton),
                  juce::GridItem(), juce::GridItem (cancelButton), juce::GridItem (okButton) };

    row.performLayout ({ left, resultsList.getBottom() + buttonRowGap, rowWidth, buttonRowHeight });
}

//==================================================================================================
juce::ValueTree ContentBrowser::saveState() const
{
    juce::ValueTree tree (stateType);
    // The getters of the panels are not const, so the casts are needed to read the toggle states.
    // Nothing is changed through them.
    auto& panel = const_cast<ContentPanel&> (contentPanel);
    tree.setProperty (nameProperty, typeName, nullptr);
    tree.setProperty (leftPaneProperty, leftPaneWidth, nullptr);
    tree.setProperty (rightPaneProperty, rightPaneWidth, nullptr);
    tree.setProperty (sourcesExpandedProperty, panel.getSourcesHeader().getArrowButton().getToggleState(), nullptr);
    tree.setProperty (filtersExpandedProperty, panel.getFilterHeader().getArrowButton().getToggleState(), nullptr);
    auto& info = const_cast<ItemInfo&> (itemInfo);
    tree.setProperty (tagsExpandedProperty, info.getTagsHeader().getArrowButton().getToggleState(), nullptr);
    tree.setProperty (authorExpandedProperty, info.getAuthorHeader().getArrowButton().getToggleState(), nullptr);
    tree.setProperty (descriptionExpandedProperty, info.getDescriptionHeader().getArrowButton().getToggleState(), nullptr);

    // Search text and toggles are written only when set. applyLayout reads a missing one as empty
    // or off, so the two methods have to keep the same defaults.
    if (searchInput.getText().isNotEmpty())
        tree.setProperty (searchProperty, searchInput.getText(), nullptr);
    if (pinnedButton.getToggleState())
        tree.setProperty (pinnedProperty, true, nullptr);
    if (favouriteButton.getToggleState())
        tree.setProperty (favouriteProperty, true, nullptr);

    tree.appendChild (sourcesManager.saveState(), nullptr);
    tree.appendChild (filtersEditor.saveState(), nullptr);
    return tree;
}

void ContentBrowser::loadState (const juce::ValueTree& tree)
{
    // A tree of another type, or one saved by a browser for another kind of content, is ignored as
    // a whole.
    if (! tree.hasType (stateType) || tree.getProperty (nameProperty).toString() != typeName)
        return;

    {
        // The inner block ends the setter before the notice below. Inside it, notifyStateChanged
        // would merely note the change again and nobody would be told.
        const juce::ScopedValueSetter<bool> reading (readingLayout, true);
        applyLayout (tree);
    }

    // Reading and clearing the flag in one step gives at most one notice for a load and leaves the
    // flag ready for the next.
    if (std::exchange (layoutChangedWhileReading, false))
        notifyStateChanged();
}

void ContentBrowser::applyLayout (const juce::ValueTree& tree)
{
    searchInput.setText (tree.getProperty (searchProperty).toString(), true);
    // The toggles are set silently because the rebuild further down runs the query with their new
    // values.
    pinnedButton.setToggleState ((bool) tree.getProperty (pinnedProperty, false), juce::dontSendNotification);
    favouriteButton.setToggleState ((bool) tree.getProperty (favouriteProperty, false), juce::dontSendNotification);

    const auto sources = tree.getChildWithName ("SourcesManager");

    if (sources.isValid())
        sourcesManager.loadState (sources);

    const auto filters = tree.getChildWithName ("FiltersEditor");

    if (filters.isValid())
    {
        filtersEditor.loadState (filters);
        // The header's switch is made to follow the state just loaded into the filter editor, so
        // that the two do not disagree.
        contentPanel.getFilterHeader().getActivityButton().setToggleState (filtersEditor.isActive(), juce::sendNotificationSync);
    }

    // Placed after the sources and filters are loaded, so that the list is built from both at
    // once.
    rebuild();

    if (tree.hasProperty (leftPaneProperty))
    {
        // A stored width outside today's limits is brought back to the nearest one; a missing one
        // leaves the pane as it is.
        leftPaneWidth = juce::jlimit (minimumPaneWidth, maximumPaneWidth, (int) tree.getProperty (leftPaneProperty));
        resized();
    }

    if (tree.hasProperty (rightPaneProperty))
    {
        rightPaneWidth = juce::jlimit (minimumPaneWidth, maximumPaneWidth, (int) tree.getProperty (rightPaneProperty));
        resized();
    }

    const std::pair<juce::Identifier, juce::Button*> sections[] = {
        { sourcesExpandedProperty, &contentPanel.getSourcesHeader().getArrowButton() },
        { filtersExpandedProperty, &contentPanel.getFilterHeader().getArrowButton() },
        { tagsExpandedProperty, &itemInfo.getTagsHeader().getArrowButton() },
        { authorExpandedProperty, &itemInfo.getAuthorHeader().getArrowButton() },
        { descriptionExpandedProperty, &itemInfo.getDescriptionHeader().getArrowButton() },
    };

    // A section without a stored value is expanded. The notification has to be synchronous: it
    // shows or hides the section at once, and the notices it raises still fall within
    // readingLayout.
    for (const auto& [property, button] : sections)
        button->setToggleState ((bool) tree.getProperty (property, true), juce::sendNotificationSync);

    resized();
}

//==================================================================================================
ContentBrowser::Resizer::Resizer (ContentBrowser& owner, int& boundWidth, std::function<void (int, int)> callback)
    : browser (owner), width (&boundWidth), onDrag (std::move (callback))
{
    for (auto id : { (int) juce::DrawableButton::backgroundColourId, (int) juce::DrawableButton::backgroundOnColourId,
                     (int) buttonOutlineColourId, (int) buttonOutlineOnColourId })
        grip.setColour (id, juce::Colours::transparentBlack);

    grip.setClickingTogglesState (false);
    grip.setWantsKeyboardFocus (false);
    grip.setEdgeIndent (0);
    // The grip is a child and would keep the mouse events over the dots to itself; listening to it
    // lets a drag start there too.
    grip.addMouseListener (this, false);
    addAndMakeVisible (grip);
    setMouseCursor (juce::MouseCursor::LeftRightResizeCursor);
    lookAndFeelChanged();
}

ContentBrowser::Resizer::~Resizer()
{
    grip.removeMouseListener (this);
}

void ContentBrowser::Resizer::lookAndFeelChanged()
{
    const auto base = iconFromSvg (gripDotsSvg);
    const auto colour = theme->getColour (themeSecondaryText);
    // Both images are made from the same black drawing, one for each state. The button copies
    // them, so the local drawables may end with this method.
    const auto normal = BrowserIcons::recoloured (*base, juce::Colours::black, colour);
    const auto over = BrowserIcons::recoloured (*base, juce::Colours::black,
                                                colour.overlaidWith (colour.contrasting().withAlpha (0.95f)));
    grip.setImages (normal.get(), over.get());
}

void ContentBrowser::Resizer::mouseDown (const juce::MouseEvent&)
{
    // Drag events carry the distance from the press, not from the previous event. With the width
    // fixed here, events of 10 and then 15 pixels give start plus 15 and not start plus 25.
    widthAtMouseDown = *width;
}

void ContentBrowser::Resizer::mouseDrag (const juce::MouseEvent& event)
{
    if (onDrag)
        onDrag (widthAtMouseDown, juce::roundToInt (event.getOffsetFromDragStart().x));
}

void ContentBrowser::Resizer::mouseUp (const juce::MouseEvent& event)
{
    // The pane widths are part of the state element: a finished drag is a state change.
    if (event.mouseWasDraggedSinceMouseDown())
        browser.notifyStateChanged();
}

void ContentBrowser::Resizer::resized()
{
    // The grip is wider than its bar: 12 pixels of width give a square of 18, centred, so the
    // drawing comes out larger.
    const auto side = juce::roundToInt (1.5f * (float) getWidth());
    grip.setBounds (getLocalBounds().withSizeKeepingCentre (side, side));
}

//==================================================================================================
ContentBrowser::ContentPanel::ContentPanel (ContentBrowser& owner) : browser (owner)
{
    // False keeps the viewport from deleting the container, which is a member of this panel.
    viewport.setViewedComponent (&container, false);
    viewport.setWantsKeyboardFocus (false);
    viewport.setScrollBarsShown (true, false);
    addAndMakeVisible (viewport);

    line.setMargins ({ 5, 0, 5, 0 });

    container.addAndMakeVisible (sourcesHeader);
    // The sources panel and the filter editor belong to the browser and are merely shown in this
    // container.
    container.addAndMakeVisible (browser.sourcesManager);
    container.addAndMakeVisible (line);
    container.addAndMakeVisible (filterHeader);
    container.addAndMakeVisible (browser.filtersEditor);

    // The section is hidden or shown before the layout, since resized leaves hidden sections out;
    // the expanded state is then reported as part of the layout.
    sourcesHeader.onExpandChanged = [this] (bool expanded)
    {
        browser.sourcesManager.setVisible (expanded);
        resized();
        browser.notifyStateChanged();
    };
    filterHeader.onExpandChanged = [this] (bool expanded)
    {
        browser.filtersEditor.setVisible (expanded);
        resized();
        browser.notifyStateChanged();
    };
    filterHeader.onActivityChanged = [this] (ActivityHeader& header)
    {
        browser.filtersEditor.setActive (header.getActivityButton().getToggleState());
    };
    filterHeader.onTitleClicked = [this]
    {
        juce::PopupMenu menu;
        menu.setLookAndFeel (&getLookAndFeel());
        menu.addItem (1, "Add group");
        // The menu answers after this handler has returned, and the panel may be gone by then; the
        // safe pointer is null in that case. A dismissed menu gives 0 and does nothing.
        juce::Component::SafePointer<ContentPanel> safeThis (this);
        menu.showMenuAsync (juce::PopupMenu::Options().withTargetComponent (&filterHeader),
                            [safeThis] (int result)
                            {
                                if (safeThis != nullptr && result == 1)
                                    safeThis->browser.filtersEditor.getFilterComp().showNewGroupDialog();
                            });
    };
}

ContentBrowser::ContentPanel::~ContentPanel()
{
    // Takes out the parts owned by the browser, so that the container does not go away with them
    // still inside.
    container.removeAllChildren();
}

void ContentBrowser::ContentPanel::resized()
{
    // Laying the sections out changes their bounds, which calls back here through the container.
    if (layingOut)
        return;

    const juce::ScopedValueSetter<bool> guard (layingOut, true);

    viewport.setBounds (getLocalBounds());
    // The scroll bar's width is taken off whether or not the bar shows, so the sections do not
    // change width when it appears.
    const auto w = getWidth() - viewport.getScrollBarThickness();
    auto& sources = browser.sourcesManager;
    auto& filters = browser.filtersEditor;
    // Widths come first, as the heights read below are meant to belong to them.
    sources.setWidth (w);
    filters.setWidth (w);

    using Track = juce::Grid::TrackInfo;
    using Px = juce::Grid::Px;

    juce::Grid grid;
    grid.templateColumns = { Track (juce::Grid::Fr (1)) };
    grid.rowGap = Px (5);
    grid.templateRows.add (Track (Px (22)));
    grid.items.add (juce::GridItem (sourcesHeader));

    // A hidden section gets neither a row nor an item. Adding one without the other would shift
    // the following parts into the wrong rows.
    if (sources.isVisible())
    {
        grid.templateRows.add (Track (Px (sources.getHeight())));
        grid.items.add (juce::GridItem (sources));
    }

    grid.templateRows.add (Track (Px (line.getPreferredHeight())));
    grid.items.add (juce::GridItem (line));
    grid.templateRows.add (Track (Px (22)));
    grid.items.add (juce::GridItem (filterHeader));

    if (filters.isVisible())
    {
        grid.templateRows.add (Track (Px (filters.getHeight())));
        grid.items.add (juce::GridItem (filters));
    }

    grid.performLayout ({ 0, 0, juce::jmax (0, w), getHeight() });
    // The container ends at the last visible part and not at the panel's height, so the viewport
    // scrolls once the sections are taller than the panel.
    container.setSize (juce::jmax (0, w), filters.isVisible() ? filters.getBottom() : filterHeader.getBottom());
}
