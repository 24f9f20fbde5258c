#pragma once

#include "windows/AlertWindow.h"
#include "windows/FolderBrowser.h"

namespace Zunt
{
/** Picks a file to load or a file name to save under, inside the editor: a file browser (folder
    box, list, file-name field; see FolderBrowser) in the editor's dialog frame with "Cancel" and the
    action button ("Save" or "Open"). It is shown modally in the front window layer at the editor's
    GUI scale and in the current colour scheme, like the other dialogs; a plug-in window may open
    no desktop window of its own. The file-name field has the keys; Escape there cancels. Saving
    over a file that exists asks first, when warnAboutOverwriting is among the flags; with a single
    "*.ext" pattern a name typed without the extension, or with it in other letter case, is saved
    under exactly that extension (so the file asked about is the file written), and the field
    takes no more than such a file's name may hold (255 bytes). The caller reads getResult() in
    alertWindowClosed (button id 3 = chosen). Message thread only. */
class FileChooserWindow : public AlertWindow,
                          public AlertWindow::Caller
{
public:
    static constexpr int browserWidth = 560;
    static constexpr int browserHeight = 340;

    /** chooserFlags are juce::FileBrowserComponent's. initialFile names the folder to open in, or a
        file in it (its name is then proposed); a file that is neither opens the user's home folder. */
    FileChooserWindow (AlertWindow::Caller* caller, const juce::String& title, const juce::File& initialFile,
                       const juce::String& patterns, int chooserFlags);
    ~FileChooserWindow() override;

    /** Builds the window and shows it over parent (or the caller, when parent is null). */
    static std::unique_ptr<FileChooserWindow> show (AlertWindow::Caller* caller, const juce::String& title,
                                                    const juce::File& initialFile, const juce::String& patterns,
                                                    int chooserFlags, juce::Component* parent);

    /** The chosen file; meaningful once the window closed with okButton. */
    juce::File getResult() const { return result; }

    FolderBrowser& getBrowser() noexcept { return browser; }
    juce::TextButton* getActionButton() const noexcept { return actionButton; }
    /** The question asked before a file is saved over; null when none is open. */
    AlertWindow* getOverwriteQuestion() const noexcept { return overwriteQuestion.get(); }

    void getContentSize (int& width, int& height) override;
    void resized() override;
    void buttonClicked (juce::Button* button) override;
    void lookAndFeelChanged() override;
    void alertWindowClosed (AlertWindow* alert, int buttonId) override;

    /** The file-name field: typing goes into the name. */
    juce::Component* getKeyTarget() override;

private:
    void selectionChanged();

    void applyBrowserColours();
    void choose();

    static juce::File startingPlace (const juce::File& initialFile);

    juce::WildcardFileFilter filter;
    FolderBrowser browser;
    std::unique_ptr<juce::TextEditor::InputFilter> nameLimit;
    juce::TextButton* actionButton = nullptr;
    std::unique_ptr<AlertWindow> overwriteQuestion;
    const bool warnAboutOverwriting;
    const juce::String savedExtension; // ".kvccmap" for the pattern "*.kvccmap"; empty for several
    juce::File result, pendingFile;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FileChooserWindow)
};
} // namespace Zunt
