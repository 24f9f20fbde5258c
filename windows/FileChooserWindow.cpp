#include "windows/FileChooserWindow.h"

#include "windows/CharactersInputFilter.h"

namespace Zunt
{
FileChooserWindow::FileChooserWindow (AlertWindow::Caller* alertCaller, const juce::String& title, const juce::File& initialFile,
                                      const juce::String& patterns, int chooserFlags)
    : AlertWindow (alertCaller, title, {}),
      filter ((chooserFlags & juce::FileBrowserComponent::canSelectFiles) != 0 ? patterns : juce::String(), "*", {}),
      browser (chooserFlags, startingPlace (initialFile), &filter),
      warnAboutOverwriting ((chooserFlags & juce::FileBrowserComponent::warnAboutOverwriting) != 0),
      savedExtension (patterns.startsWith ("*.") && ! patterns.containsAnyOf (";, ") ? patterns.substring (1) : juce::String())
{
    getMessageLabel().setVisible (false);

    addButton (cancelButton, true, false);
    actionButton = addButton (okButton, false, true, browser.getActionVerb());

    browser.onSelectionChanged = [this] { selectionChanged(); };
    browser.onFileChosen = [this] (const juce::File&)
    {
        selectionChanged();
        choose();
    };
    browser.onEscape = [this]
    {
        if (auto* escape = getEscapeButton())
            buttonClicked (escape);
    };

    // A name typed to save under gets the extension on top, and the whole must still be a file's
    // name: the field takes no more.
    if (browser.isSaveMode())
    {
        nameLimit = std::make_unique<CharactersInputFilter> (
            juce::String(), CharactersInputFilter::fileNameBytes - (int) savedExtension.getNumBytesAsUTF8());
        browser.getFileNameField().setInputFilter (nameLimit.get(), false);
    }

    addAndMakeVisible (browser);
    applyBrowserColours();
    selectionChanged();
}

FileChooserWindow::~FileChooserWindow()
{
    browser.getFileNameField().setInputFilter (nullptr, false);
}

std::unique_ptr<FileChooserWindow> FileChooserWindow::show (AlertWindow::Caller* alertCaller, const juce::String& title,
                                                            const juce::File& initialFile, const juce::String& patterns,
                                                            int chooserFlags, juce::Component* parent)
{
    auto window = std::make_unique<FileChooserWindow> (alertCaller, title, initialFile, patterns, chooserFlags);
    window->AlertWindow::show (resolveParent (alertCaller, parent));
    return window;
}

juce::File FileChooserWindow::startingPlace (const juce::File& initialFile)
{
    // Without a usable place the chooser opens in the user's home folder, never in the folder the
    // host happened to be started from.
    if (initialFile.isDirectory() || (initialFile != juce::File() && initialFile.getParentDirectory().isDirectory()))
        return initialFile;
    return juce::File::getSpecialLocation (juce::File::userHomeDirectory);
}

void FileChooserWindow::getContentSize (int& width, int& height)
{
    int buttonsWidth = 0, buttonsHeight = 0;
    AlertWindow::getContentSize (buttonsWidth, buttonsHeight);
    width = juce::jmax (browserWidth, buttonsWidth);
    height = browserHeight + buttonsHeight;
}

void FileChooserWindow::resized()
{
    AlertWindow::resized();
    const auto content = getContentBounds();
    browser.setBounds (content.withTrimmedBottom (buttonHeight + getContentMargins().getBottom()));
}

void FileChooserWindow::buttonClicked (juce::Button* button)
{
    if (button == actionButton)
        choose();
    else
        AlertWindow::buttonClicked (button);
}

void FileChooserWindow::choose()
{
    if (! browser.currentFileIsValid())
        return;

    auto file = browser.getSelectedFile();

    // A name typed without the one extension the chooser is for gets it here, and one typed with
    // it in other letters gets it as it is written ("Map.KVCCMAP" is saved as "Map.kvccmap"), so
    // that the file asked about below is the file that will be written.
    if (browser.isSaveMode() && savedExtension.isNotEmpty() && ! file.getFileName().endsWith (savedExtension))
        file = file.hasFileExtension (savedExtension) ? file.withFileExtension (savedExtension)
                                                      : file.getSiblingFile (file.getFileName() + savedExtension);

    // A link counts as a file that exists even when it leads nowhere: saving replaces it.
    if (warnAboutOverwriting && browser.isSaveMode() && (file.exists() || file.isSymbolicLink()))
    {
        // The question takes the dialogs' own form; the chooser stays behind it until it is answered.
        pendingFile = file;
        overwriteQuestion = AlertWindow::showQuestion (this, "File already exists",
                                                       "There's already a file called:\n" + file.getFullPathName()
                                                           + "\n\nAre you sure you want to overwrite it?",
                                                       getParentComponent());
        return;
    }

    result = file;
    closeWithResult (okButton);
}

void FileChooserWindow::alertWindowClosed (AlertWindow* alert, int buttonId)
{
    if (alert == nullptr || alert != overwriteQuestion.get())
        return;

    overwriteQuestion.reset();

    if (buttonId == okButton)
    {
        result = pendingFile;
        closeWithResult (okButton);
    }
}

void FileChooserWindow::selectionChanged()
{
    if (actionButton != nullptr)
        actionButton->setEnabled (browser.currentFileIsValid());
}

void FileChooserWindow::lookAndFeelChanged()
{
    AlertWindow::lookAndFeelChanged();
    applyBrowserColours();
}

void FileChooserWindow::applyBrowserColours()
{
    // The list, the folder box and the file-name field follow the colour scheme instead of the
    // toolkit's fixed light colours. The browser copies its boxes' colours from its own ids.
    const auto& scheme = getTheme();
    const auto text = scheme.getColour (themeText), field = scheme.getColour (themeFieldBackground);
    browser.setColour (juce::FileBrowserComponent::currentPathBoxBackgroundColourId, field);
    browser.setColour (juce::FileBrowserComponent::currentPathBoxTextColourId, text);
    browser.setColour (juce::FileBrowserComponent::currentPathBoxArrowColourId, text);
    browser.setColour (juce::FileBrowserComponent::filenameBoxBackgroundColourId, field);
    browser.setColour (juce::FileBrowserComponent::filenameBoxTextColourId, text);

    auto& list = browser.getList();
    list.setColour (juce::ListBox::backgroundColourId, field);
    list.setColour (juce::ListBox::outlineColourId, scheme.getColour (themeFieldOutline));
    list.setColour (juce::DirectoryContentsDisplayComponent::textColourId, text);
    list.setColour (juce::DirectoryContentsDisplayComponent::highlightedTextColourId, text);
    list.setColour (juce::DirectoryContentsDisplayComponent::highlightColourId, scheme.getColour (themeHighlight));

    browser.sendLookAndFeelChange();
}

juce::Component* FileChooserWindow::getKeyTarget()
{
    // The keys go to the file-name field: a name typed there, and Return, choose the file.
    auto& field = browser.getFileNameField();
    return field.isShowing() && ! field.isReadOnly() ? static_cast<juce::Component*> (&field) : AlertWindow::getKeyTarget();
}
} // namespace Zunt
