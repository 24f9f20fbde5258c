// The editor's settings menu: what it offers, what each item does, and the MIDI CC map files.
#include <gtest/gtest.h>

#include "core/parameters/ParameterManager.h"
#include "editor/BasePluginEditor.h"
#include "tests/core/state/TestPlugin.h"
#include "tests/support/MessagePump.h"
#include "windows/TimeLimitedAlert.h"

namespace
{
/** The shell as a product shows it (1180-pixel skins), with the file choosers replaced by a record
    of what was asked; the test answers for the user. */
struct MenuEditor : BasePluginEditor
{
    using BasePluginEditor::BasePluginEditor;
    using BasePluginEditor::midiMapFileChosen;
    // The width that counts as 100% in the Size menu: 1180 shows as 100% and 2360 as 200%.
    int getBaseWidth() const override { return 1180; }

    // Opens no dialog and returns at once. The callback is kept in answer, and the test calls it
    // later with a file to play the user's choice.
    void launchFileChooser (const juce::String& title, const juce::File&, const juce::String& patterns, int options,
                            std::function<void (const juce::File&)> onChosen) override
    {
        chooserTitle = title;
        chooserPatterns = patterns;
        chooserFlags = options;
        answer = std::move (onChosen);
    }

    juce::String chooserTitle, chooserPatterns;
    int chooserFlags = 0;
    // Empty until a chooser has been asked for; a later request replaces it.
    std::function<void (const juce::File&)> answer;
};

// What a test compares of a menu item. The id is not stored here, as it is the key of the map that
// itemsOf returns.
struct MenuItem
{
    juce::String path; // submenu names and the item text joined by "/"
    bool ticked = false;
};

/** Every item of the menu by id, with the submenus it lies in. */
std::map<int, MenuItem> itemsOf (const juce::PopupMenu& menu, const juce::String& prefix = {})
{
    // Filled by recursion, with the path growing by one submenu name per level. An item that opens
    // a submenu is not listed itself, and neither is one with id 0, such as a separator. If an id
    // occurred twice, the later item would replace the earlier one.
    std::map<int, MenuItem> items;
    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
    {
        auto& item = it.getItem();
        if (item.subMenu != nullptr)
            for (auto& [id, sub] : itemsOf (*item.subMenu, prefix + item.text + "/"))
                items[id] = sub;
        else if (item.itemID != 0)
            items[item.itemID] = { prefix + item.text, item.isTicked };
    }
    return items;
}

// Gives the names in menu order, so comparing the list checks the order as well as the content.
juce::StringArray topLevelOf (const juce::PopupMenu& menu)
{
    juce::StringArray names;
    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
        if (! it.getItem().isSeparator)
            names.add (it.getItem().text);
    return names;
}

// Gives each test a started plugin, a skins folder with two themes in two sizes, and an editor
// ready for display on the Default theme at 1180.
struct SettingsMenuTest : ::testing::Test
{
    SettingsMenuTest()
    {
        plugin.startUp();
        skins = plugin.getFolder ("AppData").getChildFile ("Skins");
        // Clears what an earlier run may have left, so that the menu lists exactly the four skins
        // copied below.
        skins.deleteRecursively();
        for (auto entry : { "Default/1180", "Default/2360", "Dark/1180", "Dark/2360" })
        {
            const juce::String name (entry);
            const auto target = skins.getChildFile (name + ".zuntskin");
            // The theme's folder has to exist before the skin file is copied into it.
            target.getParentDirectory().createDirectory();
            juce::File (KORVALIN_SKINS_DIR).getChildFile (name + ".zuntskin").copyFileTo (target);
        }
        // Built only after the skins are in place, so that the editor finds them when it starts.
        editor = std::make_unique<MenuEditor> (plugin);
        editor->initialize();
        editor->readyForDisplay();
    }
    ~SettingsMenuTest() override
    {
        // The editor goes before the skin files it was showing, and before the plugin it was built
        // over.
        editor.reset();
        skins.deleteRecursively();
        // A default state saved by one test must not reach the plugin of the next.
        plugin.getDefaultStateFile().deleteFile();
    }

    // Declared before the editor, so that it is destroyed after it.
    TestPlugin plugin;
    juce::File skins;
    std::unique_ptr<MenuEditor> editor;
};
} // namespace

TEST_F (SettingsMenuTest, TheMenuOffersTheMapsTheSkinsTheScalesAndTheDefaultState)
{
    juce::Array<int> extensionCalls;
    // Has to be set before the menu is built. The added item lands in the GUI submenu, hence the
    // path GUI/Extra below.
    editor->menuExtensions.addGuiItems = [] (juce::PopupMenu& m) { m.addItem (700, "Extra"); };

    auto menu = editor->createSettingsMenu();
    EXPECT_EQ (topLevelOf (menu), juce::StringArray ({ "MIDI", "GUI", "Quality", "Default State", "About" }))
        << "no host automation and no developer submenu in this plug-in";

    auto items = itemsOf (menu);
    // The scale ids count up from 350 in steps of 25%: 353 is 100 + 3 x 25 = 175%, and 362 is 100
    // + 12 x 25 = 400%, the last one, so 363 must not exist.
    struct Expected { int id; const char* path; bool ticked; };
    for (const auto& e : { Expected { 100, "MIDI/Load Map", false }, Expected { 101, "MIDI/Save Map", false },
                           Expected { 210, "MIDI/Show Map", false },
                           Expected { 300, "GUI/Theme/Dark", false }, Expected { 301, "GUI/Theme/Default", true },
                           Expected { 310, "GUI/Size/100%", true }, Expected { 311, "GUI/Size/200%", false },
                           Expected { 350, "GUI/System Scale/100%", true }, Expected { 353, "GUI/System Scale/175%", false },
                           Expected { 362, "GUI/System Scale/400%", false }, Expected { 700, "GUI/Extra", false },
                           Expected { 401, "Quality/Real-time/Normal", true }, Expected { 452, "Quality/Offline/Best", false },
                           Expected { 500, "Default State/Restore factory", false },
                           Expected { 501, "Default State/Save current", false }, Expected { 510, "About", false } })
    {
        // Checked first, because operator[] on the map would quietly add an empty item for a
        // missing id.
        ASSERT_EQ (items.count (e.id), 1u) << e.id;
        EXPECT_EQ (items[e.id].path, e.path);
        EXPECT_EQ (items[e.id].ticked, e.ticked) << e.path;
    }
    EXPECT_EQ (items.count (363), 0u);

    // Size names that are no plain width stand as they are; one theme shows no theme choice.
    skins.getChildFile ("Dark").deleteRecursively();
    // The copy sorts after 1180, so it takes the second size id, 311, which was 200% before.
    skins.getChildFile ("Default/1180.zuntskin").copyFileTo (skins.getChildFile ("Default/1180px.zuntskin"));
    editor->scanSkins();
    // 1.25 is one step above 100%, so the tick moves from 350 to 351.
    editor->setSystemScale (false, true, 1.25f);
    items = itemsOf (editor->createSettingsMenu());
    EXPECT_EQ (items.count (300), 0u);
    EXPECT_EQ (items[311].path, "GUI/Size/1180px");
    EXPECT_FALSE (items[350].ticked);
    EXPECT_TRUE (items[351].ticked);
}

TEST_F (SettingsMenuTest, EveryItemDoesWhatItSays)
{
    juce::Array<int> extensionCalls;
    editor->menuExtensions.handleMainResult = [&] (int id) { extensionCalls.add (id); };
    // Results passed to the MIDI handler are recorded as negative numbers, so one list shows which
    // handler was called and in which order.
    editor->menuExtensions.handleMidiResult = [&] (int id) { extensionCalls.add (-id); };
    auto& manager = plugin.getParameterManager();
    const auto defaultStateFile = plugin.getDefaultStateFile();

    struct Case
    {
        // In the quality ranges the last digit is the value set: 402 sets the real-time quality to
        // 2, and 450 sets the offline quality to 0.
        int id;
        std::function<void()> check;
    };
    // The order matters. 311 leaves Default at 2360, from which 300 starts and to which it returns
    // when declined; 501 writes the file that 500 deletes. 700 comes last and expects only its own
    // two entries, which shows that the built-in items above were not passed on to the extensions.
    const Case cases[] = {
        { 100, [&] {
              EXPECT_EQ (editor->chooserTitle, "Load MIDI CC Map");
              EXPECT_EQ (editor->chooserPatterns, "*.xxccmap");
              EXPECT_TRUE (editor->chooserFlags & juce::FileBrowserComponent::openMode);
          } },
        { 101, [&] {
              EXPECT_EQ (editor->chooserTitle, "Save MIDI CC Map");
              EXPECT_TRUE (editor->chooserFlags & juce::FileBrowserComponent::saveMode);
              EXPECT_TRUE (editor->chooserFlags & juce::FileBrowserComponent::warnAboutOverwriting);
          } },
        { 311, [&] {
              // The requested skin changes at once, while the skin itself is loaded later, which
              // is why the alert has to be waited for.
              EXPECT_EQ (editor->getRequestedSkin(), BasePluginEditor::SkinDesc ("Default", "2360"));
              ASSERT_TRUE (pumpMessagesUntil ([&] { return editor->getGuiChangedAlert() != nullptr; }, 10000))
                  << "a skin chosen in the menu asks whether to keep it";
              editor->getGuiChangedAlert()->closeWithResult (Zunt::AlertWindow::okButton);
              EXPECT_EQ (editor->getCurrentSkin(), BasePluginEditor::SkinDesc ("Default", "2360"));
          } },
        { 300, [&] {
              EXPECT_EQ (editor->getRequestedSkin(), BasePluginEditor::SkinDesc ("Dark", "2360")) << "the size stays";
              ASSERT_TRUE (pumpMessagesUntil ([&] { return editor->getGuiChangedAlert() != nullptr; }, 10000));
              editor->getGuiChangedAlert()->closeWithResult (Zunt::AlertWindow::cancelButton);
              // Declining loads the previous skin again, so the current skin is read only after
              // that second load has finished.
              ASSERT_TRUE (pumpMessagesUntil ([&] { return ! editor->isLoadingSkin() && ! editor->isUpdatePending(); }, 10000));
              EXPECT_EQ (editor->getCurrentSkin(), BasePluginEditor::SkinDesc ("Default", "2360")) << "declined";
          } },
        { 354, [&] {
              // 354 is four steps of 25% above 100%, which makes 2.0. The scale applies before the
              // alert is answered, and OK keeps it.
              EXPECT_EQ (editor->getSystemScale(), 2.0f);
              ASSERT_NE (editor->getSystemScaleAlert(), nullptr);
              editor->getSystemScaleAlert()->closeWithResult (Zunt::AlertWindow::okButton);
              EXPECT_EQ (editor->getSystemScale(), 2.0f);
          } },
        { 402, [&] { EXPECT_EQ (manager.getParameter (BasePlugin::realtimeQualityId)->getIntValue(), 2); } },
        { 450, [&] { EXPECT_EQ (manager.getParameter (BasePlugin::offlineQualityId)->getIntValue(), 0); } },
        { 501, [&] {
              ASSERT_NE (editor->getSaveDefaultQuestion(), nullptr);
              EXPECT_EQ (editor->getSaveDefaultQuestion()->getTitleLabel().getText(), "Save default state");
              editor->getSaveDefaultQuestion()->closeWithResult (Zunt::AlertWindow::okButton);
              EXPECT_TRUE (defaultStateFile.existsAsFile());
          } },
        { 500, [&] {
              ASSERT_NE (editor->getRestoreDefaultQuestion(), nullptr);
              // The comparison is exact, including the space at the end of the title.
              EXPECT_EQ (editor->getRestoreDefaultQuestion()->getTitleLabel().getText(), "Restore default state ");
              editor->getRestoreDefaultQuestion()->closeWithResult (Zunt::AlertWindow::okButton);
              EXPECT_FALSE (defaultStateFile.existsAsFile());
          } },
        { 210, [&] {
              ASSERT_NE (editor->getSummaryWindow(), nullptr);
              EXPECT_TRUE (editor->getSummaryWindow()->isVisible());
              EXPECT_EQ (editor->getSummaryWindow()->getTitleLabel().getText(), "MIDI Summary");
          } },
        { 510, [&] {
              // The window opens from the message queue, so it is looked for only after pumping.
              pumpPendingMessages();
              EXPECT_NE (editor->getAboutWindow(), nullptr);
              EXPECT_FALSE (manager.getParameter (ParameterManager::aboutIndex)->getBoolValue())
                  << "the About parameter is back to false once the window opened";
          } },
        { 700, [&] { EXPECT_EQ (extensionCalls, juce::Array<int> ({ 700, -700 })); } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.id);
        editor->createSettingsMenu(); // the theme and size ids index the lists of the menu last built
        editor->handleSettingsMenuResult (c.id);
        // A failed ASSERT inside a check leaves only that check, and the loop goes on with the
        // next item.
        c.check();
    }
}

TEST_F (SettingsMenuTest, ASavedMidiMapLoadsIntoANewInstanceAsTheSameMap)
{
    auto& manager = plugin.getParameterManager();
    plugin.getMidiControlMap().assign (manager.getParameter (0), 21);
    plugin.getMidiControlMap().assign (manager.getParameter (1), 7);

    editor->createSettingsMenu();
    editor->handleSettingsMenuResult (BasePluginEditor::saveMidiMapItem);
    // Chosen with another extension on purpose: "my map.txt" has to be written as "my
    // map.xxccmap".
    const auto chosen = getTestUserDataFolder().getChildFile ("my map.txt");
    editor->answer (chosen);
    const auto written = chosen.withFileExtension (".xxccmap");
    ASSERT_TRUE (written.existsAsFile()) << "the map extension replaces the chosen one";

    TestPlugin other;
    other.startUp();
    // Never initialised or shown, as loading a map needs only the menu handler and the chooser's
    // answer. Declared after its plugin, so it is destroyed first.
    MenuEditor otherEditor (other);
    otherEditor.handleSettingsMenuResult (BasePluginEditor::loadMidiMapItem);
    otherEditor.answer (written);
    // Comparing the whole XML covers both assignments, and also catches one that should not be
    // there.
    EXPECT_EQ (other.getMidiControlMap().createXml()->toString(), plugin.getMidiControlMap().createXml()->toString());
    EXPECT_EQ (other.getMidiControlMap().getControllerOf (other.getParameterManager().getParameter (0)), 21);

    // A file that is no map of this plug-in changes nothing and says so.
    const auto foreign = getTestUserDataFolder().getChildFile ("foreign.xxccmap");
    // Well-formed XML with the map's own root tag; what marks it as foreign is the name attribute.
    foreign.replaceWithText ("<MidiControlMap name=\"Other\"><assign param=\"Gain\" CC=\"5\"/></MidiControlMap>");
    // Called directly, without a chooser. False stands for loading, as the alert's title below
    // confirms.
    otherEditor.midiMapFileChosen (false, foreign);
    EXPECT_EQ (other.getMidiControlMap().getControllerOf (other.getParameterManager().getParameter (0)), 21);
    ASSERT_NE (otherEditor.getMessageAlert(), nullptr);
    EXPECT_EQ (otherEditor.getMessageAlert()->getTitleLabel().getText(), "Load MIDI CC Map");
    written.deleteFile();
    foreign.deleteFile();
}
