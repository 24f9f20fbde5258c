/*
 * Exercises the window that lists parameter assignments and the window that shows the product's
 * identity, both on their own and as overlays that the editor opens, stacks and deletes. Tests
 * that go through the editor start a plug-in, lay a 1000 by 600 editor over it, and work out the
 * expected bounds from that size. Closing takes two steps: a click or key asks for it, and pumped
 * messages carry it out, so a test pumps before it expects a window to be gone. The list and the
 * scrolling credits are built directly and checked against positions worked out by hand.
 */
#include <gtest/gtest.h>

#include "editor/AboutWindow.h"
#include "editor/BasePluginEditor.h"
#include "editor/HostAutomationWindow.h"
#include "skin/ScaledGUI.h"
#include "tests/core/state/TestPlugin.h"
#include "tests/support/HeadlessDesktop.h"
#include "tests/support/MessagePump.h"
#include "tests/windows/LooksFixtures.h"

// The MIDI / automation summary and the About window, opened from the editor shell.
namespace
{
// Owns a started plug-in and the editor on top of it. The order of building and tearing down
// matters, because the editor is constructed from a reference to the plug-in.
struct ShellFixture
{
    explicit ShellFixture (TestPlugin::Settings settings = {}) : plugin (settings)
    {
        plugin.startUp();
        editor = std::make_unique<BasePluginEditor> (plugin);
        // The window bounds expected below follow from this size: 50 px in on each side gives 900
        // by 500, and a centred 950 by 320 window starts at (25, 140).
        editor->setSize (1000, 600);
    }
    ~ShellFixture()
    {
        // The editor goes first, and the messages still queued are then delivered while the
        // plug-in exists, since members are destroyed only after this body has run.
        editor.reset();
        pumpPendingMessages();
    }

    // Declared before the editor, so it is constructed earlier and destroyed later.
    TestPlugin plugin;
    std::unique_ptr<BasePluginEditor> editor;
};

} // namespace

// A parameter with both a slot and a controller gets a single row, placed by its slot. The rows
// without a slot follow: "Hidden" with CC 4 comes before "Mode" with CC 30, although "Mode" was
// assigned first.
TEST (HostAutomationWindow, ListsSlotsFirstThenControllersInOneRowPerParameter)
{
    TestPlugin::Settings settings;
    settings.userAssignableMap = true;
    ShellFixture shell (settings);
    auto& plugin = shell.plugin;
    // Empties the map so that the two slots assigned next are the only ones and the count of four
    // rows holds.
    plugin.clearHostAutomationMap();
    // Slots are assigned counting from zero but listed counting from one: 2 is listed as 3, and 0
    // as 1.
    plugin.assignHostSlot (2, &plugin.parameter (0), false); // "Gain": slot index 3 and CC 7
    plugin.assignHostSlot (0, &plugin.parameter (3), false); // "Spare": slot index 1 only
    plugin.getMidiControlMap().assign (&plugin.parameter (0), 7);
    plugin.getMidiControlMap().assign (&plugin.parameter (1), 30); // "Mode": CC only
    plugin.getMidiControlMap().assign (&plugin.parameter (2), 4);  // "Hidden": CC only

    HostAutomationWindow window (plugin);
    const auto& entries = window.getEntries();
    // Stops the test on a wrong count, because the loop below indexes four entries.
    ASSERT_EQ (entries.size(), 4);
    struct Row { const char* name; int slot, cc; };
    // A -1 stands for the half of the assignment a parameter does not have.
    const Row expected[] = { { "Spare", 1, -1 }, { "Gain", 3, 7 }, { "Hidden", -1, 4 }, { "Mode", -1, 30 } };
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_EQ (entries[i].name, expected[i].name) << i;
        EXPECT_EQ (entries[i].hostSlot, expected[i].slot) << i;
        EXPECT_EQ (entries[i].cc, expected[i].cc) << i;
    }
}

TEST (HostAutomationWindow, ColumnsOfTwentyPixelRowsScrollSideways)
{
    juce::SharedResourcePointer<GlobalGuiTheme> theme;
    juce::Array<HostAutomationWindow::Entry> entries;
    // The container reads this array rather than a copy: entries added further down show up in its
    // layout. The array is therefore declared first and outlives it.
    HostAutomationWindow::Container container (entries);

    container.setSize (400, 205); // a viewport 200 px high: 10 rows a column
    EXPECT_EQ (container.getList().getWidth(), 0) << "no entries, no list";
    // An empty map says so, in the middle of the box.
    container.setEmptyText ("No MIDI controller is assigned.");
    // The image starts out transparent, so the zero count below proves that the ground was painted
    // there, not merely that no text was.
    juce::Image empty (juce::Image::ARGB, container.getWidth(), container.getHeight(), true);
    {
        juce::Graphics g (empty);
        container.paint (g);
    }
    const auto ground = theme->getColour (themeListBackground);
    EXPECT_GT (countPixelsUnlike (empty, { 50, 90, 300, 25 }, ground), 100) << "the note";
    EXPECT_EQ (countPixelsUnlike (empty, { 20, 10, 360, 50 }, ground), 0);

    for (int i = 0; i < 25; ++i)
        entries.add ({ "Parameter " + juce::String (i), -1, i });
    // Adding to the array does not notify the container, and its size is unchanged, so the layout
    // is run by hand.
    container.resized();
    auto& list = container.getList();
    EXPECT_EQ (container.getViewport().getHeight(), 200);
    // 25 entries at 10 a column need three columns, and 3 times 300 px is 900.
    EXPECT_EQ (list.getWidth(), 900);
    EXPECT_TRUE (container.getViewport().isHorizontalScrollBarShown());
    EXPECT_FALSE (container.getViewport().isVerticalScrollBarShown());
    // 600 lies beyond the end and is held back to 510, which leaves the last 390 of the list's 900
    // px to show.
    container.getViewport().setViewPosition (600, 0);
    EXPECT_EQ (container.getViewport().getViewPositionX(), 510) << "scrolls to the end of the third column";

    // The list is painted by itself onto a transparent image. It lays no ground of its own, so
    // pixels that are not transparent are text or grid lines.
    juce::Image image (juce::Image::ARGB, list.getWidth(), list.getHeight(), true);
    {
        juce::Graphics g (image);
        list.paint (g);
    }
    const auto lines = theme->getColour (themeGridLines);
    // Lines stand at the column borders, 300 and 600, sampled near the top and near the bottom;
    // 450 is the middle of the second column and has none.
    EXPECT_EQ (image.getPixelAt (300, 5), lines);
    EXPECT_EQ (image.getPixelAt (600, 195), lines);
    EXPECT_NE (image.getPixelAt (450, 5), lines);
    // Text in the name, "ID:" and "CC:" boxes: the entries have only controllers.
    const auto transparent = juce::Colour();
    // Index 20 falls in column 20 / 10 = 2, row 0, so its name starts past x = 600; the area
    // begins at 605 to keep the grid line out of the count.
    EXPECT_GT (countPixelsUnlike (image, { 605, 0, 190, 20 }, transparent), 20) << "the 21st name tops the third column";
    EXPECT_EQ (countPixelsUnlike (image, { 200, 0, 50, 200 }, transparent), 0) << "no slot texts";
    // Index 9 is the tenth row, at y = 9 * 20 = 180.
    EXPECT_GT (countPixelsUnlike (image, { 250, 180, 50, 20 }, transparent), 20) << "\"CC:9\" ends the first column";
    // Indices 20 to 24 take five rows of 20 px, so nothing is drawn from y = 100 down.
    EXPECT_EQ (countPixelsUnlike (image, { 605, 100, 190, 100 }, transparent), 0) << "the third column holds five";
}

TEST (HostAutomationWindow, TheEditorOpensASnapshotOverItselfAndReplacesItOnTheNextOpening)
{
    ShellFixture shell;
    shell.plugin.getMidiControlMap().assign (&shell.plugin.parameter (0), 7);
    shell.editor->showSummaryWindow();
    auto* first = shell.editor->getSummaryWindow();
    ASSERT_NE (first, nullptr);
    EXPECT_EQ (first->getTitleLabel().getText(), "MIDI Summary");
    EXPECT_EQ (first->getBounds(), juce::Rectangle<int> (50, 50, 900, 500));
    EXPECT_TRUE (shell.editor->isShown (first, FrontWindow::transientMode));
    ASSERT_EQ (first->getEntries().size(), 1);

    shell.plugin.getMidiControlMap().assign (&shell.plugin.parameter (1), 8);
    // The entries are gathered when the window is built; a later assignment appears only in a
    // newly opened one.
    EXPECT_EQ (first->getEntries().size(), 1) << "a snapshot";
    // Becomes null when the component is deleted, so the deletion can be checked without touching
    // the raw pointer, which dangles by then.
    juce::Component::SafePointer<juce::Component> watch (first);
    shell.editor->showSummaryWindow();
    EXPECT_EQ (shell.editor->getSummaryWindow()->getEntries().size(), 2);
    // The new window is in place at once, while the replaced one is only required to be gone after
    // pending messages have run.
    pumpPendingMessages();
    EXPECT_EQ (watch.getComponent(), nullptr);

    // Its close button hides it; the editor deletes it once the click is over.
    watch = shell.editor->getSummaryWindow();
    // triggerClick posts the click instead of performing it, so nothing happens until the messages
    // are pumped.
    shell.editor->getSummaryWindow()->getCloseButton().triggerClick();
    pumpPendingMessages();
    EXPECT_EQ (shell.editor->getSummaryWindow(), nullptr);
    EXPECT_EQ (watch.getComponent(), nullptr);
    EXPECT_EQ (shell.editor->getNumItems(), 0);
}

// While the summary is in front the keys go to it: typed letters reach nothing behind it (the
// preset browser there took them and loaded a preset), Escape closes it, and then the keys go
// back behind. An empty map says that no controller is assigned.
TEST (HostAutomationWindow, TakesTheKeysWhileInFrontAndEscapeClosesIt)
{
    // Counts the key presses that reach it and consumes them, standing in for a component behind
    // the summary that would act on keys.
    struct KeyTaker : juce::Component
    {
        KeyTaker() { setWantsKeyboardFocus (true); }
        bool keyPressed (const juce::KeyPress&) override { ++keys; return true; }
        int keys = 0;
    };

    for (const bool withSlots : { false, true })
    {
        SCOPED_TRACE (withSlots ? "MIDI and host slots" : "MIDI only");
        TestPlugin::Settings settings;
        settings.userAssignableMap = withSlots;
        ShellFixture shell (settings);
        // Leaves no slot assigned, so the list is empty in this round too and the note for an
        // empty map applies.
        if (withSlots)
            shell.plugin.clearHostAutomationMap();
        KeyTaker behind;
        behind.setBounds (0, 0, 200, 200);
        shell.editor->addAndMakeVisible (behind);
        // Keyboard focus needs a component on a desktop window, so the editor is put into one
        // before focus is requested.
        HeadlessDesktopWindow window (*shell.editor);
        behind.grabKeyboardFocus();
        // Without this, the later count of zero could simply mean that the component never
        // received keys at all.
        ASSERT_TRUE (behind.hasKeyboardFocus (false));

        shell.editor->showSummaryWindow();
        juce::Component::SafePointer<HostAutomationWindow> summary (shell.editor->getSummaryWindow());
        ASSERT_NE (summary.getComponent(), nullptr);
        pumpPendingMessages();
        EXPECT_TRUE (summary->getEntries().isEmpty());
        EXPECT_EQ (summary->getContainer().getEmptyText(),
                   withSlots ? "No MIDI controller or host automation slot is assigned." : "No MIDI controller is assigned.");

        for (auto c : juce::String ("wst"))
            window.pressKey (juce::KeyPress (c, {}, c));
        // The window's focus coming back hands the keys to the component that had them last.
        behind.grabKeyboardFocus();
        // Pumping gives the summary the chance to take the focus back before the next key is sent.
        pumpPendingMessages();
        window.pressKey (juce::KeyPress (juce::KeyPress::downKey));
        pumpPendingMessages();
        EXPECT_EQ (behind.keys, 0) << "keys typed over the summary reached the component behind it";
        ASSERT_NE (summary.getComponent(), nullptr);

        window.pressKey (juce::KeyPress (juce::KeyPress::escapeKey));
        pumpPendingMessages();
        EXPECT_EQ (summary.getComponent(), nullptr) << "Escape closes it";
        EXPECT_EQ (shell.editor->getNumItems(), 0);

        // A count of exactly one also shows that none of the earlier keys were held back and
        // delivered late.
        behind.grabKeyboardFocus();
        window.pressKey (juce::KeyPress ('w', {}, 'w'));
        EXPECT_EQ (behind.keys, 1) << "the keys go behind again";
        // The editor does not own this local component, so it is taken out while both still exist.
        shell.editor->removeChildComponent (&behind);
    }
}

TEST (AboutWindow, ShowsTheIdentityBesideTheLogoAndTheBranchOnlyOutsideMaster)
{
    for (const auto* branch : { "master", "develop" })
    {
        SCOPED_TRACE (branch);
        TestPlugin::Settings settings;
        settings.branch = branch;
        settings.version = "1.2.3";
        ShellFixture shell (settings);
        shell.editor->showAboutWindow();
        auto* about = shell.editor->getAboutWindow();
        ASSERT_NE (about, nullptr);
        EXPECT_EQ (about->getBounds(), juce::Rectangle<int> (25, 140, 950, 320));
        EXPECT_TRUE (shell.editor->isShown (about, FrontWindow::modalCoveredMode));
        // The logo's column takes the first 288 px and the pane the remaining 662 of 950.
        EXPECT_EQ (about->getInfoPane().getBounds(), juce::Rectangle<int> (288, 0, 662, 320));
        ASSERT_NE (about->getLogo(), nullptr);
        const auto logo = about->getLogo()->getBoundsInParent();
        // The round picture whole, centred in its column: no edge of the window cuts it.
        EXPECT_NEAR (logo.getCentreX(), 144, 1);
        EXPECT_NEAR (logo.getCentreY(), 160, 1);
        EXPECT_NEAR (logo.getWidth(), 259, 3);
        EXPECT_TRUE (juce::Rectangle<int> (0, 0, 288, 320).expanded (1).contains (logo));
        // Picture and texts share one ground: no black corners around the circle (above it lies
        // the branch label, outside master).
        const auto image = about->createComponentSnapshot (about->getLocalBounds());
        // Three of the points lie in the logo's column outside the circle, the fourth in the info
        // pane.
        for (const auto corner : { juce::Point<int> (1, 160), juce::Point<int> (1, 318), juce::Point<int> (286, 318), juce::Point<int> (400, 160) })
            EXPECT_EQ (image.getPixelAt (corner.x, corner.y), juce::Colour (0xff202020)) << corner.toString();
        EXPECT_EQ (about->getBranchLabel().isVisible(), juce::String (branch) != "master");
        // The expected text names Linux and x86-64, so this check holds only for a build on that
        // platform.
        EXPECT_EQ (about->getInfoPane().extraInfo.versionLabel.getText(),
                   "Version 1.2.3 - Linux 64bit " + shell.plugin.getWrapperTypeName() + " (x86-64)");
        EXPECT_FALSE (about->getCredits().isVisible()) << "no credits in this product";
        EXPECT_EQ (about->getInfoPane().productLogo, nullptr);

        // The close button hides it; the editor deletes it afterwards.
        juce::Component::SafePointer<AboutWindow> watch (about);
        // From the pump that follows, only the safe pointer may be used; the raw one is left
        // dangling.
        about->getInfoPane().closeButton.triggerClick();
        pumpPendingMessages();
        EXPECT_EQ (watch.getComponent(), nullptr);
        EXPECT_EQ (shell.editor->getAboutWindow(), nullptr);
        EXPECT_EQ (shell.editor->getNumItems(), 0);
    }
}

TEST (AboutWindow, EscapeClosesIt)
{
    ShellFixture shell;
    HeadlessDesktopWindow window (*shell.editor);
    shell.editor->showAboutWindow();
    juce::Component::SafePointer<AboutWindow> about (shell.editor->getAboutWindow());
    ASSERT_NE (about.getComponent(), nullptr);

    // A true result means that the key was consumed, not just that the window closed.
    EXPECT_TRUE (window.pressKey (juce::KeyPress (juce::KeyPress::escapeKey)));
    pumpPendingMessages();
    EXPECT_EQ (about.getComponent(), nullptr);
    EXPECT_EQ (shell.editor->getNumItems(), 0);
}

TEST (AboutWindow, CreditsScrollUpAndStartAgainBelowOnceTheLastLineHasGone)
{
    juce::StringArray lines;
    for (int i = 0; i < 30; ++i)
        lines.add ("Credit line " + juce::String (i));
    CreditsText credits (lines.joinIntoString ("\n"));
    credits.setSize (300, 100);
    EXPECT_EQ (credits.getNumLines(), 30);
    // 30 lines of 13 px each.
    EXPECT_EQ (credits.getLabel().getHeight(), 390);

    credits.start();
    EXPECT_TRUE (credits.isTimerRunning());
    EXPECT_EQ (credits.getLabel().getY(), 105);
    // The callback is called by hand. No messages are pumped in this test, so the running timer
    // adds no steps of its own and the positions stay exact.
    credits.timerCallback();
    EXPECT_EQ (credits.getLabel().getY(), 104);
    // Going from 104 to -390 takes 104 + 390 = 494 steps of one pixel. The jump back to 105, 5 px
    // below the 100 px box, comes one step later.
    for (int step = 0; step < 104 + 390; ++step)
        credits.timerCallback();
    EXPECT_EQ (credits.getLabel().getY(), -390) << "the last line just left the top";
    credits.timerCallback();
    EXPECT_EQ (credits.getLabel().getY(), 105) << "and it starts again below";
    credits.stop();
    EXPECT_FALSE (credits.isTimerRunning());
}
