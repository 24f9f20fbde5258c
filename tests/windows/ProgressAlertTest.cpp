/*
 * Drives a ProgressAlert through its life: a job on its worker thread, the progress it shows, a
 * cancel, and deletion in mid-job. Each dialog belongs to a DialogOpener, whose `answers` tell how
 * it ended. The first three tests call timerCallback() by hand, as it is the poll on the message
 * thread, not the worker, that updates the shown progress and gives the answer. So the order is:
 * the worker ends, then a poll completes the dialog.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "tests/windows/DialogTestFixtures.h"
#include "windows/ProgressAlert.h"

using Zunt::AlertWindow;
using Zunt::ProgressAlert;

namespace
{
// The reference is good only while the opener keeps the dialog. A dialog of another type throws
// std::bad_cast, which fails the test at once.
ProgressAlert& progressDialog (DialogOpener& opener)
{
    return dynamic_cast<ProgressAlert&> (*opener.dialog);
}

// Waits for the worker alone. The answer still needs a timerCallback() afterwards, which the tests
// call themselves.
bool waitUntilWorkEnded (ProgressAlert& dialog)
{
    return pumpMessagesUntil ([&dialog] { return ! dialog.isWorking(); }, 5000);
}
} // namespace

TEST (ProgressAlert, RunsItsWorkOnTheNamedThreadShowsProgressAndCompletes)
{
    DialogEditor editor;
    DialogOpener opener (editor);

    // Holds the job in its loop while the test looks at a running dialog. The job also leaves when
    // its thread is asked to exit, so it can end without this flag.
    std::atomic<bool> release { false };
    juce::String threadName;
    bool completedOnMessageThread = false;
    bool completedBeforeAnswer = false;

    opener.dialog = std::make_unique<ProgressAlert> (
        [&] (juce::Atomic<float>& progress)
        {
            // Written before the progress: the test reads the name only after it has seen a
            // progress above zero.
            threadName = juce::Thread::getCurrentThread()->getThreadName();
            progress = 0.4f;

            while (! release && ! juce::Thread::currentThreadShouldExit())
                juce::Thread::sleep (1);
        },
        [&]
        {
            completedOnMessageThread = juce::MessageManager::getInstance()->isThisTheMessageThread();
            // Still empty here means that the completion callback runs before the opener hears the
            // answer.
            completedBeforeAnswer = opener.answers.empty();
        },
        &opener, "Importing", nullptr);

    auto& dialog = progressDialog (opener);
    EXPECT_TRUE (editor.isShown (&dialog, FrontWindow::modalCoveredMode));
    EXPECT_FALSE (dialog.getCloseButton().isVisible()) << "the user cannot dismiss a running job";
    EXPECT_EQ (dialog.getNumButtons(), 0);

    // Each try polls the dialog by hand and then looks at what it shows, so the 0.4 is seen
    // without relying on the timer.
    ASSERT_TRUE (pumpMessagesUntil ([&] { dialog.timerCallback(); return dialog.getShownProgress() > 0.0f; }));
    EXPECT_FLOAT_EQ (dialog.getShownProgress(), 0.4f);
    EXPECT_TRUE (opener.answers.empty()) << "the dialog stays while the work runs";
    EXPECT_EQ (threadName, "Progress Window Operation Thread");

    release = true;
    ASSERT_TRUE (waitUntilWorkEnded (dialog));
    EXPECT_TRUE (opener.answers.empty()) << "it completes at its next poll, not from the worker";

    // The last chance to ask the dialog anything: answering deletes it, so `dialog` dangles once
    // the timerCallback() below has returned.
    opener.onAnswer = [] (AlertWindow* closed)
    {
        EXPECT_FLOAT_EQ (dynamic_cast<ProgressAlert&> (*closed).getShownProgress(), 1.0f) << "ends drawn full";
    };
    dialog.timerCallback();
    EXPECT_EQ (opener.answers, std::vector<int> { AlertWindow::okButton });
    EXPECT_TRUE (completedOnMessageThread);
    EXPECT_TRUE (completedBeforeAnswer);
    EXPECT_EQ (editor.getNumChildComponents(), 1) << "deleting the dialog took it and its veil away";
}

TEST (ProgressAlert, ShowsOnlyProgressBetweenZeroAndOne)
{
    DialogEditor editor;
    DialogOpener opener (editor);
    // A handshake with the job: the test stores `next` and then clears `written`; the job copies
    // the value and sets `written` again. The other order could let the job report the old value,
    // say 0.25 again when 7.0 was meant, and claim it as written.
    std::atomic<float> next { 0.0f };
    std::atomic<bool> written { false };

    opener.dialog = std::make_unique<ProgressAlert> (
        [&] (juce::Atomic<float>& progress)
        {
            while (! juce::Thread::currentThreadShouldExit())
            {
                if (! written)
                {
                    progress = next.load();
                    written = true;
                }

                juce::Thread::sleep (1);
            }
        },
        nullptr, &opener, "Progress", nullptr);

    auto& dialog = progressDialog (opener);
    // Values outside the range go to its nearer end: -0.5 to 0 and 7.0 to 1. NaN has no nearer end
    // and compares false with every number, so it can slip through a clamp made of comparisons; it
    // must show as 0.
    const std::pair<float, float> cases[] = { { -0.5f, 0.0f }, { 0.25f, 0.25f }, { 7.0f, 1.0f },
                                              { std::numeric_limits<float>::quiet_NaN(), 0.0f } };

    for (const auto& [reported, shown] : cases)
    {
        next = reported;
        written = false;
        ASSERT_TRUE (pumpMessagesUntil ([&] { return written.load(); }));
        dialog.timerCallback();
        EXPECT_FLOAT_EQ (dialog.getShownProgress(), shown) << reported;
    }
}

TEST (ProgressAlert, ACancelledJobStopsAndAnswersCancel)
{
    DialogEditor editor;
    DialogOpener opener (editor);
    std::atomic<bool> started { false };
    std::atomic<bool> finishedItsLoop { false };

    opener.dialog = std::make_unique<ProgressAlert> (
        [&] (juce::Atomic<float>&)
        {
            started = true;

            while (! juce::Thread::currentThreadShouldExit())
                juce::Thread::sleep (1);

            finishedItsLoop = true;
        },
        nullptr, &opener, "Deleting", nullptr);

    auto& dialog = progressDialog (opener);
    // The cancel must meet a job that is already in its loop, or finishedItsLoop would prove
    // nothing.
    ASSERT_TRUE (pumpMessagesUntil ([&] { return started.load(); }));
    dialog.cancel();
    ASSERT_TRUE (waitUntilWorkEnded (dialog));
    dialog.timerCallback();

    // Set after the loop, so the job left by its own exit check and was not cut off in the middle.
    EXPECT_TRUE (finishedItsLoop);
    EXPECT_EQ (opener.answers, std::vector<int> { AlertWindow::cancelButton });
}

TEST (ProgressAlert, ClosingTheEditorWhileAJobWaitsForTheMessageThreadNeitherHangsNorCrashes)
{
    // On the heap, so that the test picks the moment they go. The opener refers to the editor and
    // therefore has to go first.
    auto editor = std::make_unique<DialogEditor>();
    auto opener = std::make_unique<DialogOpener> (*editor);
    std::atomic<int> lockedSteps { 0 };
    std::atomic<bool> gaveUp { false };

    // The job touches the GUI under the message-manager lock at every step, as an import does.
    opener->dialog = std::make_unique<ProgressAlert> (
        [&] (juce::Atomic<float>& progress)
        {
            // Far more steps than the test waits for, so the job is still busy when the editor
            // goes.
            for (int step = 0; step < 100000; ++step)
            {
                // Held for one step only, which lets the message thread run in between. Given the
                // thread, the lock stops waiting when that thread is asked to exit; without it,
                // the worker would wait for a message thread that is itself waiting for the
                // worker.
                const juce::MessageManagerLock lock (juce::Thread::getCurrentThread());

                // Without the lock the job may not touch the GUI, so it returns at once.
                if (! lock.lockWasGained())
                {
                    gaveUp = true;
                    return;
                }

                progress = (float) step / 100000.0f;
                ++lockedSteps;
            }
        },
        nullptr, opener.get(), "Importing", nullptr);

    ASSERT_TRUE (pumpMessagesUntil ([&] { return lockedSteps > 2; }));

    // The editor goes while the worker is asking for the lock: the dialog's owner deletes it on
    // the message thread, which must stop the job rather than wait for the lock it holds.
    const auto start = juce::Time::getMillisecondCounter();
    opener.reset();
    editor.reset();

    // The job ended because the lock was refused, not because it ran out of steps. The time limit
    // below catches a close that gets through only after a long wait.
    EXPECT_TRUE (gaveUp);
    EXPECT_LT (juce::Time::getMillisecondCounter() - start, 2000u);
}
