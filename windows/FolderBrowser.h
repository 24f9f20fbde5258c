#pragma once

#include "windows/FolderListing.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace Zunt
{
/** The file chooser's browser: the folder box with the way up, the folder's list and the
    file-name field, laid out and painted by the look-and-feel as the toolkit's file browser is.
    Its list is our own (FolderListing), read in batches on a thread, so a folder of thousands of
    entries costs about linearly and the editor answers meanwhile.

    A click on a file puts its name into the field; a double click (or Return in the list) on a
    folder opens it, on a file chooses it; Return in the field chooses the file named there (a
    path typed there opens its folder). Message thread only. */
class FolderBrowser : public juce::Component
{
public:
    /** flags are juce::FileBrowserComponent's (saveMode or openMode, canSelectFiles); filter
        (may be null) picks the files shown and must outlive the browser. initialFile is the folder
        to open, or a file in it whose name the field then proposes. */
    FolderBrowser (int flags, const juce::File& initialFile, const juce::FileFilter* filter);
    ~FolderBrowser() override;

    const juce::File& getRoot() const noexcept { return root; }
    /** Opens folder and starts reading it. */
    void setRoot (const juce::File& folder);
    /** Puts name into the file-name field and selects it in the list when it is there. */
    void setFileName (const juce::String& name);

    bool isSaveMode() const noexcept;
    /** "Save" or "Open". */
    juce::String getActionVerb() const;
    /** The file the field names, in the open folder. */
    juce::File getSelectedFile() const;
    /** Whether getSelectedFile may be chosen: not a folder, and in open mode an existing file. */
    bool currentFileIsValid() const;

    juce::TextEditor& getFileNameField() noexcept { return fileNameField; }
    juce::ComboBox& getFolderBox() noexcept { return folderBox; }
    juce::ListBox& getList() noexcept;
    FolderListing& getListing() noexcept { return listing; }

    /** The field's text or the folder changed. */
    std::function<void()> onSelectionChanged;
    /** A file was double-clicked, or Return pressed on it. */
    std::function<void (const juce::File&)> onFileChosen;
    /** Escape was pressed in the field or the list. */
    std::function<void()> onEscape;

    void resized() override;
    void lookAndFeelChanged() override;

private:
    class List;

    void openEntry (int row);
    void selectEntry (int row);
    void fieldReturnPressed();
    void folderBoxChanged();
    void listingChanged();
    void applyColours();

    const int flags;
    juce::File root;
    FolderListing listing;
    juce::ComboBox folderBox;
    std::unique_ptr<juce::Button> goUpButton;
    std::unique_ptr<List> list;
    juce::TextEditor fileNameField;
    juce::Label fileLabel { {}, "file:" };
    juce::String pendingSelection; // the field's name, selected once the listing has it
    size_t searchedUpTo = 0;       // the entries looked through for it so far

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FolderBrowser)
};
} // namespace Zunt
