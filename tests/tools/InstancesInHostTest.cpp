// Several instances of the built bundle in one process of the project's host, as a DAW holds them
// on its tracks: one instance ends (deleted as a DAW deletes a plug-in) in each state its editor
// can be in, and the instance that stays then opens its editor, which must draw its skin and act
// on a knob dragged through the X server. Whatever the instances share in the process (the skin
// threads and package cache, the look-and-feel and fonts, the toolkit's window system and message
// thread, the desktop-drop connection) must come through the end of any one of them.

#include <gtest/gtest.h>

#include "browser/ContentBrowser.h"
#include "core/parameters/ParameterManager.h"
#include "core/state/BasePlugin.h"
#include "editor/BasePluginEditor.h"
#include "effect/KorvalinParameterIndex.h"
#include "plugin/PluginAudioProcessor.h"
#include "tests/support/ComponentSearch.h"
#include "tests/support/EditorDriver.h"
#include "tests/support/MessagePump.h"
#include "tests/support/TemporaryFolder.h"
#include "tests/support/TestDataFolders.h"
#include "widgets/ImgKnob.h"
#include "widgets/PresetNameDisplay.h"

namespace
{
using ComponentSearch::findById;
using ComponentSearch::findChild;
using EditorDriver::area;
using EditorDriver::point;

/** Where the user clicks on the editor of the skin the host shows, and the keys that pick the
    skin's other size in the settings menu: found on an editor built in this process. */
struct Places
{
    juce::Point<int> presetName, modelPicture, save, settings, knob;
    juce::Rectangle<int> modelBrowser, saveDialog;
    juce::String otherSizeKeys;
};

/** Counts the items of a menu that the arrow keys stop at, up to the one wanted, and says whether
    it was found: the keys to get there from a menu that has nothing highlighted yet. */
template <typename Wanted>
bool keysTo (const juce::PopupMenu& menu, Wanted&& wanted, int& downs, const juce::PopupMenu*& subMenu)
{
    downs = 0;
    for (juce::PopupMenu::MenuItemIterator items (menu); items.next();)
    {
        const auto& item = items.getItem();
        if (item.isSeparator || ! item.isEnabled)
            continue;
        ++downs;
        if (wanted (item))
        {
            subMenu = item.subMenu.get();
            return true;
        }
    }
    return false;
}

/** "Down Down Right Down Right Down": from the settings button's menu to the size that is not
    ticked in GUI > Size. Empty when the menu has no such item. */
juce::String otherSizeKeys (BasePluginEditor& editor)
{
    const auto menu = editor.createSettingsMenu();
    const auto named = [] (const char* name) { return [name] (const juce::PopupMenu::Item& item) { return item.text == name; }; };
    int guiDowns = 0, sizeDowns = 0, otherDowns = 0;
    const juce::PopupMenu *gui = nullptr, *sizes = nullptr, *none = nullptr;
    if (! keysTo (menu, named ("GUI"), guiDowns, gui) || gui == nullptr || ! keysTo (*gui, named ("Size"), sizeDowns, sizes)
        || sizes == nullptr || ! keysTo (*sizes, [] (const juce::PopupMenu::Item& item) { return ! item.isTicked; }, otherDowns, none))
        return {};
    // The menu opens with nothing highlighted; a submenu opens with its first item highlighted.
    const auto downs = [] (int n) { return juce::String::repeatedString ("Down ", n); };
    return downs (guiDowns) + "Right " + downs (sizeDowns - 1) + "Right " + downs (otherDowns - 1).trimEnd();
}

Places findPlaces()
{
    Places places;
    useFactoryContentAsAppData();
    PluginAudioProcessor processor;
    auto* editor = dynamic_cast<BasePluginEditor*> (processor.getPlugin().getEditor());
    if (editor == nullptr)
        return places;
    editor->readyForDisplay();
    auto* panel = editor->getSkinPanel();
    auto* display = editor->getPresetNameDisplay();
    auto* browser = editor->getPresetBrowser();
    auto* modelBrowser = editor->getContentBrowser (1);
    auto* volume = processor.getPlugin().getParameterManager().getParameter (KorvalinParameterIndex::outputVolume);
    auto* knob = panel != nullptr ? findChild<ImgKnob> (*panel, [volume] (ImgKnob& k) { return k.getParameter (0) == volume; })
                                  : nullptr;
    auto* save = panel != nullptr ? findById (*panel, "PresetSave") : nullptr;
    auto* picture = panel != nullptr ? findById (*panel, "ReverbModelImage") : nullptr;
    auto* settings = panel != nullptr ? findById (*panel, "Settings") : nullptr;
    if (display == nullptr || browser == nullptr || modelBrowser == nullptr || knob == nullptr || save == nullptr
        || picture == nullptr || settings == nullptr)
        return places;

    const auto in = [editor] (juce::Component& c) { return editor->getLocalArea (&c, c.getLocalBounds()); };
    places.presetName = in (*display).getCentre();
    places.modelPicture = in (*picture).getCentre();
    places.save = in (*save).getCentre();
    places.settings = in (*settings).getCentre();
    places.knob = in (*knob).getCentre();
    places.otherSizeKeys = otherSizeKeys (*editor);

    browser->showSaveDialog (processor.getPlugin().getPresetSlotName (0));
    pumpPendingMessages();
    if (auto* dialog = browser->getOperations().getOpenDialog())
        places.saveDialog = in (*dialog);
    editor->closeAll();

    modelBrowser->open (false, nullptr);
    pumpPendingMessages();
    places.modelBrowser = in (*modelBrowser);
    modelBrowser->close (true);
    return places;
}

/** One way an instance ends: how many instances the host holds, and what the user does in the
    editor of the one that ends (instance 2) before it is deleted. */
struct Ending
{
    const char* name;
    int instances;
    std::function<juce::StringArray (const Places&)> before;
};

std::ostream& operator<< (std::ostream& out, const Ending& ending) { return out << ending.name; }

const Ending endings[] = {
    { "Plain", 2, [] (const Places&) { return juce::StringArray(); } },
    { "PresetBrowserOpen", 2, [] (const Places& p) { return juce::StringArray { point ("click", p.presetName), "await-log:editor resized" }; } },
    { "ModelBrowserOpen", 2, [] (const Places& p) { return juce::StringArray { point ("click", p.modelPicture), area ("await-change", p.modelBrowser) }; } },
    { "SaveDialogOpen", 2, [] (const Places& p) { return juce::StringArray { point ("click", p.save), area ("await-change", p.saveDialog) }; } },
    // Deleted at once after the pick, while the editor builds the other size's skin.
    { "SkinSizeChangeRunning", 2, [] (const Places& p) {
          return juce::StringArray { point ("click", p.settings), "menu-key:" + p.otherSizeKeys, "key:Return" }; } },
    { "PresetBrowserOpenEditorClosedJustBefore", 2, [] (const Places& p) {
          return juce::StringArray { point ("click", p.presetName), "await-log:editor resized", "host:close 2" }; } },
    // The middle one of three ends; the third's editor then opens too.
    { "MiddleOfThreeWithPresetBrowserOpen", 3, [] (const Places& p) {
          return juce::StringArray { point ("click", p.presetName), "await-log:editor resized" }; } },
};

class InstanceEndsInHost : public ::testing::TestWithParam<Ending>
{
};
} // namespace

// Instance 2's editor shows first; instance 2 is deleted in the state the case brings its editor
// to; then instance 1's editor opens, is drawn, and a drag on its volume knob edits its preset
// (the host's state of it names the preset as edited).
TEST_P (InstanceEndsInHost, TheOtherInstancesEditorOpensDrawsAndTakesAKnobDrag)
{
    const auto& ending = GetParam();
    const auto places = findPlaces();
    ASSERT_NE (places.knob, juce::Point<int>()) << "the editor's parts were not found in this process";
    ASSERT_TRUE (places.otherSizeKeys.isNotEmpty()) << "no other skin size in the settings menu";

    auto steps = ending.before (places);
    steps.add ("host:delete 2");
    if (ending.instances == 3)
        steps.addArray ({ "host:open 3", "await-drawn", "host:close 3" });
    const auto drag = "drag:" + juce::String (places.knob.x) + "," + juce::String (places.knob.y) + "," + juce::String (places.knob.x)
                      + "," + juce::String (places.knob.y - 40);
    steps.addArray ({ "host:open 1", "await-drawn", "await-state:<Preset name=\"Clean Stage\"", drag,
                      "await-state:<Preset name=\"*Clean Stage\"" });

    // A screen just large enough for the windows (the docked browser's included): the menu's keys
    // each wait for the whole screen to change.
    TemporaryFolder folder;
    const auto run = EditorDriver::drive (folder.folder.getChildFile ("UserData"), folder.folder.getChildFile ("out"), "Default/1180",
                                          steps, "1400x1200", {}, {},
                                          "--instances " + juce::String (ending.instances) + " --open-first 2");
    ASSERT_EQ (run.exitCode, 0) << run.output;
}

INSTANTIATE_TEST_SUITE_P (EachState, InstanceEndsInHost, ::testing::ValuesIn (endings),
                          [] (const ::testing::TestParamInfo<Ending>& param) { return std::string (param.param.name); });
