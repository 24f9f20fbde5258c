/*
 * Opens alert windows over a test editor, drives them with clicks, keys or direct timer calls, and
 * checks the button id that reaches the opener. The opener holds the dialog, records each answer
 * and then deletes the dialog, so a pointer to it is dead after an answer unless onAnswer has
 * moved the dialog out. Tests that depend on the keyboard pump messages after opening, because the
 * focus arrives through the message queue. The editor is declared before its opener and window so
 * that it outlives both.
 */
#include <gtest/gtest.h>

#include "tests/windows/DialogTestFixtures.h"
#include "windows/InputTextWindow.h"
#include "windows/TimeLimitedAlert.h"

using Zunt::AlertWindow;

namespace
{
// Failure traces print these as numbers, so kind 2 in a trace is the timed alert.
enum class Kind { message, question, timed, input };
// Printed as numbers too: action 3 is the Escape key.
enum class Action { clickOk, clickCancel, returnKey, escapeKey, closeButton };

// Hands ownership to the caller, who must store the result in opener.dialog: that is the pointer
// the opener compares with the closing dialog and deletes.
std::unique_ptr<AlertWindow> open (Kind kind, DialogOpener& opener)
{
    switch (kind)
    {
        case Kind::message:  return AlertWindow::showMessage (&opener, "Skin error", "The skin could not be read.", nullptr);
        case Kind::question: return AlertWindow::showQuestion (&opener, "Delete", "Delete the preset \"Hall\"?", nullptr);
        case Kind::timed:    return std::make_unique<Zunt::TimeLimitedAlert> (&opener, "GUI was changed", "Keep this setting?", 15, nullptr);
        case Kind::input:    return Zunt::InputTextWindow::show (&opener, "Rename", "New name:", "Hall", { "Hall", "Room" },
                                                                 "This name already exists.", false, nullptr, nullptr);
    }

    return {};
}

// Searches by id because the position in the row says nothing fixed about the id: a question has
// Cancel at index 0 and OK at index 1. A missing id gives null, and the click cases dereference
// the result, so the case table may pair an action only with a kind that has the button.
juce::TextButton* findButton (AlertWindow& alert, int id)
{
    for (int i = 0; i < alert.getNumButtons(); ++i)
        if (alert.getButtonId (i) == id)
            return alert.getButton (i);

    return nullptr;
}
} // namespace

TEST (AlertWindow, ButtonTextsComeFromOneTable)
{
    // The last two rows probe just outside the known ids 0 to 13, where the text must be empty.
    const std::pair<int, const char*> cases[] = {
        { 0, "Cancel" }, { 1, "No" }, { 2, "Yes" }, { 3, "OK" }, { 4, "Overwrite" }, { 5, "SaveAs" },
        { 6, "Discard" }, { 7, "Replace" }, { 8, "Skip" }, { 9, "No To All" }, { 10, "Yes To All" },
        { 11, "Replace All" }, { 12, "Skip All" }, { 13, "Rename" }, { 14, "" }, { -1, "" },
    };

    for (const auto& [id, text] : cases)
        EXPECT_EQ (AlertWindow::getButtonText (id), juce::String (text)) << id;

    AlertWindow alert (nullptr, "Title", "Message");
    // An id without a table entry still makes a button, blank unless the call brings its own text.
    EXPECT_EQ (alert.addButton (99, false, false)->getButtonText(), "");
    EXPECT_EQ (alert.addButton (99, false, false, "Later")->getButtonText(), "Later");
}

// Every case gets a new editor, opener and window, so no focus or answer carries over from the
// case before.
TEST (AlertWindow, EveryKindReportsThePressedButtonByMouseAndKeys)
{
    struct Case { Kind kind; Action action; int expected; };
    // The expected values are button ids, 3 for OK and 0 for Cancel. Escape and the close button
    // answer 3 on a message but 0 on the other kinds.
    const Case cases[] = {
        { Kind::message, Action::clickOk, 3 },      { Kind::message, Action::returnKey, 3 },
        { Kind::message, Action::escapeKey, 3 },    { Kind::message, Action::closeButton, 3 },
        { Kind::question, Action::clickOk, 3 },     { Kind::question, Action::clickCancel, 0 },
        { Kind::question, Action::returnKey, 3 },   { Kind::question, Action::escapeKey, 0 },
        { Kind::question, Action::closeButton, 0 },
        { Kind::timed, Action::clickOk, 3 },        { Kind::timed, Action::clickCancel, 0 },
        { Kind::timed, Action::returnKey, 3 },      { Kind::timed, Action::escapeKey, 0 },
        { Kind::timed, Action::closeButton, 0 },
        { Kind::input, Action::clickOk, 3 },        { Kind::input, Action::clickCancel, 0 },
        { Kind::input, Action::returnKey, 3 },      { Kind::input, Action::escapeKey, 0 },
        { Kind::input, Action::closeButton, 0 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << "kind " << (int) c.kind << ", action " << (int) c.action);
        DialogEditor editor;
        DialogOpener opener (editor);
        HeadlessDesktopWindow window (editor);

        opener.dialog = open (c.kind, opener);
        // Good only until the action below is answered; the checks after it therefore ask the
        // opener and the editor.
        auto* alert = opener.dialog.get();
        ASSERT_NE (alert, nullptr);
        pumpPendingMessages();   // the dialog takes the keyboard focus once it is shown

        EXPECT_EQ (alert->getParentComponent(), &editor);
        EXPECT_TRUE (editor.isShown (alert, FrontWindow::modalCoveredMode));
        // Passing true also counts a focused child, as the keys may be held by a button or a text
        // field inside the dialog.
        EXPECT_TRUE (alert->hasKeyboardFocus (true));

        switch (c.action)
        {
            case Action::clickOk:     window.clickOn (*findButton (*alert, AlertWindow::okButton)); break;
            case Action::clickCancel: window.clickOn (*findButton (*alert, AlertWindow::cancelButton)); break;
            case Action::returnKey:   window.pressKey (juce::KeyPress (juce::KeyPress::returnKey)); break;
            case Action::escapeKey:   window.pressKey (juce::KeyPress (juce::KeyPress::escapeKey)); break;
            case Action::closeButton: window.clickOn (alert->getCloseButton()); break;
        }

        pumpPendingMessages();
        // Comparing the whole list also catches a second answer from the same action.
        EXPECT_EQ (opener.answers, std::vector<int> { c.expected });
        EXPECT_TRUE (opener.wasKept);
        EXPECT_EQ (opener.dialog, nullptr);
        EXPECT_EQ (editor.getNumItems(), 0);
        // The one child left is the opener, which added itself to the editor in its constructor.
        EXPECT_EQ (editor.getNumChildComponents(), 1) << "the dialog and its veil are gone";
    }
}

// Only bounds are compared here, so the editor needs no desktop window.
TEST (AlertWindow, ButtonsSitRightAlignedUnderAWrappedMessage)
{
    DialogEditor editor;
    DialogOpener opener (editor);

    opener.dialog = AlertWindow::showQuestion (&opener, "Question", "Short?", nullptr);
    auto& question = *opener.dialog;
    auto* cancel = question.getButton (0);
    auto* ok = question.getButton (1);
    const auto content = question.getContentBounds();

    EXPECT_EQ (cancel->getButtonText(), "Cancel");
    EXPECT_EQ (ok->getButtonText(), "OK");
    EXPECT_EQ (ok->getRight(), content.getRight());
    EXPECT_EQ (cancel->getRight(), ok->getX() - AlertWindow::buttonGap);
    EXPECT_EQ (ok->getBottom(), content.getBottom());
    EXPECT_EQ (ok->getHeight(), AlertWindow::buttonHeight);
    EXPECT_EQ (content.getWidth(), AlertWindow::messageWidth);
    EXPECT_EQ (question.getBounds().getCentre(), editor.getLocalBounds().getCentre());

    // A long message wraps at the message width; a wide row of buttons widens the window.
    const auto oneLine = question.getHeight();
    question.setMessage (juce::String::repeatedString ("A message long enough to need several lines. ", 4), true);
    EXPECT_EQ (question.getContentBounds().getWidth(), AlertWindow::messageWidth);
    // The margin of 40 stands for several added lines without tying the test to an exact line
    // height.
    EXPECT_GT (question.getHeight(), oneLine + 40);

    // Steps through the ids as plain integers, so it relies on these constants staying in
    // ascending order.
    for (int id = AlertWindow::noToAllButton; id <= AlertWindow::renameButton; ++id)
        question.addButton (id, false, false);

    question.sizeToContent();
    // Starts one gap below zero because n buttons have n - 1 gaps between them: three buttons of
    // 80 with a gap of 10 give -10 + 3 * 90 = 260.
    int buttonsWidth = -AlertWindow::buttonGap;

    for (int i = 0; i < question.getNumButtons(); ++i)
        buttonsWidth += question.getButton (i)->getWidth() + AlertWindow::buttonGap;

    // Makes sure the row really is the wider part; otherwise the next check would say nothing
    // about widening.
    EXPECT_GT (buttonsWidth, AlertWindow::messageWidth);
    EXPECT_EQ (question.getContentBounds().getWidth(), buttonsWidth);
}

TEST (AlertWindow, TheCloseButtonAnswersCancelWhenTheEscapeButtonIsMissing)
{
    DialogEditor editor;
    DialogOpener opener (editor);
    HeadlessDesktopWindow window (editor);

    // No length is passed along with the list, so endOfButtons has to close it.
    static constexpr int onlyOk[] = { AlertWindow::okButton, AlertWindow::endOfButtons };
    opener.dialog = AlertWindow::create (&opener, "Title", "Message", onlyOk, AlertWindow::cancelButton,
                                         AlertWindow::okButton, nullptr);
    // A click needs no keyboard focus, so nothing is pumped before it.
    window.clickOn (opener.dialog->getCloseButton());
    EXPECT_EQ (opener.answers, std::vector<int> { AlertWindow::cancelButton });
    EXPECT_EQ (editor.getNumChildComponents(), 1);

    // Escape without an escape button is left to the editor.
    opener.dialog = AlertWindow::create (&opener, "Title", "Message", onlyOk, AlertWindow::cancelButton,
                                         AlertWindow::okButton, nullptr);
    pumpPendingMessages();
    // False means that no component took the key; the focus was pumped to the dialog first, so the
    // dialog had its chance.
    EXPECT_FALSE (window.pressKey (juce::KeyPress (juce::KeyPress::escapeKey)));
    EXPECT_NE (opener.dialog, nullptr);
}

TEST (AlertWindow, TabCyclesThroughTheButtonsOnly)
{
    DialogEditor editor;
    DialogOpener opener (editor);
    HeadlessDesktopWindow window (editor);
    opener.dialog = AlertWindow::showQuestion (&opener, "Question", "Tab?", nullptr);
    pumpPendingMessages();

    auto& alert = *opener.dialog;
    EXPECT_TRUE (alert.getButton (1)->hasKeyboardFocus (false)) << "the default button starts with the focus";

    window.pressKey (juce::KeyPress (juce::KeyPress::tabKey));
    EXPECT_TRUE (alert.getButton (0)->hasKeyboardFocus (false)) << "from the last button to the first";
    window.pressKey (juce::KeyPress (juce::KeyPress::tabKey));
    EXPECT_TRUE (alert.getButton (1)->hasKeyboardFocus (false));
    // With two buttons, Shift+Tab from OK also lands on Cancel, so this shows that the backward
    // step wraps inside the dialog too.
    window.pressKey (juce::KeyPress (juce::KeyPress::tabKey, juce::ModifierKeys::shiftModifier, 0));
    EXPECT_TRUE (alert.getButton (0)->hasKeyboardFocus (false));
}

// Ticks are made by calling the timer callback directly and no messages are pumped, so the test
// neither waits for real seconds nor gets extra ticks.
TEST (TimeLimitedAlert, CountsDownAndAnswersCancelWhenTimeRunsOut)
{
    DialogEditor editor;
    DialogOpener opener (editor);
    auto timed = std::make_unique<Zunt::TimeLimitedAlert> (&opener, "GUI was changed", "Keep this setting?", 15, nullptr);
    // Keeps the derived type at hand for timerCallback, since the opener stores a plain
    // AlertWindow.
    auto* alert = timed.get();
    opener.dialog = std::move (timed);

    EXPECT_EQ (alert->getMessage(), "Keep this setting? 15 seconds.");
    EXPECT_EQ (findButton (*alert, AlertWindow::okButton), alert->getDefaultButton());
    const auto size = alert->getBounds();

    // Fourteen ticks take 15 down to 1, where the text must switch to the singular "second".
    for (int tick = 0; tick < 14; ++tick)
        alert->timerCallback();

    EXPECT_EQ (alert->getMessage(), "Keep this setting? 1 second.");
    EXPECT_EQ (alert->getBounds(), size) << "the countdown keeps the window still";
    EXPECT_TRUE (opener.answers.empty());

    // The fifteenth tick reaches zero and answers; the opener then deletes the alert, so the
    // pointer is not used again.
    alert->timerCallback();
    EXPECT_EQ (opener.answers, std::vector<int> { AlertWindow::cancelButton });
    EXPECT_EQ (editor.getNumChildComponents(), 1);
}

TEST (TimeLimitedAlert, AnAnswerStopsTheCountdown)
{
    DialogEditor editor;
    DialogOpener opener (editor);
    opener.dialog = std::make_unique<Zunt::TimeLimitedAlert> (&opener, "Scale", "Keep it?", 2, nullptr);

    // The caller keeps the dialog after the answer this time, to see that no tick follows.
    std::unique_ptr<AlertWindow> kept;
    // The opener calls this before it resets its own pointer, so moving the dialog out leaves
    // nothing there to delete.
    opener.onAnswer = [&] (AlertWindow*) { kept = std::move (opener.dialog); };
    opener.dialog->closeWithResult (AlertWindow::okButton);

    ASSERT_NE (kept, nullptr);
    // The cast to a reference throws if the dialog has another type, which fails the test instead
    // of passing unnoticed.
    EXPECT_FALSE (dynamic_cast<Zunt::TimeLimitedAlert&> (*kept).isCountingDown());
    EXPECT_EQ (opener.answers, std::vector<int> { AlertWindow::okButton });
}
