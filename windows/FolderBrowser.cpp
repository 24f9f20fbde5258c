/*
 * Ties a folder box, a list of rows and a file-name field to one open folder, root. Every change
 * of folder, whether from a row, the box, a path in the field or the way up, goes through setRoot,
 * which restarts the listing; the listing reports back through listingChanged as entries arrive.
 * Rows are mere indices into entries that get sorted at the end, so the wanted name is kept in
 * pendingSelection and looked up again, and the selection follows the name. The owner hears of
 * events through callbacks that may be left unset.
 */
#include "windows/FolderBrowser.h"

namespace Zunt
{
//==================================================================================================
/** The folder's entries as rows. The toolkit's row painter wants a directory display component
    (it reads the list's colours from it); this list is one, over a toolkit list that is never
    given a folder, so the toolkit reads nothing. */
namespace
{
// Stands before the display component among List's bases, so the toolkit list exists when that
// base takes a reference to it. The thread is declared first because the list is constructed with
// it; nothing here starts it.
struct UnusedToolkitList
{
    juce::TimeSliceThread thread { "unused" };
    juce::DirectoryContentsList list { nullptr, thread };
};
} // namespace

class FolderBrowser::List : private UnusedToolkitList,
                            public juce::ListBox,
                            public juce::DirectoryContentsDisplayComponent,
                            private juce::ListBoxModel
{
public:
    explicit List (FolderBrowser& owner)
        : juce::DirectoryContentsDisplayComponent (UnusedToolkitList::list), browser (owner)
    {
        setModel (this);
        setOutlineThickness (1);
        setRowHeight (20);
    }

    // The model is the last base and is destroyed before the ListBox part, so it is detached while
    // both still exist.
    ~List() override { setModel (nullptr); }

    int getNumRows() override { return (int) browser.listing.getEntries().size(); }

    void paintListBoxItem (int row, juce::Graphics& g, int width, int height, bool isSelected) override
    {
        const auto& entries = browser.listing.getEntries();
        // A list box may ask for rows beyond the last entry to be painted; those stay blank.
        if (! juce::isPositiveAndBelow (row, (int) entries.size()))
            return;

        const auto& entry = entries[(size_t) row];
        const auto size = entry.isFolder ? juce::String() : juce::File::descriptionOfSizeInBytes (entry.size);
        const auto time = entry.isFolder ? juce::String() : entry.modified.formatted ("%d %b '%y %H:%M");
        getLookAndFeel().drawFileBrowserRow (g, width, height, browser.root.getChildFile (entry.name), entry.name, nullptr,
                                             size, time, entry.isFolder, isSelected, row, *this);
    }

    // Runs for selections made in code too, and with -1 when the selection is emptied, which
    // selectEntry ignores.
    void selectedRowsChanged (int row) override { browser.selectEntry (row); }
    void listBoxItemDoubleClicked (int row, const juce::MouseEvent&) override { browser.openEntry (row); }
    void returnKeyPressed (int row) override { browser.openEntry (row); }

    bool keyPressed (const juce::KeyPress& key) override
    {
        // Without an onEscape callback the key goes on to the list box.
        if (key == juce::KeyPress::escapeKey && browser.onEscape)
        {
            browser.onEscape();
            return true;
        }
        return juce::ListBox::keyPressed (key);
    }

    // The toolkit's display interface, for its row painter only.
    int getNumSelectedFiles() const override { return getNumSelectedRows(); }
    juce::File getSelectedFile (int) const override
    {
        const auto row = getSelectedRow();
        const auto& entries = browser.listing.getEntries();
        return juce::isPositiveAndBelow (row, (int) entries.size()) ? browser.root.getChildFile (entries[(size_t) row].name)
                                                                    : juce::File();
    }
    void deselectAllFiles() override { deselectAllRows(); }
    void scrollToTop() override { getVerticalScrollBar().setCurrentRangeStart (0); }
    void setSelectedFile (const juce::File& file) override
    {
        // A file of another folder, or one not listed yet, gives -1 and empties the selection. For
        // a name still to be read, listingChanged makes the selection later.
        const auto row = file.getParentDirectory() == browser.root ? browser.listing.indexOf (file.getFileName()) : -1;
        if (row >= 0)
            selectRow (row);
        else
            deselectAllRows();
    }

private:
    FolderBrowser& browser;
};

//==================================================================================================
FolderBrowser::FolderBrowser (int browserFlags, const juce::File& initialFile, const juce::FileFilter* fileFilter)
    : flags (browserFlags), listing (fileFilter)
{
    // Made first, since lookAndFeelChanged lays the list out and setRoot scrolls it, both before
    // this constructor ends.
    list = std::make_unique<List> (*this);
    addAndMakeVisible (*list);

    addAndMakeVisible (folderBox);
    folderBox.setEditableText (true);
    folderBox.onChange = [this] { folderBoxChanged(); };

    addAndMakeVisible (fileNameField);
    fileNameField.setMultiLine (false);
    fileNameField.setSelectAllWhenFocused (true);
    // Names put in by selectEntry and setFileName are reported here too. They equal
    // pendingSelection, so they leave it standing.
    fileNameField.onTextChange = [this]
    {
        // A name the user types is theirs: the listing selects nothing over it any more.
        if (fileNameField.getText() != pendingSelection)
            pendingSelection.clear();
        if (onSelectionChanged)
            onSelectionChanged();
    };
    fileNameField.onReturnKey = [this] { fieldReturnPressed(); };
    // The field keeps the keys it is given: Escape closes the chooser from here too.
    fileNameField.onEscapeKey = [this]
    {
        if (onEscape)
            onEscape();
    };

    addAndMakeVisible (fileLabel);
    fileLabel.attachToComponent (&fileNameField, true);

    // Connected before setRoot, because listing.list calls it at once.
    listing.onChange = [this] { listingChanged(); };

    lookAndFeelChanged();

    const auto startsInFolder = initialFile.isDirectory();
    // For "/music/a.wav" this opens "/music" and proposes "a.wav". The folder goes first, as
    // setFileName resolves the name against root.
    setRoot (startsInFolder ? initialFile : initialFile.getParentDirectory());
    if (! startsInFolder)
        setFileName (initialFile.getFileName());
}

FolderBrowser::~FolderBrowser()
{
    // The list is declared after the listing and so destroyed before it; the callback that reaches
    // into the list goes first.
    listing.onChange = nullptr;
    fileLabel.attachToComponent (nullptr, false);
}

juce::ListBox& FolderBrowser::getList() noexcept
{
    return *list;
}

bool FolderBrowser::isSaveMode() const noexcept
{
    return (flags & juce::FileBrowserComponent::saveMode) != 0;
}

juce::String FolderBrowser::getActionVerb() const
{
    return isSaveMode() ? "Save" : "Open";
}

juce::File FolderBrowser::getSelectedFile() const
{
    const auto name = fileNameField.getText();
    // The empty name is caught because getChildFile would turn it into the folder itself. An
    // absolute path in the field stands on its own, whatever root is.
    return name.isEmpty() ? juce::File() : root.getChildFile (name);
}

bool FolderBrowser::currentFileIsValid() const
{
    const auto file = getSelectedFile();
    // In save mode the file need not exist yet; a folder is refused in both modes.
    return file != juce::File() && ! file.isDirectory() && (isSaveMode() || file.existsAsFile());
}

void FolderBrowser::setRoot (const juce::File& folder)
{
    // An empty File leaves the current folder open.
    if (folder == juce::File())
        return;

    const auto changed = folder != root;
    root = folder;

    // The folder box lists the places to start from, then every folder opened so far.
    const auto path = root.getFullPathName().isEmpty() ? juce::String (juce::File::getSeparatorString()) : root.getFullPathName();
    bool known = false;
    for (int i = 0; i < folderBox.getNumItems(); ++i)
        known = known || folderBox.getItemText (i) == path;
    // Item ids start at 1, as a combo box keeps 0 for no selection. No item is removed here, so
    // the count plus one is free: with three items the next gets 4.
    if (! known)
        folderBox.addItem (path, folderBox.getNumItems() + 1);
    // Set silently, or folderBoxChanged would call setRoot again.
    folderBox.setText (path, juce::dontSendNotification);

    // A top folder is its own parent, so there the way up is disabled.
    if (goUpButton != nullptr)
        goUpButton->setEnabled (root.getParentDirectory() != root && root.getParentDirectory().isDirectory());

    // Opening the same folder again rereads it but keeps the scroll position.
    if (changed)
        list->scrollToTop();
    listing.list (root);

    if (onSelectionChanged)
        onSelectionChanged();
}

void FolderBrowser::setFileName (const juce::String& name)
{
    fileNameField.setText (name, true);
    // Set after the text, so the text's change callback cannot clear it. It matters while the
    // entry has not been read yet.
    pendingSelection = name;
    list->setSelectedFile (root.getChildFile (name));
}

void FolderBrowser::selectEntry (int row)
{
    const auto& entries = listing.getEntries();
    if (! juce::isPositiveAndBelow (row, (int) entries.size()))
        return;

    // A folder is opened, not chosen: the name stays.
    const auto& entry = entries[(size_t) row];
    if (! entry.isFolder && (flags & juce::FileBrowserComponent::canSelectFiles) != 0)
    {
        // Remembered even though the row is already selected: if the folder is still being read,
        // sorting moves the entry to another row, and listingChanged finds it again by this name.
        pendingSelection = entry.name;
        fileNameField.setText (entry.name, true);
    }
}

void FolderBrowser::openEntry (int row)
{
    const auto& entries = listing.getEntries();
    if (! juce::isPositiveAndBelow (row, (int) entries.size()))
        return;

    // A copy, because setRoot empties the entries this row came from.
    const auto entry = entries[(size_t) row];
    if (entry.isFolder)
        setRoot (root.getChildFile (entry.name));
    else if (onFileChosen)
        onFileChosen (root.getChildFile (entry.name));
}

void FolderBrowser::fieldReturnPressed()
{
    const auto text = fileNameField.getText();

    // A path typed into the field opens its folder (and keeps the name at its end); the name of
    // a folder opens that folder.
    const auto target = root.getChildFile (text);

    // With "/music" open, "drums/kick.wav" opens "/music/drums" and leaves "kick.wav" in the
    // field, while "drums" opens that folder and empties the field. Neither chooses a file; that
    // takes another Return.
    if (text.containsChar (juce::File::getSeparatorChar()) || (text.isNotEmpty() && target.isDirectory()))
    {
        if (target.isDirectory())
        {
            setRoot (target);
            fileNameField.setText ({}, true);
        }
        else
        {
            setRoot (target.getParentDirectory());
            setFileName (target.getFileName());
        }
        return;
    }

    // Existence is not checked here, so a new file can be named when saving. An empty field does
    // nothing.
    if (onFileChosen && text.isNotEmpty())
        onFileChosen (getSelectedFile());
}

void FolderBrowser::folderBoxChanged()
{
    // Quotes around a pasted path are dropped. A relative text is resolved against the open
    // folder, so "drums" under "/music" means "/music/drums".
    const auto text = folderBox.getText().trim().unquoted();
    const juce::File typed (juce::File::isAbsolutePath (text) ? text : root.getChildFile (text).getFullPathName());

    if (typed.isDirectory())
        setRoot (typed);
    else
        folderBox.setText (root.getFullPathName(), juce::dontSendNotification);
}

void FolderBrowser::listingChanged()
{
    // Goes first, since the list box selects only rows it already counts.
    list->updateContent();

    // The name in the field is selected once the listing has it: while it lists, only the new
    // entries are looked through; once the whole is sorted, it is looked for once more.
    const auto& entries = listing.getEntries();
    const auto finished = ! listing.isListing();

    // With 512 entries searched and 1024 present, the next pass starts at 512. Fewer entries than
    // before mean a new reading, and the finished whole has a new order; both start again at 0.
    if (finished || entries.size() < searchedUpTo)
        searchedUpTo = 0;

    if (pendingSelection.isNotEmpty())
    {
        for (auto i = searchedUpTo; i < entries.size(); ++i)
            if (entries[i].name == pendingSelection)
            {
                // Selected without scrolling, so arriving batches do not move the view; the scroll
                // comes once the final row is known.
                list->selectRow ((int) i, true, true);
                if (finished)
                    list->scrollToEnsureRowIsOnscreen ((int) i);
                break;
            }

        // Found or not, the name is dropped now, as no more entries will come.
        if (finished)
            pendingSelection.clear();
    }

    searchedUpTo = entries.size();
    // Sorting can change what the rows show while their number stays the same.
    list->repaint();
}

void FolderBrowser::resized()
{
    // As the look-and-feel lays out the toolkit's browser: the folder row, the list, the field.
    constexpr int rowHeight = 22, gap = 4, fileLabelWidth = 40, upWidth = 50;
    const auto w = getWidth();
    folderBox.setBounds (0, 0, juce::jmax (0, w - upWidth - 6), rowHeight);
    if (goUpButton != nullptr)
        goUpButton->setBounds (w - upWidth, 0, upWidth, rowHeight);
    list->setBounds (0, rowHeight + gap, w, juce::jmax (0, getHeight() - 2 * (rowHeight + gap)));
    fileNameField.setBounds (fileLabelWidth, juce::jmax (0, getHeight() - rowHeight), juce::jmax (0, w - fileLabelWidth), rowHeight);
}

void FolderBrowser::lookAndFeelChanged()
{
    // The way up is the look-and-feel's button, made anew when the looks change.
    goUpButton.reset (getLookAndFeel().createFileBrowserGoUpButton());
    if (goUpButton != nullptr)
    {
        addAndMakeVisible (*goUpButton);
        goUpButton->setWantsKeyboardFocus (false);
        goUpButton->onClick = [this] { setRoot (root.getParentDirectory()); };
        // Worked out here as well as in setRoot, since a new look replaces the button without a
        // change of folder. During construction root is still empty and the button starts
        // disabled.
        goUpButton->setEnabled (root != juce::File() && root.getParentDirectory() != root);
        goUpButton->setTooltip ("Go up to parent directory");
    }

    applyColours();
    // The new button has no bounds until this runs.
    resized();
}

// Copies the browser's colours onto the child components, which look up their own ids, so it must
// run again after each change of looks.
void FolderBrowser::applyColours()
{
    using Ids = juce::FileBrowserComponent;
    folderBox.setColour (juce::ComboBox::backgroundColourId, findColour (Ids::currentPathBoxBackgroundColourId));
    folderBox.setColour (juce::ComboBox::textColourId, findColour (Ids::currentPathBoxTextColourId));
    folderBox.setColour (juce::ComboBox::arrowColourId, findColour (Ids::currentPathBoxArrowColourId));
    fileNameField.setColour (juce::TextEditor::backgroundColourId, findColour (Ids::filenameBoxBackgroundColourId));
    // A text editor stores colour with its text, so setting the colour id alone would leave a name
    // already shown in the old colour.
    fileNameField.applyColourToAllText (findColour (Ids::filenameBoxTextColourId));
    fileLabel.setColour (juce::Label::textColourId, findColour (Ids::filenameBoxTextColourId));
}
} // namespace Zunt
