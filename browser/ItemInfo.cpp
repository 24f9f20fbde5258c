#include "browser/ItemInfo.h"

#include "browser/BrowserIcons.h"
#include "browser/FilterDesign.h"
#include "core/content/ContentSource.h"
#include "core/content/TagHelpers.h"
#include "skin/SvgIcons.h"

#include <string>
#include <unordered_map>
#include <unordered_set>

namespace
{
    // Black drawings, recoloured by the buttons that show them.
    const char* const crossSvg =
        R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 320 512">)"
        R"(<path fill="#000000" d="M61 115 L160 214 L259 115 L301 157 L202 256 L301 355 L259 397 L160 298 L61 397 L19 355 L118 256 L19 157 Z"/></svg>)";

    const char* const pencilSvg =
        R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 512 512">)"
        R"(<path fill="#000000" d="M48 464 L80 352 L336 96 L416 176 L160 432 Z"/>)"
        R"(<path fill="#000000" d="M360 72 L400 32 C412 20 428 20 440 32 L480 72 C492 84 492 100 480 112 L440 152 Z"/></svg>)";

    const char* const checkSvg =
        R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 512 512">)"
        R"(<path fill="#000000" d="M32 272 L96 208 L192 304 L416 80 L480 144 L192 432 Z"/></svg>)";

    const char* const binSvg =
        R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 448 512">)"
        R"(<path fill="#000000" d="M160 24 L288 24 L300 64 L416 64 L416 112 L32 112 L32 64 L148 64 Z"/>)"
        R"(<path fill="#000000" fill-rule="evenodd" d="M64 144 L384 144 L360 480 L88 480 Z )"
        R"(M148 200 L148 424 L180 424 L180 200 Z M208 200 L208 424 L240 424 L240 200 Z M268 200 L268 424 L300 424 L300 200 Z"/></svg>)";

    std::unique_ptr<juce::Drawable> svgIcon (const char* svg)
    {
        auto drawing = createDrawableFromSvgText (svg);
        jassert (drawing != nullptr);
        return drawing != nullptr ? std::move (drawing) : std::make_unique<juce::DrawablePath>();
    }

    /** An item's key as its source compares names: the source and the name ignoring case. */
    std::string keyOf (const ContentItem& item)
    {
        return juce::String::toHexString ((juce::pointer_sized_int) item.source).toStdString() + "/"
               + item.name.toUpperCase().toStdString();
    }

    /** For each selected item in order, the index of the first listed item with its key; selected
        items without one are skipped. One pass over each list, so selecting all of a large folder
        costs no more than showing it. */
    template <typename ItemAt>
    juce::Array<int> indicesOfSelected (const juce::Array<ContentItem>& selected, int numListed, ItemAt itemAt)
    {
        std::unordered_map<std::string, int> firstIndex;

        for (int i = 0; i < numListed; ++i)
            if (const ContentItem* item = itemAt (i))
                firstIndex.emplace (keyOf (*item), i);

        juce::Array<int> indices;

        for (auto& item : selected)
            if (auto found = firstIndex.find (keyOf (item)); found != firstIndex.end())
                indices.add (found->second);

        return indices;
    }

    /** The text as a field shows it in view mode: whole up to maxLength characters, the length a
        user may write there; a longer text (only a file from elsewhere has one) shows its first
        maxLength characters and an ellipsis. The toolkit lays out a word wider than the field
        again for each of its lines, so a megabyte without a space took minutes to show. */
    juce::String textToShow (const juce::String& text, int maxLength)
    {
        return text.length() <= maxLength ? text : text.substring (0, maxLength) + juce::String::charToString (0x2026);
    }

    constexpr int maxTitleLines = 3;
    constexpr int headerHeight = 20;
    constexpr int buttonSize = 22;
    constexpr int rowGap = 5;
    constexpr int authorHeight = 20;
    constexpr int descriptionHeight = 100;
    constexpr int addGroupId = 1;
}

//==================================================================================================
ItemInfo::Header::ButtonOK::ButtonOK()
    : IconButton (*svgIcon (checkSvg)),
      mark (svgIcon (checkSvg))
{
    lookAndFeelChanged();
}

ItemInfo::Header::ButtonOK::~ButtonOK() = default;

void ItemInfo::Header::ButtonOK::lookAndFeelChanged()
{
    IconButton::lookAndFeelChanged();

    // A light mark on the confirm colour, unlike the other icon buttons (accent on the face).
    juce::SharedResourcePointer<GlobalGuiTheme> scheme;
    const auto face = scheme->getColour (themeButtonFace);

    if (mark != nullptr)
    {
        const auto light = BrowserIcons::recoloured (*mark, juce::Colours::black, face);
        setImages (light.get(), nullptr, nullptr, nullptr, light.get());
    }

    setColour (juce::TextButton::textColourOffId, face);
    setColour (juce::DrawableButton::backgroundColourId, scheme->getColour (themeConfirm));
    setColour (juce::DrawableButton::backgroundOnColourId, scheme->getColour (themeHighlight));
}

//==================================================================================================
ItemInfo::Header::Header (const juce::String& titleText, bool withEditButton)
    : PaneBlockHeader (titleText),
      cancelButton (*svgIcon (crossSvg)),
      editButton (*svgIcon (pencilSvg))
{
    for (auto* button : { (juce::Button*) &okButton, (juce::Button*) &cancelButton, (juce::Button*) &editButton })
    {
        // Pressing these leaves the keyboard focus where it is: in the edited text, where the
        // caret and the selection stay for the user's next key.
        button->setMouseClickGrabsKeyboardFocus (false);
        addChildComponent (button);
    }

    editButton.setVisible (withEditButton);

    extraItems.add (juce::GridItem (cancelButton));
    extraItems.add (juce::GridItem());
    extraItems.add (juce::GridItem (okButton));

    editButton.onClick = [this]
    {
        editButton.setVisible (false);
        okButton.setVisible (true);
        cancelButton.setVisible (true);
        setEditing (true);

        if (onEditClicked)
            onEditClicked();
    };

    cancelButton.onClick = [this] { finishEdit (onCancelClicked); };
    okButton.onClick = [this] { finishEdit (onOkClicked); };

    lookAndFeelChanged();
}

ItemInfo::Header::~Header() = default;

void ItemInfo::Header::finishEdit (const std::function<void()>& callback)
{
    // Return and Escape post their clicks; one that arrives after the edit already ended must not
    // show the pencil again (it may be hidden for a read-only selection).
    if (! editing)
        return;

    editButton.setVisible (true);
    okButton.setVisible (false);
    cancelButton.setVisible (false);
    setEditing (false);

    if (callback)
        callback();
}

void ItemInfo::Header::setEditing (bool isNowEditing)
{
    editing = isNowEditing;
    arrowButton.setEnabled (! isNowEditing);
    title.setClickable (isNowEditing);
    title.repaint();
}

void ItemInfo::Header::resized()
{
    const auto h = getHeight();

    for (auto* button : { (juce::Component*) &okButton, (juce::Component*) &cancelButton })
        button->setSize (h, h);

    extraColumns = { juce::Grid::TrackInfo (juce::Grid::Px (cancelButton.getWidth())),
                     juce::Grid::TrackInfo (juce::Grid::Px (5)),
                     juce::Grid::TrackInfo (juce::Grid::Px (okButton.getWidth())) };
    PaneBlockHeader::resized();
    editButton.setBounds (okButton.getBounds());
}

//==================================================================================================
ItemInfo::ItemInfo()
    : deleteButton (*svgIcon (binSvg))
{
    title.setBorderSize ({ 0, 0, 0, 5 });
    title.setTopLeftPosition (0, 1);
    title.setFont (juce::Font (22.0f * 0.8f, juce::Font::plain));
    title.setJustificationType (juce::Justification::topLeft);
    // A name of 255 bytes would push the sections out of view: it shows in a few lines, elided,
    // and whole in the title's tooltip.
    title.setMaximumLines (maxTitleLines);
    addAndMakeVisible (title);

    moreLabel.setBorderSize ({ 0, 0, 0, 0 });
    moreLabel.setEnabled (false);
    addChildComponent (moreLabel);

    separator.setMargins ({ 5, 0, 5, 5 });
    addAndMakeVisible (separator);

    selection.onChanged = [this]
    {
        updateData();
        viewport.setViewPosition (0, 0);
    };

    tagsHeader.onEditClicked = [this] { startEdit (tagsHeader, tagsMode); };
    tagsHeader.onCancelClicked = [this]
    {
        updateTagStates();
        setEditMode (viewMode);
    };
    tagsHeader.onOkClicked = [this] { commitTags(); };
    tagsHeader.onExpandChanged = [this] (bool expanded)
    {
        tagEditor.setVisible (expanded);
        resized();
    };
    tagsHeader.onTitleClicked = [this] { showTagsTitleMenu(); };

    wireTextSection (authorHeader, authorEditor, authorEdit, authorMode, maxAuthorLength,
                     [] (const ContentItem& item) { return item.author; },
                     [] (ContentItem& item, const juce::String& text) { return item.setAuthor (text); });
    wireTextSection (descriptionHeader, descriptionEditor, descriptionEdit, descriptionMode, maxDescriptionLength,
                     [] (const ContentItem& item) { return item.getDescription(); },
                     [] (ContentItem& item, const juce::String& text) { return item.setDescription (text); });

    authorEditor.setName ("AuthorTextEditor");
    authorEditor.setMultiLine (false);
    descriptionEditor.setName ("DescTextEditor");
    descriptionEditor.setMultiLine (true, true);
    descriptionEditor.setReturnKeyStartsNewLine (true);
    descriptionEditor.setScrollbarsShown (true);

    addChildComponent (deleteButton);
    tagEditor.setProtectedDesign (defaultDesign);

    content.addChildComponent (extraHeader);
    for (auto* child : std::initializer_list<juce::Component*> { &tagsHeader, &tagEditor, &authorHeader, &authorEditor,
                                                                 &descriptionHeader, &descriptionEditor })
        content.addAndMakeVisible (child);

    viewport.setWantsKeyboardFocus (false);
    viewport.setViewedComponent (&content, false);
    addAndMakeVisible (viewport);

    lookAndFeelChanged();
    updateData();
    updateEditMode();
}

ItemInfo::~ItemInfo()
{
    extraComponent.reset();
}

//==================================================================================================
void ItemInfo::setSelection (const ContentItem* current, const juce::Array<ContentItem*>& items)
{
    juce::Array<ContentItem> copies;

    for (auto* item : items)
        if (item != nullptr)
            copies.add (*item);

    setSelection (current != nullptr ? *current : ContentItem(), copies);
}

void ItemInfo::setSelection (const ContentItem& current, const juce::Array<ContentItem>& items)
{
    // An author or description edit stays open while the focus is elsewhere, and a preset loaded
    // meanwhile (the editor's arrows, a program change) selects its item: the edit goes on with
    // the items it began on, and the pane shows the new selection once the edit has ended. A
    // rebuild keeping or dropping edited items changes them at once.
    if (editMode == authorMode || editMode == descriptionMode)
    {
        if (! allSelected (items))
        {
            pendingSelection = std::make_unique<Selection>();
            pendingSelection->current = current;
            pendingSelection->items = items;
            return;
        }
    }
    else
    {
        pendingSelection.reset();
    }

    selection.current = current;
    selection.items = items;

    if (selection.onChanged)
        selection.onChanged();
}

bool ItemInfo::allSelected (const juce::Array<ContentItem>& items) const
{
    std::unordered_set<std::string> selected;

    for (auto& item : selection.items)
        selected.insert (keyOf (item));

    for (auto& item : items)
        if (selected.count (keyOf (item)) == 0)
            return false;

    return true;
}

void ItemInfo::showPendingSelection()
{
    if (auto pending = std::move (pendingSelection))
        setSelection (pending->current, pending->items);
}

juce::Array<ContentItem*> ItemInfo::selectedItemsIn (const juce::Array<ContentItem*>& list) const
{
    juce::Array<ContentItem*> matches;

    for (auto index : indicesOfSelected (selection.items, list.size(), [&list] (int i) { return list[i]; }))
        matches.add (list[index]);

    return matches;
}

void ItemInfo::refreshSelection (const juce::Array<ContentItem*>& list)
{
    juce::Array<ContentItem> copies;

    for (auto* item : list)
        if (item != nullptr)
            copies.add (*item);

    refreshSelection (copies);
}

void ItemInfo::refreshSelection (const juce::Array<ContentItem>& list)
{
    juce::Array<ContentItem> matches;

    for (auto index : indicesOfSelected (selection.items, list.size(), [&list] (int i) { return &list.getReference (i); }))
        matches.add (list.getReference (index));

    const ContentItem* newCurrent = nullptr;

    if (selection.current.source != nullptr)
        for (auto& item : matches)
            if (item == selection.current)
            {
                newCurrent = &item;
                break;
            }

    if (newCurrent == nullptr && ! matches.isEmpty())
        newCurrent = &matches.getReference (0);

    setSelection (newCurrent != nullptr ? *newCurrent : ContentItem(), matches);
}

void ItemInfo::renameItem (ContentSource* source, const juce::String& oldName, const juce::String& newName)
{
    if (selection.current.source == nullptr)
        return;

    bool changed = false;
    auto rename = [&] (ContentItem& item)
    {
        if (item.matches (source, oldName) && item.name != newName)
        {
            item.name = newName;
            item.path = source->getName() + "/" + newName;
            changed = true;
        }
    };

    rename (selection.current);

    for (auto& item : selection.items)
        rename (item);

    if (changed && selection.onChanged)
        selection.onChanged();
}

void ItemInfo::setDefaultFilterDesign (const FilterDesign& newDesign)
{
    if (designsEqual (defaultDesign, newDesign))
        return;

    defaultDesign = newDesign;
    tagEditor.setProtectedDesign (defaultDesign);
    updateData();
}

void ItemInfo::setFilterDesign (const FilterDesign& newDesign)
{
    if (designsEqual (design, newDesign))
        return;

    design = newDesign;
    updateTagEditorDesign();
}

void ItemInfo::showFilterDesignAgain()
{
    updateTagEditorDesign();
}

//==================================================================================================
void ItemInfo::updateTagStates()
{
    anyReadOnly = false;
    allTagging = true;
    const bool hasCurrent = selection.current.source != nullptr;
    commonTags = hasCurrent ? selection.current.tags : juce::StringArray();
    itemTags.clear();
    juce::StringArray allTags;
    // Hashed, as a package's tags may number 100,000 and this runs on every selection change.
    std::unordered_set<juce::String> seenTags;

    for (auto& item : selection.items)
    {
        anyReadOnly = anyReadOnly || item.isReadOnly();
        allTagging = allTagging && item.usesTagging();
        intersectTags (commonTags, item.tags);
        appendUnseenTags (allTags, seenTags, item.tags);
        itemTags.add (item.tags);
    }

    partialTags = subtractTags (allTags, commonTags);
    lockedTags.clear();

    if (anyReadOnly)
    {
        lockedTags = designTags (defaultDesign);
        std::unordered_set<juce::String> locked (lockedTags.begin(), lockedTags.end());
        std::unordered_set<ContentSource*> sourcesDone;

        // A package keeps its own tags out of its tagging file, so a package tag given to one of
        // its items would be gone at the next load; such tags are locked as the design's are.
        // Each source's tags are taken once, however many of its items are selected.
        for (auto& item : selection.items)
            if (item.isReadOnly() && item.source != nullptr && sourcesDone.insert (item.source).second)
                appendUnseenTags (lockedTags, locked, item.source->getAllTags());
    }

    updateTagEditorDesign();
    tagEditor.setTagStates (editMode == tagsMode, editMode == tagsMode, commonTags, partialTags, lockedTags);
}

void ItemInfo::updateTagEditorDesign()
{
    auto shown = design;

    if (editMode != tagsMode)
    {
        auto selected = commonTags;
        selected.addArray (partialTags);
        restrictToTags (shown, selected, true);
    }

    tagEditor.setDesign (shown);
    resized();
}

void ItemInfo::updateData()
{
    updateTagStates();

    const bool hasCurrent = selection.current.source != nullptr;

    if (extraComponent != nullptr)
        content.removeChildComponent (extraComponent.get());

    extraComponent.reset();

    if (hasCurrent && createExtraComponent)
        extraComponent = createExtraComponent (selection.current);

    if (extraComponent != nullptr)
    {
        content.addAndMakeVisible (*extraComponent);
        extraHeader.onExpandChanged = [this] (bool expanded)
        {
            if (extraComponent != nullptr)
                extraComponent->setVisible (expanded);

            resized();
        };
        extraComponent->setVisible (extraHeader.getArrowButton().getToggleState());
        extraHeader.getTitle().setText (extraComponent->getName(), juce::dontSendNotification);
    }

    extraHeader.setVisible (extraComponent != nullptr);
    title.setVisible (hasCurrent);
    separator.setVisible (hasCurrent);
    viewport.setVisible (hasCurrent);
    moreLabel.setVisible (selection.items.size() >= 2);

    auto showEditButton = [] (Header& header, bool allowed)
    {
        if (! header.isEditing())
            header.getEditButton().setVisible (allowed);
    };

    showEditButton (tagsHeader, allTagging);
    showEditButton (authorHeader, ! anyReadOnly);
    showEditButton (descriptionHeader, ! anyReadOnly);
    updateDeleteButton();

    if (hasCurrent)
    {
        title.setText (selection.current.name, juce::dontSendNotification);
        moreLabel.setText ("+ " + juce::String (selection.items.size() - 1) + " more", juce::dontSendNotification);
        // A field being edited keeps what the user typed there (a rebuild of the browser may come
        // in the middle of an edit); the others show the stored text.
        auto show = [] (Header& header, ItemTextField& editor, const juce::String& text, int maxLength)
        {
            if (header.isEditing())
                return;

            // In view the text's own ellipsis shows that more follows.
            editor.setUnseenRest ({});
            editor.setText (textToShow (text, maxLength), false);
            editor.setCaretPosition (0);
        };

        show (authorHeader, authorEditor, selection.current.author, maxAuthorLength);
        show (descriptionHeader, descriptionEditor, selection.current.getDescription(), maxDescriptionLength);
    }

    resized();
}

void ItemInfo::updateDeleteButton()
{
    deleteButton.setVisible (selection.current.source != nullptr && ! anyReadOnly && editMode == viewMode);
}

//==================================================================================================
void ItemInfo::setEditMode (int mode)
{
    if (mode == editMode)
        return;

    editMode = mode;
    updateEditMode();

    if (onEditModeChanged)
        onEditModeChanged();
}

void ItemInfo::updateEditMode()
{
    const auto m = editMode;

    tagsHeader.setEnabled (m == viewMode || m == tagsMode);
    authorHeader.setEnabled (m == viewMode || m == authorMode);
    authorEditor.setEnabled (m == viewMode || m == authorMode);
    descriptionHeader.setEnabled (m == viewMode || m == descriptionMode);
    descriptionEditor.setEnabled (m == viewMode || m == descriptionMode);
    extraHeader.setEnabled (m == viewMode);

    tagEditor.setEditable (m == tagsMode);
    authorEditor.setReadOnlyStyle (m != authorMode);
    descriptionEditor.setReadOnlyStyle (m != descriptionMode);

    updateTagEditorDesign();
    tagEditor.setTagStates (m == tagsMode, m == tagsMode, commonTags, partialTags, lockedTags);
    updateDeleteButton();
    resized();

    if (m == tagsMode)
        scrollSectionIntoView (tagsHeader, tagEditor);
    else if (m == authorMode)
        scrollSectionIntoView (authorHeader, authorEditor);
    else if (m == descriptionMode)
        scrollSectionIntoView (descriptionHeader, descriptionEditor);
}

void ItemInfo::scrollSectionIntoView (juce::Component& header, juce::Component& editor)
{
    auto area = header.getBounds();

    if (editor.isVisible())
        area = area.getUnion (editor.getBounds());

    const auto top = viewport.getViewPositionY();
    const auto height = viewport.getViewHeight();

    if (area.getHeight() > height || area.getY() < top)
        viewport.setViewPosition (0, area.getY());
    else if (area.getBottom() > top + height)
        viewport.setViewPosition (0, area.getBottom() - height);
}

void ItemInfo::startEdit (Header& header, int mode)
{
    header.getArrowButton().setToggleState (true, juce::sendNotification);
    setEditMode (mode);
}

void ItemInfo::cancelEdit()
{
    if (editMode == tagsMode)
        tagsHeader.getCancelButton().triggerClick();
    else if (editMode == authorMode)
        authorHeader.getCancelButton().triggerClick();
    else if (editMode == descriptionMode)
        descriptionHeader.getCancelButton().triggerClick();
}

juce::TextEditor* ItemInfo::getEditedTextEditor()
{
    if (editMode == authorMode)
        return &authorEditor;

    if (editMode == descriptionMode)
        return &descriptionEditor;

    return nullptr;
}

//==================================================================================================
void ItemInfo::writeToSelection (const std::function<bool (ContentItem&, int)>& write)
{
    juce::Array<ContentItem> notChanged;

    for (int i = 0; i < selection.items.size(); ++i)
    {
        auto& selected = selection.items.getReference (i);

        // The key is looked up again: the source's list may have been rebuilt since the selection.
        // The list lock is held while the found item is written, as the browser's worker may be
        // removing items of the same source meanwhile.
        if (selected.source == nullptr)
            continue;

        const juce::ScopedLock lock (selected.source->getLock());

        if (auto* found = selected.source->findItem (selected.name))
            if (! write (*found, i))
                notChanged.add (*found);
    }

    // The browser's rebuild brings fresh copies later; taking them now shows the result at once.
    auto refresh = [] (ContentItem& copy)
    {
        if (copy.source != nullptr)
            if (auto fresh = copy.source->getItemCopy (copy.name))
                copy = *fresh;
    };

    refresh (selection.current);

    for (auto& item : selection.items)
        refresh (item);

    if (! notChanged.isEmpty() && onWriteFailed)
        onWriteFailed (notChanged);
}

void ItemInfo::commitTags()
{
    const auto on = tagEditor.getTagsInState (1);
    const auto add = subtractTags (on, lockedTags);
    auto keep = tagEditor.getTagsInState (0);
    const std::unordered_set<juce::String> locked (lockedTags.begin(), lockedTags.end());

    for (auto& tag : on)
        if (locked.count (tag) > 0)
            keep.add (tag);

    // A tag the editor did not show (the design has not caught up with the items yet) was never
    // offered for switching off, so it stays where it is.
    const auto shownTags = designTags (tagEditor.getDesign());
    const std::unordered_set<juce::String> kept (keep.begin(), keep.end()), shown (shownTags.begin(), shownTags.end());

    writeToSelection ([&] (ContentItem& found, int index)
    {
        juce::StringArray after;
        std::unordered_set<juce::String> present;

        for (auto& tag : itemTags.getReference (index))
            if ((kept.count (tag) > 0 || shown.count (tag) == 0) && present.insert (tag).second)
                after.add (tag);

        appendUnseenTags (after, present, add);
        return found.setTags (after);
    });

    setEditMode (viewMode);
    updateData();
}

void ItemInfo::wireTextSection (Header& header, ItemTextField& editor, TextEdit& edit, int mode, int maxLength,
                                std::function<juce::String (const ContentItem&)> read,
                                std::function<bool (ContentItem&, const juce::String&)> write)
{
    header.onEditClicked = [this, &header, &editor, &edit, mode, read]
    {
        startEdit (header, mode);

        // The field takes the text's first maxLength characters; a longer text keeps its rest
        // in the field unseen, so the field never lays out more than a user may write there.
        edit.before = read (selection.current);
        editor.beginEdit (edit.before);
    };
    header.onCancelClicked = [this]
    {
        updateData();
        setEditMode (viewMode);
        showPendingSelection();
    };
    header.onOkClicked = [this, &editor, &edit, write] { commitText (editor, edit, write); };
    header.onExpandChanged = [this, &editor] (bool expanded)
    {
        editor.setVisible (expanded);
        resized();
    };

    editor.setFontHeight (17.0f * 0.8f);
    editor.setLengthLimit (maxLength);
    // Losing the focus (to another window, or to a knob) leaves the edit open with what was typed;
    // only the check mark, Return, the cross, Escape or the browser closing end it.
    editor.onReturnKey = [&header] { header.getOkButton().triggerClick(); };
    editor.onEscapeKey = [&header] { header.getCancelButton().triggerClick(); };
}

void ItemInfo::commitText (const ItemTextField& editor, const TextEdit& edit,
                           const std::function<bool (ContentItem&, const juce::String&)>& write)
{
    // Blanks at the ends are no change: the texts before and after are compared trimmed, so a
    // padded text confirmed as it was, or given other blanks at its ends, is not written (and not
    // trimmed in its file). A changed text is written trimmed.
    const auto text = editor.getWholeText().trim();

    if (text != edit.before.trim())
        writeToSelection ([&] (ContentItem& found, int) { return write (found, text); });

    setEditMode (viewMode);
    updateData();
    showPendingSelection();
}

//==================================================================================================
juce::PopupMenu ItemInfo::buildTagsTitleMenu() const
{
    juce::PopupMenu menu;
    menu.setLookAndFeel (&getLookAndFeel());
    menu.addItem (addGroupId, "Add group");
    return menu;
}

void ItemInfo::tagsTitleMenuChosen (int result)
{
    if (result == addGroupId)
        tagEditor.showNewGroupDialog();
}

void ItemInfo::showTagsTitleMenu()
{
    if (editMode != tagsMode)
        return;

    juce::Component::SafePointer<ItemInfo> safeThis (this);
    buildTagsTitleMenu().showMenuAsync (juce::PopupMenu::Options().withTargetComponent (&tagsHeader),
                                        [safeThis] (int result)
                                        {
                                            if (safeThis != nullptr)
                                                safeThis->tagsTitleMenuChosen (result);
                                        });
}

//==================================================================================================
void ItemInfo::lookAndFeelChanged()
{
    title.setColour (juce::Label::textColourId, theme->getColour (themeText));

    for (auto* editor : { &authorEditor, &descriptionEditor })
        editor->setColour (juce::TextEditor::outlineColourId, theme->getColour (themeSeparator));
}

void ItemInfo::resized()
{
    const auto bounds = getLocalBounds();
    const auto x = bounds.getX(), y = bounds.getY(), w = bounds.getWidth(), h = bounds.getHeight();

    title.updateHeight (juce::jmax (1, w - buttonSize));
    title.setTopLeftPosition (0, 1);
    deleteButton.setBounds (x + w - buttonSize, y, buttonSize, buttonSize);
    moreLabel.setBounds (x, title.getBottom(), w, 15);

    const auto lineTop = (moreLabel.isVisible() ? moreLabel.getBottom() : title.getBottom()) + 5;
    separator.setBounds (x, lineTop, w, separator.getPreferredHeight());

    const auto viewportTop = separator.getBottom() + 5;
    viewport.setBounds (x, viewportTop, w, juce::jmax (0, bounds.getBottom() - viewportTop));

    const auto contentWidth = juce::jmax (0, viewport.getWidth() - viewport.getScrollBarThickness());
    tagEditor.setWidth (contentWidth);

    juce::Grid grid;
    grid.templateColumns = { juce::Grid::TrackInfo (juce::Grid::Fr (1)) };
    grid.rowGap = juce::Grid::Px (rowGap);

    auto addRow = [&grid] (juce::Component& component, int height)
    {
        grid.templateRows.add (juce::Grid::TrackInfo (juce::Grid::Px (height)));
        grid.items.add (juce::GridItem (component));
    };

    if (extraComponent != nullptr)
    {
        addRow (extraHeader, headerHeight);

        if (extraComponent->isVisible())
            addRow (*extraComponent, extraComponent->getHeight());
    }

    addRow (tagsHeader, headerHeight);

    if (tagEditor.isVisible())
        addRow (tagEditor, tagEditor.getHeight());

    addRow (authorHeader, headerHeight);

    if (authorEditor.isVisible())
        addRow (authorEditor, authorHeight);

    addRow (descriptionHeader, headerHeight);

    if (descriptionEditor.isVisible())
        addRow (descriptionEditor, descriptionHeight);

    grid.performLayout ({ x, y, contentWidth, h });

    juce::Rectangle<int> used;

    for (auto* child : content.getChildren())
        if (child->isVisible())
            used = used.getUnion (child->getBounds());

    content.setSize (used.getWidth(), used.getHeight());
}
