/*
 * Checks the dialog that asks for a name by pressing keys in a headless window and reading back
 * the field, the OK button and the warning label. NameDialog opens the dialog, types, pumps
 * messages so that the reaction is complete, and captures the answer. The focus case builds the
 * same parts by hand to place a list behind the dialog, and the last case runs the character
 * filter alone.
 */
#include <gtest/gtest.h>

#include "tests/windows/DialogTestFixtures.h"
#include "windows/InputTextWindow.h"

using Zunt::AlertWindow;
using Zunt::InputTextWindow;

namespace
{
// Must live as long as the case table below, which keeps raw pointers into its text.
const juce::String takenText = "A preset with this name already exists.";

// Members are built in declared order before the constructor body runs: the editor first, then the
// opener and window that refer to it. The callback captures this, so an instance must stay where
// it was built.
struct NameDialog
{
    NameDialog (const juce::String& initial, bool caseSensitive, CharactersInputFilter* filter = nullptr)
    {
        opener.dialog = InputTextWindow::show (&opener, "Save Preset", "Name of the new preset:", initial,
                                               { "Hall", "Room", "Plate" }, takenText, caseSensitive, filter, nullptr);
        pumpPendingMessages();
        // The name is read from the closing dialog here because the opener's pointer to it is null
        // afterwards.
        opener.onAnswer = [this] (AlertWindow* closed) { answeredName = dialog (closed).getText(); };
    }

    static InputTextWindow& dialog (AlertWindow* alert) { return dynamic_cast<InputTextWindow&> (*alert); }
    InputTextWindow& dialog() { return dialog (opener.dialog.get()); }

    /** Replaces the whole text by typing, key by key, as the user would. */
    void type (const juce::String& text)
    {
        dialog().getEditor().selectAll();

        // Empty text brings no key to replace the selection, so backspace deletes it.
        if (text.isEmpty())
            window.pressKey (juce::KeyPress (juce::KeyPress::backspaceKey));

        for (auto c : text)
            window.pressKey (juce::KeyPress (0, 0, c));

        pumpPendingMessages();
    }

    bool okEnabled() { return dialog().getDefaultButton()->isEnabled(); }
    // The marker tells a hidden label from a visible one without text, which is what a cleared
    // field gives.
    juce::String warning() { return dialog().getWarningLabel().isVisible() ? dialog().getWarningLabel().getText() : "(hidden)"; }

    DialogEditor editor;
    DialogOpener opener { editor };
    HeadlessDesktopWindow window { editor };
    juce::String answeredName;
};
} // namespace

// Hall, Room and Plate are taken. Trailing blanks are ignored in the comparison and so is letter
// case, unless case sensitivity is asked for; "Plate  " and "rOOM" are therefore refused. The name
// the dialog opened with passes although it is in the list.
TEST (InputTextWindow, RefusesEmptyAndTakenNamesWithTheirTexts)
{
    struct Case
    {
        const char* what;
        const char* initial;
        bool caseSensitive;
        const char* typed;
        bool accepted;
        const char* warning;
        const char* editorText;
    };

    const Case cases[] = {
        { "an unused name", "", false, "Cathedral", true, "(hidden)", "Cathedral" },
        { "a taken name", "", false, "Room", false, takenText.toRawUTF8(), "Room" },
        { "a taken name in other letter case", "", false, "rOOM", false, takenText.toRawUTF8(), "rOOM" },
        { "other letter case, case sensitive", "", true, "rOOM", true, "(hidden)", "rOOM" },
        { "the item's own name again", "Hall", false, "Hall", true, "(hidden)", "Hall" },
        { "leading blanks are dropped", "", false, "  Cave", true, "(hidden)", "Cave" },
        { "trailing blanks stay but do not count", "", false, "Plate  ", false, takenText.toRawUTF8(), "Plate  " },
        { "cleared", "Hall", false, "", false, "", "" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        NameDialog name (c.initial, c.caseSensitive);
        name.type (c.typed);

        EXPECT_EQ (name.dialog().getEditor().getText(), juce::String (c.editorText));
        EXPECT_EQ (name.okEnabled(), c.accepted);
        EXPECT_EQ (name.warning(), juce::String (c.warning));
    }
}

TEST (InputTextWindow, OpensWithItsOwnNameAcceptedAndReturnsTheTypedName)
{
    NameDialog name ("Hall", false);
    EXPECT_TRUE (name.okEnabled()) << "renaming an item to its own name is allowed";
    EXPECT_EQ (name.warning(), "(hidden)");
    EXPECT_TRUE (name.dialog().getEditor().hasKeyboardFocus (false));

    name.type ("Room");
    name.window.pressKey (juce::KeyPress (juce::KeyPress::returnKey));
    EXPECT_TRUE (name.opener.answers.empty()) << "Return does nothing while the name is refused";

    // The trailing blank is cut from the returned name. A single answer also shows that the
    // earlier, refused Return was not kept for later.
    name.type ("Cathedral ");
    name.window.pressKey (juce::KeyPress (juce::KeyPress::returnKey));
    EXPECT_EQ (name.opener.answers, std::vector<int> { AlertWindow::okButton });
    EXPECT_EQ (name.answeredName, "Cathedral");
}

// In a host's window the editor's window loses the input focus around a click and, when it gets
// it back, hands the keys to the component that held them before: the list behind the dialog. The
// dialog still owns them: the key goes into its field, and Escape closes it; once it is gone the
// list takes keys again.
TEST (InputTextWindow, OwnsTheKeysWhileOpenEvenWhenTheWindowHandsThemToTheComponentBehind)
{
    DialogEditor editor;
    KeyCounter list;
    editor.addAndMakeVisible (list);
    list.setBounds (100, 100, 200, 200);
    DialogOpener opener { editor };
    HeadlessDesktopWindow window { editor };
    auto* peer = window.getPeer();
    ASSERT_NE (peer, nullptr);
    list.grabKeyboardFocus();
    ASSERT_TRUE (list.hasKeyboardFocus (false));

    peer->handleFocusLoss();
    opener.dialog = InputTextWindow::show (&opener, "Rename item", "Enter new name:", "Hall", {}, takenText, false, nullptr, nullptr);
    pumpPendingMessages();
    auto& field = dynamic_cast<InputTextWindow&> (*opener.dialog).getEditor();
    EXPECT_TRUE (field.hasKeyboardFocus (false)) << "focused as it opens";

    peer->handleFocusGain();
    // An assertion, because if the list had not regained the focus, the key below would reach the
    // field anyway and prove nothing.
    ASSERT_TRUE (list.hasKeyboardFocus (false)) << "the toolkit's own behaviour this guards against";
    // Sent before messages are pumped, while the list still holds the focus, so the dialog has to
    // take the key over. The x replaces Hall, so the initial text was selected.
    window.pressKey (juce::KeyPress ('x', 0, 'x'));
    EXPECT_EQ (list.keys, 0) << "the list behind the dialog acted on a key";
    EXPECT_EQ (field.getText(), "x");
    EXPECT_TRUE (field.hasKeyboardFocus (false));

    peer->handleFocusLoss();
    peer->handleFocusGain();
    pumpPendingMessages();
    EXPECT_TRUE (field.hasKeyboardFocus (false)) << "the keys go back to the dialog a message later";

    window.pressKey (juce::KeyPress (juce::KeyPress::escapeKey));
    pumpPendingMessages();
    EXPECT_EQ (opener.answers, std::vector<int> { AlertWindow::cancelButton });
    EXPECT_EQ (opener.dialog, nullptr);
    list.grabKeyboardFocus();
    window.pressKey (juce::KeyPress ('y', 0, 'y'));
    EXPECT_EQ (list.keys, 1);
}

TEST (InputTextWindow, DropsForbiddenCharactersAndNamesThemAll)
{
    auto* filter = new CharactersInputFilter ("/:");
    NameDialog name ("", false, filter);

    // The warning names the whole forbidden set, not just the slash that was typed. It does not
    // block the answer: what remains, ab, is an unused name.
    name.type ("ab/");
    EXPECT_EQ (name.dialog().getEditor().getText(), "ab");
    EXPECT_EQ (name.warning(), "Characters not allowed: / :");
    EXPECT_TRUE (name.okEnabled()) << "the name itself is fine";

    // The next ordinary change clears the warning again.
    name.window.pressKey (juce::KeyPress (0, 0, 'c'));
    pumpPendingMessages();
    EXPECT_EQ (name.warning(), "(hidden)");

    // Pasted text loses its forbidden characters as a whole.
    name.dialog().getEditor().insertTextAtCaret ("x:y");
    pumpPendingMessages();
    EXPECT_EQ (name.dialog().getEditor().getText(), "abcxy");
    EXPECT_EQ (name.warning(), "Characters not allowed: / :");
}

TEST (CharactersInputFilter, RemovesForbiddenCharactersAndReportsThem)
{
    CharactersInputFilter filter ("\\/:*?\"<>|");
    int reports = 0;
    juce::TextEditor editor;

    // Runs before a callback is assigned, so the filter has to check for one before reporting.
    EXPECT_EQ (filter.filterNewText (editor, "a:b"), "ab") << "no callback set: nothing to report";
    filter.onForbiddenCharacters = [&reports] { ++reports; };
    EXPECT_EQ (filter.filterNewText (editor, "plain"), "plain");
    EXPECT_EQ (reports, 0);
    // Reports are counted per call, not per character: three characters are removed here and the
    // count rises by one.
    EXPECT_EQ (filter.filterNewText (editor, "x<y>|z"), "xyz");
    EXPECT_EQ (reports, 1);
    EXPECT_EQ (filter.filterNewText (editor, "::"), "");
}
