/*
 * Keeps a list of content sources in step with the rows that show them, and passes events between
 * the two and the owner's callbacks. Adding or removing a source changes the list first, then
 * rebuilds the rows, then calls the owner, who so finds both in agreement. A menu's result arrives
 * later and acts on menuSource, which is cleared if that source leaves. Deletions and failed saves
 * come in as direct listener calls, while other changes are posted through the shared
 * notification. Tag, item and filter queries walk the list afresh on each call.
 */
#include "browser/SourcesManager.h"

#include "core/state/BasePlugin.h"
#include "skin/ColourIds.h"
#include "skin/SvgIcons.h"

#include <unordered_map>
#include <unordered_set>

namespace
{
    // A closed carton: read-only content that came with the product.
    const char* const boxIconSvg =
        R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 512 512">)"
        R"(<path fill="#000000" d="M32 96 L256 16 L480 96 L256 176 Z M32 128 L240 202 L240 496 L32 416 Z )"
        R"(M480 128 L480 416 L272 496 L272 202 Z"/></svg>)";

    // A head and shoulders: the user's own content.
    const char* const personIconSvg =
        R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 448 512">)"
        R"(<circle cx="224" cy="128" r="112" fill="#000000"/>)"
        R"(<path fill="#000000" d="M96 288 L352 288 C406 288 448 330 448 384 L448 464 C448 490 426 512 400 512 )"
        R"(L48 512 C22 512 0 490 0 464 L0 384 C0 330 42 288 96 288 Z"/></svg>)";

    // saveState writes these three names and loadState looks them up, so changing one loses what
    // was saved under the old name.
    const char* const stateType = "SourcesManager";
    const char* const sourcesType = "Sources";
    const char* const activeSourcesProperty = "activeSources";
}

//==================================================================================================
namespace
{
// A problem reads "refused: <reason>"; the row shows the part before the colon.
juce::String rowText (const ContentSource& source)
{
    // A problem without a colon is shown whole.
    const auto problem = source.getProblem();
    return problem.isEmpty() ? source.getName()
                             : source.getName() + " (" + problem.upToFirstOccurrenceOf (":", false, false) + ")";
}
} // namespace

// The source must not be null, as its name is read in the initialiser list. Name, problem and icon
// are read once, so a row shows them as they were when rebuildItems made it.
SourcesManager::Item::Item (SourcesManager& ownerToUse, ContentSource* sourceToShow)
    : TextButtonWithIcon (rowText (*sourceToShow)),
      owner (ownerToUse),
      source (sourceToShow)
{
    // Why a source the user expects to list items lists none.
    if (const auto problem = source->getProblem(); problem.isNotEmpty())
        setTooltip (problem.substring (0, 1).toUpperCase() + problem.substring (1));

    const auto icon = createDrawableFromSvgText (source->isReadOnly() ? boxIconSvg : personIconSvg);

    if (icon != nullptr)
        setIcon (*icon);

    setToggleState (source->isActive(), juce::dontSendNotification);
    setWantsKeyboardFocus (false);
    // The button must not flip itself on a click: rowClicked sets the toggle from the source's own
    // state, which stays the one that counts.
    setClickingTogglesState (false);
    setIconScale (0.55f);

    for (auto id : { (int) juce::TextButton::buttonColourId, (int) juce::TextButton::buttonOnColourId,
                     (int) buttonOutlineColourId, (int) buttonOutlineOnColourId })
        setColour (id, juce::Colours::transparentBlack);

    applyTextColours (false);
}

void SourcesManager::Item::applyTextColours (bool mouseOver)
{
    // Under the mouse both states take the accent colour, so active and inactive rows differ in
    // colour only while the mouse is elsewhere.
    const auto off = theme->getColour (mouseOver ? themeAccent : themeSecondaryText);
    const auto on = theme->getColour (mouseOver ? themeAccent : themeText);
    setColour (juce::TextButton::textColourOffId, off);
    setColour (juce::TextButton::textColourOnId, on);
    updateIconColours();
    repaint();
}

void SourcesManager::Item::lookAndFeelChanged()
{
    TextButtonWithIcon::lookAndFeelChanged();
    // The theme's colours may have changed, so they are read again; asking for the mouse keeps a
    // hovered row highlighted.
    applyTextColours (isMouseOver (false));
}

void SourcesManager::Item::mouseEnter (const juce::MouseEvent& event)
{
    TextButtonWithIcon::mouseEnter (event);

    if (isEnabled())
        applyTextColours (true);
}

void SourcesManager::Item::mouseExit (const juce::MouseEvent& event)
{
    TextButtonWithIcon::mouseExit (event);

    if (isEnabled())
        applyTextColours (false);
}

void SourcesManager::Item::mouseUp (const juce::MouseEvent& event)
{
    TextButtonWithIcon::mouseUp (event);

    if (! isEnabled())
        return;

    // In a mouseUp the modifiers still include the button that was just released, which is how the
    // two clicks are told apart.
    if (event.mods.isLeftButtonDown())
        owner.rowClicked (*this);
    else if (event.mods.isRightButtonDown())
        owner.showItemMenu (*this);
}

//==================================================================================================
SourcesManager::SourcesManager (BasePlugin& pluginToUse)
    : plugin (pluginToUse),
      changeNotification (std::make_shared<AsyncNotification>())
{
    changeNotification->callback = [this]
    {
        if (onSourceChanged)
            onSourceChanged();
    };
}

SourcesManager::~SourcesManager()
{
    // A worker may still hold the notification for a moment; it must find nothing to call.
    changeNotification->callback = nullptr;
    changeNotification->cancelPendingUpdate();

    // Sources may live on after this manager and would otherwise keep a dangling listener pointer.
    // Their onChange callbacks can stay set, since they hold the notification only weakly.
    for (auto* source : sources)
        source->removeListener (this);

    rows.clear();
}

void SourcesManager::addSources (const juce::Array<ContentSource*>& newSources)
{
    const auto countBefore = sources.size();

    for (auto* source : newSources)
    {
        // The check is against the growing list, so a source given twice in one call is still
        // added once.
        if (source == nullptr || sources.contains (source))
            continue;

        sources.add (source);
        addSourceInternal (source);
    }

    if (sources.size() == countBefore)
        return;

    // The rows come before the callback, so the owner can already use getRow for the new sources.
    rebuildItems();

    if (onSourcesAdded)
        onSourcesAdded();
}

void SourcesManager::addSourceInternal (ContentSource* source)
{
    source->addListener (this);
    source->rescan (false);

    // A source may call this from a worker thread. Locking the weak pointer keeps the notification
    // alive until the post is done, even if the manager is destroyed meanwhile.
    std::weak_ptr<AsyncNotification> notification = changeNotification;
    source->onChange = [notification]
    {
        if (auto target = notification.lock())
            target->post();
    };

    // The first writable source keeps the role: with a read-only one, then A, then B, both
    // writable, A is chosen and B does not replace it.
    if (! source->isReadOnly() && writableSource == nullptr)
        writableSource = source;
}

void SourcesManager::forgetSource (ContentSource* source)
{
    // The source leaves the list first, so the search below for another writable source cannot
    // pick it again. This also runs while a source is being deleted, so apart from removeListener
    // nothing is called on it.
    sources.removeFirstMatchingValue (source);
    source->removeListener (this);

    if (menuSource == source)
        menuSource = nullptr;

    // The next source that can take the user's saves takes over, so saving never goes to a
    // source that is no longer listed.
    if (writableSource == source)
    {
        writableSource = nullptr;

        for (auto* other : sources)
            if (! other->isReadOnly())
            {
                writableSource = other;
                break;
            }
    }
}

void SourcesManager::removeSource (ContentSource* source)
{
    if (source == nullptr || ! sources.contains (source))
        return;

    // The old rows hold raw pointers to the source, so they are replaced before the owner hears of
    // the removal.
    forgetSource (source);
    rebuildItems();

    if (onSourceRemoved)
        onSourceRemoved();
}

void SourcesManager::contentSourceDeleted (ContentSource& source)
{
    // Synchronously: the browser must drop the source's items before anything can paint them.
    removeSource (&source);
}

void SourcesManager::contentSourceSaveFailed (ContentSource&, const juce::String& message)
{
    if (onSaveFailed)
        onSaveFailed (message);
}

void SourcesManager::setWidth (int newWidth)
{
    if (newWidth == width)
        return;

    width = newWidth;
    layoutItems();
}

// Deletes every row and makes new ones, so an Item pointer obtained earlier from getRow is invalid
// afterwards.
void SourcesManager::rebuildItems()
{
    rows.clear();

    for (auto* source : sources)
        addAndMakeVisible (rows.add (new Item (*this, source)));

    layoutItems();
}

void SourcesManager::layoutItems()
{
    // Each row is as wide as its own content needs; only the component takes the set width. Three
    // rows sit at 0, 20 and 40, and the component is 60 high.
    for (int i = 0; i < rows.size(); ++i)
    {
        rows[i]->fitToHeight (rowHeight);
        rows[i]->setTopLeftPosition (rowIndent, rowHeight * i);
    }

    setSize (width, rowHeight * rows.size());
}

void SourcesManager::rowClicked (Item& row)
{
    auto* source = row.getSource();
    const auto active = ! source->isActive();
    // The source changes before the callback runs, so an owner that filters again from there sees
    // the new state.
    source->setActive (active);
    row.setToggleState (active, juce::dontSendNotification);

    if (active ? onSourceActivated : onSourceDeactivated)
        (active ? onSourceActivated : onSourceDeactivated)();
}

//==================================================================================================
bool SourcesManager::isDeveloperModeEnabled() const
{
    return plugin.isDeveloperModeEnabled();
}

juce::PopupMenu SourcesManager::createItemMenu (ContentSource* source) const
{
    juce::PopupMenu menu;
    // No source of this program can be removed from the browser, so "Remove" is never offered;
    // its result is still handled for a kind of source that could be.
    menu.addItem (reloadItem, "Reload");

    // Being writable is not enough: only the source the browser saves to gets this entry, and only
    // in developer mode.
    if (source != nullptr && source == writableSource && isDeveloperModeEnabled())
        menu.addItem (rewriteItem, "Rewrite");

    return menu;
}

void SourcesManager::showItemMenu (Item& row)
{
    // The source is remembered rather than the row, because the rows may be rebuilt while the menu
    // is open.
    menuSource = row.getSource();
    openMenu (createItemMenu (menuSource), row);
}

void SourcesManager::openMenu (juce::PopupMenu menu, Item& row)
{
    menu.setLookAndFeel (&getLookAndFeel());

    // The menu returns at once and its result comes later, when this manager may already be gone.
    juce::WeakReference<SourcesManager> safeThis (this);
    menu.showMenuAsync (juce::PopupMenu::Options().withTargetComponent (&row),
                        [safeThis] (int result)
                        {
                            if (safeThis != nullptr)
                                safeThis->menuItemChosen (result);
                        });
}

void SourcesManager::menuItemChosen (int result)
{
    // The source may have gone while the menu was open (menuSource is then null).
    if (auto* source = menuSource; source != nullptr && sources.contains (source))
    {
        // A menu closed without a choice gives 0, which matches none of the items, so nothing
        // happens to the source.
        if (result == reloadItem)
            source->rescan (true);
        else if (result == removeItem && onRemoveRequested)
            onRemoveRequested (source);
        else if (result == rewriteItem && onRewriteRequested)
            onRewriteRequested (source);
    }

    // The callbacks above may have rebuilt the rows, so the loop must start only after them.
    for (auto* row : rows)
        row->repaint();
}

//==================================================================================================
juce::StringArray SourcesManager::collectTags() const
{
    juce::StringArray tags;
    std::unordered_set<juce::String> seen;

    // The set answers quickly whether a tag was seen, while the array keeps the order. Comparison
    // is exact: "Bass" and "bass" both stay.
    for (auto* source : sources)
        for (auto& tag : source->getAllTagsWithUserTags())
            if (seen.insert (tag).second)
                tags.add (tag);

    return tags;
}

juce::Array<ContentItem> SourcesManager::collectItemCopies() const
{
    juce::Array<ContentItem> items;

    for (auto* source : sources)
        items.addArray (source->getItemCopies());

    return items;
}

juce::Array<ContentItem*> SourcesManager::filterItems (const FilterDesign& filter, const juce::String& text,
                                                       bool onlyFavourites, bool onlyPinned) const
{
    juce::Array<ContentItem*> items;

    // No isActive check is made here: each listed source is asked in turn. The pointers lead to
    // items the sources own, so they must not be kept once a source is removed.
    for (auto* source : sources)
        items.addArray (source->filter (filter.groups, text, onlyFavourites, onlyPinned));

    return items;
}

void SourcesManager::renameTag (const juce::String& oldName, const juce::String& newName)
{
    // Inactive sources are renamed too, so the old name does not come back when one is switched
    // on.
    for (auto* source : sources)
        source->renameTag (oldName, newName);
}

//==================================================================================================
juce::ValueTree SourcesManager::saveState() const
{
    juce::ValueTree tree (stateType);
    juce::ValueTree states (sourcesType);
    juce::StringArray active;

    for (auto* source : sources)
    {
        states.appendChild (source->createStateXml(), nullptr);

        if (source->isActive())
            active.add (source->getName());
    }

    tree.appendChild (states, nullptr);
    // Active sources Factory and User are stored as "Factory;User", which loadState splits at the
    // semicolon.
    tree.setProperty (activeSourcesProperty, active.joinIntoString (";"), nullptr);
    return tree;
}

void SourcesManager::loadState (const juce::ValueTree& tree)
{
    if (! tree.hasType (stateType))
        return;

    juce::StringArray active;
    active.addTokens (tree.getProperty (activeSourcesProperty).toString(), ";", {});

    // A source whose exact name is not in the list is switched off, so an empty or absent property
    // switches off all of them.
    for (auto* source : sources)
        source->setActive (active.contains (source->getName(), false));

    // setActive does not touch the rows, so their toggles are brought into line here, without a
    // click being reported.
    for (auto* row : rows)
        row->setToggleState (row->getSource()->isActive(), juce::dontSendNotification);

    // A state from outside may repeat a source's element many times: the last one counts, as it
    // did when each was read in turn, but only it is read (each read restores the pinned set).
    std::unordered_map<juce::String, juce::ValueTree> lastElementOf;

    // Without a "Sources" child this loop runs zero times: the active flags above still apply, but
    // no source reads a state.
    for (const auto& child : tree.getChildWithName (sourcesType))
        if (child.hasType ("ContentSource"))
            lastElementOf[child.getProperty ("name").toString()] = child;

    for (auto* source : sources)
    {
        if (auto found = lastElementOf.find (source->getName()); found != lastElementOf.end())
        {
            source->loadStateXml (found->second);
            lastElementOf.erase (found);   // as before, only the first source of a name reads it
        }
    }
}
