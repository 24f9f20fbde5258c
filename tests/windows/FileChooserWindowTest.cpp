// The editor's file chooser (MIDI maps, snapshots): a name typed into its file-name field saves,
// it opens in the user's home folder, asks before saving over a file, and takes the colour scheme
// and the GUI scale of the editor it opens over.
#include <gtest/gtest.h>

#include <cstdlib>

#include "tests/windows/DialogTestFixtures.h"
#include "tests/windows/LooksFixtures.h"
#include "windows/FileChooserWindow.h"

using Zunt::AlertWindow;
using Zunt::FileChooserWindow;

namespace
{
constexpr int saveFlags = juce::FileBrowserComponent::saveMode | juce::FileBrowserComponent::canSelectFiles
                          | juce::FileBrowserComponent::warnAboutOverwriting;

/** A home folder of the test's own for the life of the object, inside the test program's home
    in the build; never the user's real one. */
struct OwnHome
{
    OwnHome() : previous (juce::SystemStats::getEnvironmentVariable ("HOME", {}))
    {
        home.folder.getChildFile ("Maps").createDirectory();
        setenv ("HOME", home.folder.getFullPathName().toRawUTF8(), 1);
    }

    ~OwnHome()
    {
        setenv ("HOME", previous.toRawUTF8(), 1);
        home.folder.deleteRecursively();
    }

    juce::String previous;
    struct
    {
        // The test program's own home (inside the build) holds it.
        juce::File folder = juce::File::getSpecialLocation (juce::File::userHomeDirectory)
                                .getNonexistentChildFile ("chooser-home", {}, false);
    } home;
};

struct Chooser
{
    explicit Chooser (const juce::File& initial, int flags = saveFlags)
    {
        opener.dialog = FileChooserWindow::show (&opener, "Save MIDI CC Map", initial, "*.kvccmap", flags, nullptr);
        opener.onAnswer = [this] (AlertWindow* closed) { chosen = dynamic_cast<FileChooserWindow&> (*closed).getResult(); };
        pumpPendingMessages();
    }

    FileChooserWindow& dialog() { return dynamic_cast<FileChooserWindow&> (*opener.dialog); }

    juce::TextEditor* fileNameField()
    {
        for (auto* child : dialog().getBrowser().getChildren())
            if (auto* field = dynamic_cast<juce::TextEditor*> (child))
                return field;
        return nullptr;
    }

    void typeName (const juce::String& name)
    {
        auto* field = fileNameField();
        ASSERT_NE (field, nullptr);
        ASSERT_TRUE (field->hasKeyboardFocus (false)) << "the keys go to the file-name field at once";
        for (auto c : name)
            window.pressKey (juce::KeyPress (0, 0, c));
        pumpPendingMessages();
    }

    DialogEditor editor;
    DialogOpener opener { editor };
    HeadlessDesktopWindow window { editor };
    juce::File chosen;
};
} // namespace

TEST (FileChooserWindow, SavesUnderATypedNameInTheHomeFolderItOpensIn)
{
    OwnHome own;
    Chooser chooser ({});
    auto& dialog = chooser.dialog();
    EXPECT_EQ (dialog.getBrowser().getRoot(), own.home.folder) << "not the working folder of the host";

    auto* field = chooser.fileNameField();
    ASSERT_NE (field, nullptr);
    const auto fieldArea = chooser.editor.getLocalArea (field, field->getLocalBounds());
    EXPECT_GE (fieldArea.getHeight(), 20) << "the file-name field has no place";
    EXPECT_TRUE (chooser.editor.getLocalArea (&dialog, dialog.getLocalBounds()).contains (fieldArea));
    EXPECT_TRUE (field->isShowing());
    EXPECT_FALSE (dialog.getActionButton()->isEnabled()) << "nothing to save under yet";

    chooser.typeName ("Live Set");
    ASSERT_TRUE (dialog.getActionButton()->isEnabled());
    EXPECT_EQ (dialog.getActionButton()->getButtonText(), "Save");

    chooser.window.clickOn (*dialog.getActionButton());
    EXPECT_EQ (chooser.opener.answers, std::vector<int> { AlertWindow::okButton });
    EXPECT_EQ (chooser.chosen, own.home.folder.getChildFile ("Live Set.kvccmap"));
}

TEST (FileChooserWindow, AsksBeforeSavingOverAFileAndCancelKeepsTheChooser)
{
    OwnHome own;
    const auto existing = own.home.folder.getChildFile ("Maps/Set.kvccmap");
    ASSERT_TRUE (existing.replaceWithText ("<MidiControlMap/>"));

    Chooser chooser (existing);
    auto& dialog = chooser.dialog();
    EXPECT_EQ (dialog.getBrowser().getRoot(), existing.getParentDirectory());
    chooser.window.clickOn (*dialog.getActionButton());

    auto* question = dialog.getOverwriteQuestion();
    ASSERT_NE (question, nullptr) << "saved over the file without asking";
    EXPECT_TRUE (chooser.opener.answers.empty());
    chooser.window.clickOn (*question->getEscapeButton());
    EXPECT_EQ (dialog.getOverwriteQuestion(), nullptr);
    EXPECT_TRUE (chooser.opener.answers.empty()) << "Cancel on the question closed the chooser";

    // The name typed without its extension names the same file.
    chooser.fileNameField()->setText ("Set", true);
    chooser.window.clickOn (*dialog.getActionButton());
    ASSERT_NE (dialog.getOverwriteQuestion(), nullptr);
    chooser.window.clickOn (*dialog.getOverwriteQuestion()->getDefaultButton());
    EXPECT_EQ (chooser.opener.answers, std::vector<int> { AlertWindow::okButton });
    EXPECT_EQ (chooser.chosen, existing);
}

TEST (FileChooserWindow, TakesTheColourSchemeAndTheGuiScale)
{
    OwnHome own;
    for (const auto* themeName : { "Light", "Dark" })
        for (const auto scale : { 1.0f, 2.0f })
        {
            SCOPED_TRACE (testing::Message() << themeName << " " << scale);
            ScaleAndTheme setting (scale, themeName);
            Chooser chooser (own.home.folder, juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectFiles);
            chooser.editor.setSize ((int) (620 * scale), (int) (460 * scale));
            auto& dialog = chooser.dialog();
            const auto area = chooser.editor.getLocalArea (&dialog, dialog.getLocalBounds());
            EXPECT_EQ (area.getWidth(), juce::roundToInt (dialog.getWidth() * scale));

            // The list (the home folder holds one folder, so its lower part is empty background).
            const auto image = chooser.editor.createComponentSnapshot (chooser.editor.getLocalBounds());
            auto& browser = dialog.getBrowser();
            const auto listArea = chooser.editor.getLocalArea (&browser, browser.getLocalBounds().reduced (20, 80));
            const auto field = setting.theme->getColour (themeFieldBackground);
            EXPECT_EQ (image.getPixelAt (listArea.getCentreX(), listArea.getCentreY()), field);
            for (auto* child : browser.getChildren())
            {
                if (dynamic_cast<juce::DirectoryContentsDisplayComponent*> (child) != nullptr)
                {
                    EXPECT_EQ (child->findColour (juce::DirectoryContentsDisplayComponent::textColourId),
                               setting.theme->getColour (themeText));
                }
            }
        }
}
