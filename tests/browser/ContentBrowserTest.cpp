#include "browser/ContentBrowser.h"
#include "core/content/PresetsDirectoryContent.h"
#include "core/parameters/ParameterManager.h"
#include "editor/BasePluginEditor.h"
#include "effect/KorvalinParameterIndex.h"
#include "skin/ColourIds.h"
#include "skin/ScaledGUI.h"
#include "tests/support/DoublingCost.h"
#include "tests/support/FactoryKorvalin.h"
#include "tests/support/HeadlessDesktop.h"
#include "tests/support/MessagePump.h"
#include "tests/support/TemporaryFolder.h"
#include "windows/InputTextWindow.h"

#include <gtest/gtest.h>

// The content browser window against a real plug-in instance over the factory content: its panes
// and drag bars, its state element, its keys, and opening and closing through the editor shell.
namespace
{
/** The editor shell at the product skins' base width, so that it finds and shows them. */
struct ShellWithProductSkins : BasePluginEditor
{
    using BasePluginEditor::BasePluginEditor;
    int getBaseWidth() const override { return 1180; }
};

struct ContentBrowserTest : ::testing::Test
{
    ContentBrowserTest()
    {
        editor = std::make_unique<ShellWithProductSkins> (*plugin.plugin);
        editor->initialize();
        editor->readyForDisplay();
        editor->setSize (1180, 640);
        window = std::make_unique<HeadlessDesktopWindow> (*editor);
        pumpPendingMessages();
    }

    ~ContentBrowserTest() override
    {
        window.reset();
        editor.reset();
    }

    ContentBrowser& browser() { return *editor->getPresetBrowser(); }

    /** A drag of the bar's grip by dx pixels. */
    void dragBar (ContentBrowser::Resizer& bar, int dx)
    {
        // Points in the editor's coordinates: the grip moves with the bar while it is dragged.
        const auto centre = editor->getLocalPoint (&bar.getGrip(), bar.getGrip().getLocalBounds().getCentre());
        const auto held = juce::ModifierKeys::leftButtonModifier;
        window->mouseAt (*editor, centre, held);
        window->mouseAt (*editor, centre + juce::Point<int> (dx / 2, 0), held);
        window->mouseAt (*editor, centre + juce::Point<int> (dx, 0), held);
        window->mouseAt (*editor, centre + juce::Point<int> (dx, 0), {});
    }

    FactoryKorvalin plugin;
    std::unique_ptr<ShellWithProductSkins> editor;
    std::unique_ptr<HeadlessDesktopWindow> window;
};
} // namespace

TEST_F (ContentBrowserTest, DragBarsResizeTheSidePanesWithinTheirLimits)
{
    editor->openPresetBrowser();
    ASSERT_TRUE (browser().isShowing());
    // The editor keeps a copy of the browsers' state for the host: a finished drag tells it.
    int stateChanges = 0;
    browser().onStateChanged = [&] (ContentBrowser&) { ++stateChanges; };

    dragBar (browser().leftResizer, 500);
    EXPECT_EQ (browser().getLeftPaneWidth(), 300);
    EXPECT_EQ (stateChanges, 1);
    EXPECT_EQ (browser().getContentPanel().getWidth(), 300);

    dragBar (browser().leftResizer, -500);
    EXPECT_EQ (browser().getLeftPaneWidth(), 150);

    // The loaded preset is selected at opening, so the item pane shows; its bar sits left of it:
    // dragging it right makes the pane narrower.
    ASSERT_TRUE (browser().getItemInfo().isVisible());
    dragBar (browser().rightResizer, 30);
    EXPECT_EQ (browser().getRightPaneWidth(), 170);
    EXPECT_EQ (browser().getItemInfo().getWidth(), 170);
    dragBar (browser().rightResizer, 500);
    EXPECT_EQ (browser().getRightPaneWidth(), 150);

    // Nothing selected: no item pane, no bar, the results reach the window's content edge.
    browser().getResultsList().clearSelection();
    EXPECT_FALSE (browser().getItemInfo().isVisible());
    EXPECT_FALSE (browser().rightResizer.isVisible());
    EXPECT_EQ (browser().getResultsList().getRight(), browser().getContentBounds().getRight());
}

TEST_F (ContentBrowserTest, EditingInTheItemPaneDisablesTheRestUntilItEnds)
{
    editor->openPresetBrowser();
    auto& info = browser().getItemInfo();
    ASSERT_TRUE (info.isVisible());

    juce::Component* others[] = { &browser().getResultsList(), &browser().getSearchInput(), &browser().getOkButton(),
                                  &browser().getCancelButton(), &browser().getPinnedButton(), &browser().getSourcesManager(),
                                  &browser().getFiltersEditor() };

    info.getAuthorHeader().getEditButton().triggerClick();
    pumpPendingMessages();
    ASSERT_EQ (info.getEditMode(), (int) ItemInfo::authorMode);
    for (auto* other : others)
        EXPECT_FALSE (other->isEnabled());

    // Closing the browser discards the edit, and everything works again.
    browser().close (true);
    pumpPendingMessages();
    EXPECT_EQ (info.getEditMode(), (int) ItemInfo::viewMode);
    for (auto* other : others)
        EXPECT_TRUE (other->isEnabled());
}

TEST_F (ContentBrowserTest, StateElementRoundTripsIntoANewBrowserAndIgnoresOtherBrowsers)
{
    auto& first = browser();
    first.getSearchInput().setText ("hall", true);
    first.getPinnedButton().setToggleState (true, juce::sendNotificationSync);
    first.getContentPanel().getSourcesHeader().getArrowButton().setToggleState (false, juce::sendNotificationSync);
    first.getContentPanel().getFilterHeader().getActivityButton().setToggleState (false, juce::sendNotificationSync);
    editor->openPresetBrowser();
    dragBar (first.leftResizer, 60);
    const auto state = first.saveState();

    EXPECT_EQ (state.getType().toString(), "ContentBrowser");
    EXPECT_EQ (state["name"].toString(), "Presets");
    EXPECT_EQ ((int) state["leftPane"], 260);
    EXPECT_EQ (state["search"].toString(), "hall");
    EXPECT_TRUE ((bool) state["pinned"]);
    EXPECT_FALSE (state.hasProperty ("favorite"));
    EXPECT_FALSE ((bool) state["sourcesExpanded"]);
    EXPECT_TRUE (state.getChildWithName ("FiltersEditor").isValid());

    // A second instance with its own editor takes the layout over. (The first window goes first:
    // a text field built while the mouse was last over a headless window sets the cursor of a
    // window that X does not know.)
    window.reset();
    FactoryKorvalin otherPlugin;
    BasePluginEditor other (*otherPlugin.plugin);
    other.initialize();
    auto& second = *other.getPresetBrowser();
    second.loadState (state);

    EXPECT_EQ (second.getLeftPaneWidth(), 260);
    EXPECT_EQ (second.getSearchInput().getText(), "hall");
    EXPECT_TRUE (second.getPinnedButton().getToggleState());
    EXPECT_FALSE (second.getFavouriteButton().getToggleState());
    EXPECT_FALSE (second.getContentPanel().getSourcesHeader().getArrowButton().getToggleState());
    EXPECT_FALSE (second.getFiltersEditor().isActive());
    EXPECT_FALSE (second.getContentPanel().getFilterHeader().getActivityButton().getToggleState());

    // Widths out of range are clamped; an element of another browser changes nothing.
    struct Case { juce::var left; juce::String name; int expected; };
    for (const auto& c : { Case { 80, "Presets", 150 }, Case { 999, "Presets", 300 }, Case { 222, "Reverb Models", 300 } })
    {
        juce::ValueTree tree ("ContentBrowser");
        tree.setProperty ("name", c.name, nullptr);
        tree.setProperty ("leftPane", c.left, nullptr);
        second.loadState (tree);
        EXPECT_EQ (second.getLeftPaneWidth(), c.expected) << c.left.toString() << " " << c.name;
    }
}

TEST_F (ContentBrowserTest, EscapeAndReturnCloseOnlyAChooser)
{
    int closes = 0;
    bool lastAccepted = false;
    browser().onClose = [&] (ContentBrowser&, bool accepted) { ++closes; lastAccepted = accepted; };

    // Shown in place (docked), the keys are left to others.
    browser().open (false, nullptr);
    EXPECT_FALSE (browser().keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)));
    EXPECT_FALSE (browser().keyPressed (juce::KeyPress (juce::KeyPress::returnKey)));
    browser().close (true);
    EXPECT_EQ (closes, 1);

    struct Case { int key; bool accepted; };
    for (const auto& c : { Case { juce::KeyPress::escapeKey, false }, Case { juce::KeyPress::returnKey, true } })
    {
        editor->openPresetBrowser();
        ASSERT_TRUE (browser().isShowing());
        EXPECT_TRUE (browser().keyPressed (juce::KeyPress (c.key)));
        pumpPendingMessages();   // the click is posted
        EXPECT_FALSE (browser().isShowing());
        EXPECT_EQ (lastAccepted, c.accepted);
    }
    EXPECT_EQ (closes, 3);

    // Closing what is not showing does nothing.
    browser().close (false);
    EXPECT_EQ (closes, 3);
}

TEST_F (ContentBrowserTest, CancelRestoresTheValuesFromBeforeTheBrowserOpenedAndOkKeepsThem)
{
    auto& parameters = plugin->getParameterManager();
    auto* volume = parameters.getParameter (KorvalinParameterIndex::outputVolume);
    ASSERT_NE (volume, nullptr);
    const auto before = volume->getNormalisedValue();
    const auto changed = before > 0.5f ? 0.1f : 0.9f;

    editor->togglePresetBrowser();
    ASSERT_TRUE (browser().isShowing());
    volume->setNormalisedValue (changed, true);
    browser().getCancelButton().triggerClick();
    pumpPendingMessages();
    EXPECT_FALSE (browser().isShowing());
    EXPECT_NEAR (volume->getNormalisedValue(), before, 1.0e-6);

    editor->togglePresetBrowser();
    volume->setNormalisedValue (changed, true);
    editor->togglePresetBrowser();   // the preset-name action closes as accepted
    EXPECT_FALSE (browser().isShowing());
    EXPECT_NEAR (volume->getNormalisedValue(), changed, 1.0e-6);
}

// A click on the loaded preset while it is edited loads it again (only an unchanged loaded preset
// is skipped), and Cancel brings the edit back.
TEST_F (ContentBrowserTest, AClickOnTheEditedLoadedPresetLoadsItAgainAndCancelBringsTheEditBack)
{
    auto* volume = plugin->getParameterManager().getParameter (KorvalinParameterIndex::outputVolume);
    ASSERT_NE (volume, nullptr);
    const auto name = plugin->getPresetSlotName (0);
    const auto stored = volume->getNormalisedValue();
    const auto changed = stored > 0.5f ? 0.1f : 0.9f;
    volume->setNormalisedValue (changed, true);
    pumpPendingMessages();
    const auto editedName = plugin->getPresetSlotName (0);
    ASSERT_NE (editedName, name) << "the edit marks the name";

    editor->togglePresetBrowser();
    auto& list = browser().getResultsList();
    const auto loadedKey = list.getCurrent();
    ASSERT_TRUE (loadedKey.isValid());

    auto* row = list.getRowComponent (list.indexOfShown (loadedKey));
    ASSERT_NE (row, nullptr);
    window->mouseAt (*row, { 30, 10 }, juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier));
    window->mouseAt (*row, { 30, 10 });
    pumpPendingMessages();
    EXPECT_EQ (plugin->getPresetSlotName (0), name);
    EXPECT_NEAR (volume->getNormalisedValue(), stored, 1.0e-6) << "loaded again";

    browser().getCancelButton().triggerClick();
    pumpPendingMessages();
    EXPECT_NEAR (volume->getNormalisedValue(), changed, 1.0e-6) << "Cancel brings the edit back";
    EXPECT_EQ (plugin->getPresetSlotName (0), editedName);
}

namespace
{
/** With a folder given, the picture is written there as <what>-<theme>-<scale>x.png. */
void writeShot (const juce::String& folder, const char* what, const char* themeName, float scale, const juce::Image& image)
{
    if (folder.isEmpty())
        return;

    juce::File file (juce::File (folder).getChildFile (juce::String (what) + "-" + themeName + "-"
                                                       + juce::String ((int) scale) + "x.png"));
    file.deleteFile();
    juce::FileOutputStream out (file);
    juce::PNGImageFormat().writeImageToStream (image, out);
}
} // namespace

// The preset browser as the user sees it over the editor, in both themes at 100 % and 200 %: the
// window in the theme's background, OK in the confirm colour, the pane layout scaled with the skin.
// With KORVALIN_BROWSER_SHOTS set to a folder, the pictures are written there for a look.
TEST_F (ContentBrowserTest, PaintsItsThemeAtBothScales)
{
    const auto shotsFolder = juce::SystemStats::getEnvironmentVariable ("KORVALIN_BROWSER_SHOTS", {});
    juce::SharedResourcePointer<GlobalGuiTheme> theme;

    for (const auto* themeName : { "Light", "Dark" })
        for (const auto scale : { 1.0f, 2.0f })
        {
            SCOPED_TRACE (testing::Message() << themeName << " " << scale);
            ScaledGUI::getInstance()->scale = scale;
            theme->setTheme (themeName);
            editor->setSize ((int) (1180 * scale), (int) (640 * scale));
            editor->openPresetBrowser();
            pumpPendingMessages();

            auto& shown = browser();
            const auto area = editor->getLocalArea (&shown, shown.getLocalBounds());
            EXPECT_NEAR (area.getWidth(), 0.9 * editor->getWidth(), 2.0 * scale);
            EXPECT_TRUE (editor->getLocalBounds().contains (area));

            const auto image = editor->createComponentSnapshot (editor->getLocalBounds());
            const auto ok = editor->getLocalArea (&shown.getOkButton(), shown.getOkButton().getLocalBounds());
            EXPECT_EQ (image.getPixelAt (ok.getCentreX(), ok.getY() + 3), theme->getColour (themeConfirm));
            // The empty cell of the search row, between the toggles and Cancel.
            const auto gapX = (shown.getFavouriteButton().getRight() + shown.getCancelButton().getX()) / 2;
            const auto inside = editor->getLocalPoint (&shown, juce::Point<int> (gapX, shown.getOkButton().getBounds().getCentreY()));
            EXPECT_EQ (image.getPixelAt (inside.x, inside.y), shown.findColour (windowBackgroundColourId));

            writeShot (shotsFolder, "preset-browser", themeName, scale, image);

            shown.close (true);

            // The reverb-model browser: only the results, the search field and the toggles.
            ContentBrowser models (*editor, Korvalin::reverbModelSlot, { "reverb", "model", "models" });
            models.setShowLeftPane (false);
            models.setShowRightPane (false);
            models.getResultsList().setColumnWidth (227);
            ScaledGUI::getInstance()->applyTransform (models);
            models.setSize (600, 400);
            models.open (false, nullptr);
            models.setTopLeftPosition (20, 20);
            pumpPendingMessages();

            EXPECT_GT (models.getResultsList().getNumShown(), 0);
            EXPECT_EQ (models.getResultsList().getX(), models.getContentBounds().getX());
            EXPECT_EQ (models.getResultsList().getRight(), models.getContentBounds().getRight());
            EXPECT_FALSE (models.getItemInfo().isVisible());
            EXPECT_TRUE (models.getContentPanel().getBounds().isEmpty());

            if (shotsFolder.isNotEmpty())
                writeShot (shotsFolder, "model-browser", themeName, scale,
                           models.createComponentSnapshot (models.getLocalBounds(), true, scale));

            models.close (true);
            editor->removeChildComponent (&models);
        }

    ScaledGUI::getInstance()->scale = 1.0f;
    theme->setTheme ("Light");
}

// The preset browser's main road on the factory presets: a tag chip narrows the list, a click on
// a row and the down key load presets (their values and their reverb model), Cancel goes back to
// what was loaded before, OK keeps the last load.
TEST_F (ContentBrowserTest, TagFilterClickAndDownKeyLoadPresetsCancelGoesBackOkKeeps)
{
    auto& parameters = plugin->getParameterManager();
    const auto nameAtStart = plugin->getPresetSlotName (0);
    const auto modelAtStart = plugin->getPresetSlotName (Korvalin::reverbModelSlot);
    const auto valuesAtStart = [&]
    {
        juce::StringArray texts;
        for (int i = 0; i < KorvalinParameterIndex::numPresetParameters; ++i)
            texts.add (parameters.getParameter (i)->getText());
        return texts;
    };
    const auto before = valuesAtStart();

    editor->openPresetBrowser();
    auto& list = browser().getResultsList();
    const auto all = list.getNumShown();
    ASSERT_GT (all, 4);

    auto* chip = browser().getFiltersEditor().getFilterComp().findGroupComp ("Hall")->findChip ("Hall");
    ASSERT_NE (chip, nullptr);
    window->clickOn (*chip);
    pumpPendingMessages();
    const auto halls = list.getNumShown();
    EXPECT_GT (halls, 0);
    EXPECT_LT (halls, all);
    for (int i = 0; i < halls; ++i)
        EXPECT_TRUE (list.getShownItem (i)->tags.contains ("Hall")) << list.getShownItem (i)->name;

    // Click on the first row: the preset loads with its reverb model.
    ASSERT_NE (list.getRowComponent (0), nullptr);
    window->clickOn (*list.getRowComponent (0));
    pumpPendingMessages();
    const auto first = *list.getShownItem (0);
    EXPECT_EQ (plugin->getPresetSlotName (0), first.name);
    const auto firstModel = plugin->getPresetSlotName (Korvalin::reverbModelSlot);
    EXPECT_EQ (parameters.getParameter (KorvalinParameterIndex::reverbModel)->getText(), firstModel);

    // The down key moves on and loads the next one.
    ASSERT_GT (halls, 1);
    EXPECT_TRUE (window->pressKey (juce::KeyPress (juce::KeyPress::downKey)));
    pumpPendingMessages();
    EXPECT_EQ (plugin->getPresetSlotName (0), list.getShownItem (1)->name);

    // Cancel: the values, the name and the model from before the browser opened.
    browser().getCancelButton().triggerClick();
    pumpPendingMessages();
    EXPECT_FALSE (browser().isShowing());
    EXPECT_EQ (valuesAtStart(), before);
    EXPECT_EQ (plugin->getPresetSlotName (0), nameAtStart);
    EXPECT_EQ (plugin->getPresetSlotName (Korvalin::reverbModelSlot), modelAtStart);

    // OK keeps the preset loaded last.
    editor->openPresetBrowser();
    window->clickOn (*list.getRowComponent (1));
    pumpPendingMessages();
    const auto kept = plugin->getPresetSlotName (0);
    EXPECT_EQ (kept, list.getShownItem (1)->name);
    browser().getOkButton().triggerClick();
    pumpPendingMessages();
    EXPECT_FALSE (browser().isShowing());
    EXPECT_EQ (plugin->getPresetSlotName (0), kept);
}

// The sources panel drives the list, and the browser's writes come back into it: a source
// switched off leaves the list, a saved preset appears selected, and both survive in the state.
TEST_F (ContentBrowserTest, SourcesPanelAndSavesReachTheListAndTheState)
{
    editor->openPresetBrowser();
    auto& list = browser().getResultsList();
    auto& sources = browser().getSourcesManager();
    ASSERT_EQ (sources.getNumRows(), 2);
    EXPECT_TRUE (sources.isShowing());

    ASSERT_TRUE (browser().saveItem ("My Room"));
    ASSERT_TRUE (pumpMessagesUntil ([&] { return list.getCurrent().name == "My Room"; }));
    EXPECT_EQ (plugin->getPresetSlotName (0), "My Room");
    EXPECT_TRUE (list.isSelected (list.getCurrent()));
    const auto withFactory = list.getNumShown();

    // A click on the factory row switches the factory off: only the user's preset is left.
    auto* factoryRow = sources.getRow (0);
    ASSERT_EQ (factoryRow->getSource()->getName(), "Factory");
    window->clickOn (*factoryRow);
    pumpPendingMessages();
    EXPECT_EQ (list.getShownNames(), juce::StringArray ("My Room"));
    EXPECT_LT (list.getNumShown(), withFactory);

    const auto state = browser().saveState();
    EXPECT_EQ (state.getChildWithName ("SourcesManager")["activeSources"].toString(), "User");

    window.reset();
    FactoryKorvalin otherPlugin;
    BasePluginEditor other (*otherPlugin.plugin);
    other.initialize();
    other.getPresetBrowser()->loadState (state);
    EXPECT_FALSE (other.getPresetBrowser()->getSourcesManager().getRow (0)->getToggleState());
    EXPECT_EQ (other.getPresetBrowser()->getResultsList().getShownNames(), juce::StringArray ("My Room"));
}

// Renaming takes the plug-in's preset name along only when the renamed item is the loaded one: the
// name moves with it (an edited preset stays marked as edited) and the file keeps the sound it
// held; renaming another item leaves the name on the sound the plug-in has.
TEST_F (ContentBrowserTest, RenamingAnItemRenamesThePluginsPresetOnlyWhenItIsTheLoadedOne)
{
    editor->openPresetBrowser();
    auto& list = browser().getResultsList();
    auto* user = plugin->getUserContent (0);
    ASSERT_NE (user, nullptr);
    for (const auto* name : { "Mine B", "Mine A" })
    {
        ASSERT_TRUE (browser().saveItem (name));
        ASSERT_TRUE (pumpMessagesUntil ([&] { return list.getCurrent().name == name; }));
    }
    ASSERT_EQ (plugin->getPresetSlotName (0), "Mine A");

    const auto rename = [&] (const juce::String& from, const juce::String& to)
    {
        list.showRenameDialog ({ user, from });
        auto* dialog = dynamic_cast<Zunt::InputTextWindow*> (list.getRenameDialog());
        if (dialog == nullptr)
            return false;
        dialog->getEditor().setText (to, true);
        dialog->getDefaultButton()->triggerClick();
        pumpPendingMessages();
        return user->containsItem (to);
    };
    const auto bytes = [&] (const juce::String& name)
    {
        juce::MemoryBlock block;
        plugin->getContentFolder (0).getChildFile (name + ".kvprs").loadFileAsData (block);
        return block;
    };

    ASSERT_TRUE (rename ("Mine B", "Other"));
    EXPECT_EQ (plugin->getPresetSlotName (0), "Mine A") << "another item's rename renamed the loaded preset";

    const auto held = bytes ("Mine A");
    ASSERT_GT (held.getSize(), 0u);
    ASSERT_TRUE (rename ("Mine A", "Renamed"));
    EXPECT_EQ (plugin->getPresetSlotName (0), "Renamed");
    EXPECT_EQ (plugin->getPresetSlotInfo (0).path, "User/Renamed");
    EXPECT_EQ (bytes ("Renamed"), held);

    auto* volume = plugin->getParameterManager().getParameter (KorvalinParameterIndex::outputVolume);
    volume->setNormalisedValue (0.123f, true);
    pumpPendingMessages();
    ASSERT_EQ (plugin->getPresetSlotName (0), "*Renamed");
    ASSERT_TRUE (rename ("Renamed", "Edited"));
    EXPECT_EQ (plugin->getPresetSlotName (0), "*Edited") << "an edited preset stays marked as edited";
    EXPECT_NEAR (volume->getNormalisedValue(), 0.123f, 1.0e-6);
    EXPECT_EQ (bytes ("Edited"), held);

    // A rename the folder refuses (something else holds the new file name) tells the user; the
    // item keeps its name, its file and the loaded preset its name.
    ASSERT_TRUE (plugin->getContentFolder (0).getChildFile ("Taken.kvprs").getChildFile ("inside").createDirectory());
    EXPECT_FALSE (rename ("Edited", "Taken"));
    auto* message = browser().getOperations().getOpenDialog();
    ASSERT_NE (message, nullptr) << "a failed rename said nothing";
    EXPECT_TRUE (message->getMessage().contains ("\"Edited\" could not be renamed to \"Taken\"")) << message->getMessage();
    EXPECT_EQ (bytes ("Edited"), held);
    EXPECT_EQ (plugin->getPresetSlotName (0), "*Edited");
}

// A source that goes away while the browser lists it (the plug-in replaces or deletes its
// sources) leaves the list, the item pane and the sources panel at once: nothing keeps a key,
// row or copy that would reach into it later.
TEST_F (ContentBrowserTest, ASourceDeletedWhileListedLeavesTheBrowserAtOnce)
{
    TemporaryFolder temp;
    auto extra = std::make_unique<PresetsDirectoryContent<Preset>> (*plugin.plugin, "Extra", 0, temp.folder,
                                                                     plugin->getContentFileExtension (0));
    ASSERT_TRUE (extra->saveItem ("Extra Room"));

    editor->openPresetBrowser();
    auto& list = browser().getResultsList();
    browser().getSourcesManager().addSources ({ extra.get() });
    pumpPendingMessages();
    ASSERT_EQ (browser().getSourcesManager().getNumRows(), 3);
    ASSERT_TRUE (list.getShownNames().contains ("Extra Room"));

    list.select ({ extra.get(), "Extra Room" }, true, true);
    pumpPendingMessages();
    ASSERT_EQ (browser().getItemInfo().getSelection().current.source, extra.get());

    extra.reset();
    EXPECT_EQ (browser().getSourcesManager().getNumRows(), 2);
    EXPECT_FALSE (list.getShownNames().contains ("Extra Room"));
    EXPECT_EQ (list.getSources().size(), 2);
    EXPECT_EQ (browser().getItemInfo().getSelection().current.source, nullptr);
    EXPECT_TRUE (browser().getItemInfo().getSelection().items.isEmpty());
    EXPECT_FALSE (browser().getItemInfo().isVisible());

    // The browser keeps working on what is left.
    window->pressKey (juce::KeyPress (juce::KeyPress::homeKey));
    pumpPendingMessages();
    EXPECT_EQ (plugin->getPresetSlotName (0), list.getShownItem (0)->name);
}

// A tag that items carry but no design holds is offered in the unnamed group after a rebuild,
// and the user's design file never stores it.
TEST_F (ContentBrowserTest, ItemTagsMissingFromTheDesignsGoToTheUnnamedGroupOnly)
{
    browser(); // the browser is there when the item's tags change
    auto* user = plugin->getUserContent (0);
    ASSERT_TRUE (user->saveItem ("Tagged Room"));
    pumpPendingMessages();
    // As the item pane writes tags: through the source's own record, whose change rebuilds.
    ASSERT_TRUE (user->findItem ("Tagged Room")->setTags ({ "Plate" }));
    pumpPendingMessages();

    const auto& design = browser().getFiltersEditor().getUserDesign();
    const TagGroup* unnamed = nullptr;
    for (const auto& group : design.groups)
        if (group.name.isEmpty())
            unnamed = &group;
    ASSERT_NE (unnamed, nullptr);
    EXPECT_TRUE (unnamed->tags.contains ("Plate"));

    const auto userFile = plugin->getContentSettingsFolder (0).getChildFile ("User.filter");
    EXPECT_FALSE (userFile.loadFileAsString().contains ("Plate"));
}

// Typing in the search field narrows the list on every key; Return moves on to the list, where
// the keys move the selection again.
TEST_F (ContentBrowserTest, SearchFiltersOnEveryKeyAndReturnMovesOnToTheList)
{
    editor->openPresetBrowser();
    auto& list = browser().getResultsList();
    auto& search = browser().getSearchInput();
    const auto all = list.getNumShown();

    search.grabKeyboardFocus();
    ASSERT_TRUE (search.hasKeyboardFocus (false));
    window->pressKey (juce::KeyPress ('h', {}, 'h'));
    const auto afterH = list.getNumShown();
    window->pressKey (juce::KeyPress ('a', {}, 'a'));
    window->pressKey (juce::KeyPress ('l', {}, 'l'));
    const auto afterHal = list.getNumShown();
    EXPECT_LT (afterH, all);
    EXPECT_LT (afterHal, afterH);
    EXPECT_GT (afterHal, 0);
    for (const auto& name : list.getShownNames())
        EXPECT_TRUE (name.containsIgnoreCase ("hal")) << name;

    window->pressKey (juce::KeyPress (juce::KeyPress::returnKey));
    pumpPendingMessages();
    EXPECT_TRUE (list.hasKeyboardFocus (false));
    EXPECT_TRUE (browser().isShowing()) << "Return in the search field does not accept";

    // Down and Tab move on to the list too, and the list's keys work from there.
    for (const auto key : { juce::KeyPress::downKey, juce::KeyPress::tabKey })
    {
        search.grabKeyboardFocus();
        window->pressKey (juce::KeyPress (key));
        pumpPendingMessages();
        EXPECT_TRUE (list.hasKeyboardFocus (false)) << key;
        EXPECT_EQ (search.getText(), "hal");
    }
    const auto before = list.getCurrent();
    window->pressKey (juce::KeyPress (juce::KeyPress::downKey));
    EXPECT_NE (list.getCurrent(), before) << "Down in the list moves the selection";
}

// The whole way a host takes: the layout of the plug-in's own preset browser goes into the state
// the host saves and comes back in a new instance that the host gives that state.
TEST_F (ContentBrowserTest, TheLayoutTravelsInThePluginStateToANewInstance)
{
    auto* shell = dynamic_cast<BasePluginEditor*> (plugin->getEditor());
    ASSERT_NE (shell, nullptr);
    auto& first = *shell->getPresetBrowser();

    juce::ValueTree layout ("ContentBrowser");
    layout.setProperty ("name", "Presets", nullptr);
    layout.setProperty ("leftPane", 260, nullptr);
    layout.setProperty ("rightPane", 180, nullptr);
    layout.setProperty ("descExpanded", false, nullptr);
    juce::ValueTree sources ("SourcesManager");
    sources.setProperty ("activeSources", "User", nullptr);
    layout.appendChild (sources, nullptr);
    first.loadState (layout);
    first.getSearchInput().setText ("room", true);
    first.getContentPanel().getFilterHeader().getActivityButton().triggerClick();   // filter off
    first.getFavouriteButton().triggerClick();
    pumpPendingMessages();

    juce::MemoryBlock chunk;
    plugin->getStateInformation (chunk);

    // One element per browser, even where one browser serves several content types.
    const auto written = plugin->createStateXml (false);
    const auto* browsers = written->getChildByName ("Editor")->getChildByName ("Browsers");
    ASSERT_NE (browsers, nullptr);
    int presetBrowsers = 0;
    for (auto* child : browsers->getChildIterator())
        presetBrowsers += child->getStringAttribute ("name") == "Presets" ? 1 : 0;
    EXPECT_EQ (presetBrowsers, 1);
    window.reset();

    FactoryKorvalin second;
    second->setStateInformation (chunk.getData(), (int) chunk.getSize());
    pumpPendingMessages();
    auto* restored = dynamic_cast<BasePluginEditor*> (second->getEditor())->getPresetBrowser();

    EXPECT_EQ (restored->getLeftPaneWidth(), 260);
    EXPECT_EQ (restored->getRightPaneWidth(), 180);
    EXPECT_EQ (restored->getSearchInput().getText(), "room");
    EXPECT_TRUE (restored->getFavouriteButton().getToggleState());
    EXPECT_FALSE (restored->getPinnedButton().getToggleState());
    EXPECT_FALSE (restored->getFiltersEditor().isActive());
    EXPECT_FALSE (restored->getItemInfo().getDescriptionHeader().getArrowButton().getToggleState());
    EXPECT_TRUE (restored->getItemInfo().getTagsHeader().getArrowButton().getToggleState());
    EXPECT_FALSE (restored->getSourcesManager().getRow (0)->getToggleState());
    EXPECT_TRUE (restored->getSourcesManager().getRow (1)->getToggleState());
}

// The files of a drop are imported on the operation's worker; what the message thread does for
// them (handing the lock over per file, the rebuild, selecting every new item) used to compare
// each name with every item and every selected key.
TEST_F (ContentBrowserTest, ADropOfManyFilesSelectsThemAllAtALinearCostToTheMessageThread)
{
    editor->openPresetBrowser();
    pumpPendingMessages();
    auto& user = *plugin->getUserContent (0);
    TemporaryFolder dropped;
    const auto text = user.getCurrentStateText();

    const auto ratio = doublingCostRatio (300, [&] (int n)
    {
        for (auto& name : user.getItemNames())
            user.removeItem (name);

        dropped.folder.deleteRecursively();
        dropped.folder.createDirectory();
        juce::StringArray paths;

        for (int i = 0; i < n; ++i)
        {
            const auto file = dropped.folder.getChildFile ("Dropped " + juce::String (i) + ".kvprs");
            file.replaceWithText (text);
            paths.add (file.getFullPathName());
        }

        return [this, paths]
        {
            ASSERT_TRUE (browser().dropFiles (paths));
            ASSERT_TRUE (pumpMessagesUntil ([this] { return ! browser().getOperations().isRunning(); }, 60000));
            EXPECT_EQ (browser().getResultsList().getSelection().size(), paths.size());
            EXPECT_EQ (browser().getOperations().getOpenDialog(), nullptr) << "nothing refused";
        };
    }, 1);
    EXPECT_LT (ratio, linearCostLimit);

    for (auto& name : user.getItemNames())
        user.removeItem (name);
}
