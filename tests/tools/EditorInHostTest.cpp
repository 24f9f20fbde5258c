// The built bundle's editor in the project's host, driven through the X server as a user drives
// it: clicks as quick as xdotool makes them (press and release in one go) and typed keys, each
// in a display of the driver script's own. What the plug-in did is read from the state the host
// would store, and from the files it wrote. (The browser keeps its search text in the state once
// the search box lets the keys go: Return moves them on to the list.)

#include <gtest/gtest.h>

#include <iostream>

#include "browser/ContentBrowser.h"
#include "core/content/Preset.h"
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
#include "widgets/ImgButton.h"
#include "widgets/ImgKnob.h"
#include "widgets/PresetNameDisplay.h"
#include "widgets/RoomVisualizer.h"

#include <juce_audio_formats/juce_audio_formats.h>

namespace
{
using EditorDriver::area;
using EditorDriver::drive;
using EditorDriver::point;
using ComponentSearch::findById;
using ComponentSearch::findChild;

/** Where the user clicks: found on the same skin, built in this process. */
struct Places
{
    juce::Point<int> save, presetName, search, saveName, modelPicture, otherModel, modelCancel, tiltSwitch, besideTiltSwitch;
    juce::Rectangle<int> saveDialog, picture, modelBrowser, searchBox;
    /** M1 in the room view, and the reverb model's name. */
    juce::Point<int> microphone;
    juce::Rectangle<int> modelName;
    juce::String model, otherModelName;
    /** The tilt EQ switch's value as the state stores it: now and after one click. */
    juce::String tiltNow, tiltClicked;
};

Places findPlaces()
{
    Places places;
    useFactoryContentAsAppData();
    PluginAudioProcessor processor;
    auto* editor = dynamic_cast<BasePluginEditor*> (processor.getPlugin().getEditor());
    if (editor == nullptr || editor->getContentBrowser (1) == nullptr)
        return places;
    editor->readyForDisplay();
    auto* browser = editor->getPresetBrowser();
    auto* modelBrowser = editor->getContentBrowser (1);
    auto* panel = editor->getSkinPanel();
    auto* saveButton = panel != nullptr ? findById (*panel, "PresetSave") : nullptr;
    auto* picture = panel != nullptr ? findById (*panel, "ReverbModelImage") : nullptr;
    auto* display = editor->getPresetNameDisplay();
    if (browser == nullptr || saveButton == nullptr || picture == nullptr || display == nullptr)
        return places;

    const auto in = [editor] (juce::Component& c) { return editor->getLocalArea (&c, c.getLocalBounds()); };
    places.save = in (*saveButton).getCentre();
    places.presetName = in (*display).getCentre();
    places.picture = in (*picture);
    places.modelPicture = places.picture.getCentre();
    if (auto* view = findChild<RoomVisualizer> (*panel))
        places.microphone = editor->getLocalPoint (&view->getRoom(), view->getRoom().getObject (0).getPosition().roundToInt());
    if (auto* name = findById (*panel, "ReverbModelName"))
        places.modelName = in (*name);

    const auto isTiltSwitch = [] (ImgButton& b) { return b.getParameter (0) != nullptr && b.getParameter (0)->name == "Tilt EQ Active"; };
    if (auto* button = findChild<ImgButton> (*panel, isTiltSwitch))
    {
        auto& parameter = *button->getParameter (0);
        places.tiltSwitch = in (*button).getCentre();
        places.besideTiltSwitch = { in (*button).getX() - 20, places.tiltSwitch.y };
        places.tiltNow = parameter.getText();
        parameter.setBoolValue (! parameter.getBoolValue(), false);
        places.tiltClicked = parameter.getText();
        parameter.setBoolValue (! parameter.getBoolValue(), false);
    }

    browser->showSaveDialog (processor.getPlugin().getPresetSlotName (0));
    pumpPendingMessages();
    if (auto* dialog = browser->getOperations().getOpenDialog())
    {
        places.saveDialog = in (*dialog);
        if (auto* field = findChild<juce::TextEditor> (*dialog))
            places.saveName = in (*field).getCentre();
    }
    editor->closeAll();

    // The docked browser, opened as the name display's click opens it.
    editor->presetNameDisplayAction (display, PresetNameDisplay::clickAction);
    pumpPendingMessages();
    places.searchBox = in (browser->getSearchInput());
    places.search = places.searchBox.getCentre();
    browser->close (true);

    // The reverb-model browser beside the skin, and the model after the current one.
    places.model = processor.getPlugin().getPresetSlotName (1);
    modelBrowser->open (false, nullptr);
    pumpPendingMessages();
    auto& list = modelBrowser->getResultsList();
    const auto other = (list.indexOfShown (list.getCurrent()) + 1) % juce::jmax (1, list.getNumShown());
    if (auto* row = list.getRowComponent (other))
    {
        places.otherModel = in (*row).getCentre();
        places.otherModelName = list.getShownNames()[other];
    }
    places.modelCancel = in (modelBrowser->getCancelButton()).getCentre();
    places.modelBrowser = in (*modelBrowser);
    modelBrowser->close (true);
    return places;
}

/** Where the user clicks in the docked preset browser with "hall" searched, and on the skin to
    edit and step presets: found on the same skin, built in this process. */
struct BrowserPlaces
{
    juce::Point<int> presetName, search, next, knob, renameItem;
    juce::Array<juce::Point<int>> rows;      // the first rows of the list, "hall" searched
    juce::StringArray rowNames;
    juce::Rectangle<int> menu, dialog;       // below the first row, where its menu opens; a dialog
};

BrowserPlaces findBrowserPlaces()
{
    BrowserPlaces places;
    useFactoryContentAsAppData();
    PluginAudioProcessor processor;
    auto* editor = dynamic_cast<BasePluginEditor*> (processor.getPlugin().getEditor());
    if (editor == nullptr)
        return places;
    editor->readyForDisplay();
    auto* panel = editor->getSkinPanel();
    auto* nextButton = panel != nullptr ? findById (*panel, "PresetNext") : nullptr;
    auto* display = editor->getPresetNameDisplay();
    auto* volume = processor.getPlugin().getParameterManager().getParameter (KorvalinParameterIndex::outputVolume);
    auto* knob = panel != nullptr ? findChild<ImgKnob> (*panel, [volume] (ImgKnob& k) { return k.getParameter (0) == volume; })
                                  : nullptr;
    if (nextButton == nullptr || display == nullptr || knob == nullptr)
        return places;

    const auto in = [editor] (juce::Component& c) { return editor->getLocalArea (&c, c.getLocalBounds()); };
    places.next = in (*nextButton).getCentre();
    places.presetName = in (*display).getCentre();
    places.knob = in (*knob).getCentre();

    editor->presetNameDisplayAction (display, PresetNameDisplay::clickAction);
    pumpPendingMessages();
    auto* browser = editor->findPresetBrowser();
    if (browser == nullptr)
        return places;
    places.search = in (browser->getSearchInput()).getCentre();
    browser->getSearchInput().setText ("hall", true);
    pumpPendingMessages();
    auto& list = browser->getResultsList();
    for (int i = 0; i < 3; ++i)
        if (auto* row = list.getRowComponent (i))
        {
            places.rows.add (in (*row).getCentre());
            places.rowNames.add (list.getShownNames()[i]);
        }

    // The item menu opens below the row, one border in; "Rename" is its second item.
    if (auto* first = list.getRowComponent (0))
    {
        auto& looks = list.getLookAndFeel();
        int width = 0, height = 0;
        looks.getIdealPopupMenuItemSize ("Rename", false, -1, width, height);
        const auto row = in (*first);
        const auto border = looks.getPopupMenuBorderSizeWithOptions (juce::PopupMenu::Options());
        places.renameItem = { row.getX() + 40, row.getBottom() + border + height + height / 2 };
        places.menu = { row.getX(), row.getBottom(), row.getWidth(), 2 * border + 3 * height };
    }

    browser->showSaveDialog ("Name");
    pumpPendingMessages();
    if (auto* dialog = browser->getOperations().getOpenDialog())
        places.dialog = in (*dialog);
    editor->closeAll();
    browser->getSearchInput().setText ({}, true);
    return places;
}

/** The values and name of the main preset in a state the host stored. */
juce::String mainPreset (const juce::File& stateFile)
{
    const auto state = juce::parseXML (stateFile);
    auto* values = state != nullptr ? state->getChildByName ("ParametersState") : nullptr;
    return values != nullptr ? values->toString() : juce::String();
}

int differingPixels (const juce::File& first, const juce::File& second, juce::Rectangle<int> area)
{
    const auto a = juce::ImageFileFormat::loadFrom (first).getClippedImage (area);
    const auto b = juce::ImageFileFormat::loadFrom (second).getClippedImage (area);
    if (! a.isValid() || ! b.isValid())
        return -1;
    int differing = 0;
    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
            differing += a.getPixelAt (x, y) != b.getPixelAt (x, y) ? 1 : 0;
    return differing;
}

void keepShots (const juce::File& out)
{
    if (const auto keep = juce::SystemStats::getEnvironmentVariable ("KORVALIN_DIALOG_SHOTS", {}); keep.isNotEmpty())
        for (const auto& shot : out.findChildFiles (juce::File::findFiles, false, "*.png"))
            shot.copyFileTo (juce::File (keep).getChildFile ("in-host-" + shot.getFileName()));
}
} // namespace

TEST (EditorInHost, AQuickClickOnSaveOpensTheSaveDialogAndItsFieldTakesTheName)
{
    const auto places = findPlaces();
    ASSERT_FALSE (places.saveDialog.isEmpty()) << "no save dialog in this process";

    TemporaryFolder folder;
    const auto userData = folder.folder.getChildFile ("UserData");
    const auto out = folder.folder.getChildFile ("out");
    const auto run = drive (userData, out, "Default/1180",
                            { point ("click", places.save), area ("await-change", places.saveDialog), "shot:save-dialog",
                              point ("click", places.saveName), "key:ctrl+a", "type:Quick Save", "key:Return",
                              "await-state:<Preset name=\"Quick Save\"" });
    keepShots (out);
    ASSERT_EQ (run.exitCode, 0) << run.output;
    EXPECT_TRUE (userData.getChildFile ("UserStore/Presets/Quick Save.kvprs").existsAsFile());
}

TEST (EditorInHost, AClickIntoTheSearchBoxGivesItTheKeysAndLoadsNothing)
{
    const auto places = findPlaces();
    ASSERT_NE (places.search, juce::Point<int>()) << "no docked browser in this process";

    TemporaryFolder folder;
    const auto out = folder.folder.getChildFile ("out");
    const auto run = drive (folder.folder.getChildFile ("UserData"), out, "Default/1180",
                            // The docked browser drawn, then the search box focused (its placeholder goes).
                            { point ("click", places.presetName), "await-log:editor resized", area ("await-change", places.searchBox),
                              "state:before", point ("click", places.search), area ("await-change", places.searchBox),
                              "type:hall", "key:Return", "await-state:search=\"hall\"",
                              "state:after", "shot:search" });
    keepShots (out);
    ASSERT_EQ (run.exitCode, 0) << run.output;
    const auto before = mainPreset (out.getChildFile ("before.xml"));
    ASSERT_TRUE (before.isNotEmpty()) << run.output;
    EXPECT_EQ (mainPreset (out.getChildFile ("after.xml")), before) << "typing into the search box loaded a preset";
}

TEST (EditorInHost, TheModelBrowsersCancelPutsBackTheModelAndItsPicture)
{
    const auto places = findPlaces();
    ASSERT_TRUE (places.otherModelName.isNotEmpty()) << "no reverb-model browser in this process";
    ASSERT_NE (places.otherModelName, places.model);

    const auto value = [] (const juce::String& model) { return "name=\"Reverb Model\" value=\"" + model + "\""; };
    TemporaryFolder folder;
    const auto out = folder.folder.getChildFile ("out");
    const auto run = drive (folder.folder.getChildFile ("UserData"), out, "Default/1180",
                            { "shot:model-before", point ("click", places.modelPicture), area ("await-change", places.modelBrowser),
                              point ("click", places.otherModel), "await-state:" + value (places.otherModelName),
                              area ("await-change", places.picture), point ("click", places.modelCancel),
                              "await-state:" + value (places.model), area ("await-change", places.picture),
                              "shot:model-after" });
    keepShots (out);
    ASSERT_EQ (run.exitCode, 0) << run.output;

    EXPECT_EQ (differingPixels (out.getChildFile ("model-before.png"), out.getChildFile ("model-after.png"), places.picture), 0)
        << "the model's picture after Cancel is not the one before (-1: no capture)";
}

TEST (EditorInHost, At200PercentTheEditorWithTheDockedBrowserFitsA4kScreen)
{
    const auto places = findPlaces();
    ASSERT_NE (places.presetName, juce::Point<int>());

    TemporaryFolder folder;
    const auto out = folder.folder.getChildFile ("out");
    const auto run = drive (folder.folder.getChildFile ("UserData"), out, "Default/2360",
                            { point ("click", places.presetName * 2), "await-log:editor resized", "shot:docked-200" },
                            "3840x2160");
    keepShots (out);
    ASSERT_EQ (run.exitCode, 0) << run.output;

    // The last sizes the host reported: the editor's and its window's.
    juce::Point<int> editorSize, windowSize;
    for (const auto& line : juce::StringArray::fromLines (run.output))
    {
        const auto words = juce::StringArray::fromTokens (line, " ", "");
        if (line.startsWith ("editor resized"))
            editorSize = { words[2].getIntValue(), words[4].getIntValue() };
        else if (line.startsWith ("window "))
            windowSize = { words[1].getIntValue(), words[3].getIntValue() };
    }
    EXPECT_EQ (editorSize.x, 2360) << run.output;
    EXPECT_GT (editorSize.y, 1280) << "the browser docked below the skin";
    EXPECT_LE (windowSize.x, 3840);
    EXPECT_LE (windowSize.y, 2160) << "the window with the docked browser is taller than the screen";
}

// A user preset the plug-in cannot read, picked in the docked browser and its author edited as a
// user does it: the sound and its name stay, the message shows, and the file keeps every byte.
TEST (EditorInHost, APresetThatCannotBeReadIsNeitherLoadedNorRewrittenByAnEdit)
{
    TemporaryFolder folder;
    const auto userData = folder.folder.getChildFile ("UserData");
    const auto damaged = userData.getChildFile ("UserStore/Presets/Aa Damaged.kvprs");
    ASSERT_TRUE (damaged.getParentDirectory().createDirectory());
    ASSERT_TRUE (damaged.replaceWithText ("<Preset author=\"Ann\"><Parameters><Parameter name="));
    juce::MemoryBlock before;
    ASSERT_TRUE (damaged.loadFileAsData (before));

    // Where the row, the message's OK and the author's pencil are, found over the same folder.
    juce::Point<int> presetName, row, messageOk, pencil;
    juce::Rectangle<int> message, authorHeader;
    {
        const auto previous = juce::SystemStats::getEnvironmentVariable ("KORVALIN_USERDATA_DIR", {});
        ::setenv ("KORVALIN_USERDATA_DIR", userData.getFullPathName().toRawUTF8(), 1);
        useFactoryContentAsAppData();
        {
            PluginAudioProcessor processor;
            auto* editor = dynamic_cast<BasePluginEditor*> (processor.getPlugin().getEditor());
            ASSERT_NE (editor, nullptr);
            editor->readyForDisplay();
            auto* display = editor->getPresetNameDisplay();
            ASSERT_NE (display, nullptr);
            const auto in = [editor] (juce::Component& c) { return editor->getLocalArea (&c, c.getLocalBounds()); };
            presetName = in (*display).getCentre();
            editor->presetNameDisplayAction (display, PresetNameDisplay::clickAction);
            pumpPendingMessages();
            auto* browser = editor->getPresetBrowser();
            auto& list = browser->getResultsList();
            const ResultsList::ItemKey key { processor.getPlugin().getUserContent (0), "Aa Damaged" };
            auto* rowComponent = list.getRowComponent (list.indexOfShown (key));
            ASSERT_NE (rowComponent, nullptr);
            row = in (*rowComponent).getCentre();
            list.select (key, true, true);
            pumpPendingMessages();
            auto* dialog = browser->getOperations().getOpenDialog();
            ASSERT_NE (dialog, nullptr) << "no message in this process";
            message = in (*dialog);
            auto* ok = findChild<juce::TextButton> (*dialog);
            ASSERT_NE (ok, nullptr);
            messageOk = in (*ok).getCentre();
            browser->getOperations().alertWindowClosed (dialog, 3);
            pumpPendingMessages();
            pencil = in (browser->getItemInfo().getAuthorHeader().getEditButton()).getCentre();
            authorHeader = in (browser->getItemInfo().getAuthorHeader());
            editor->closeAll();
        }
        ::setenv ("KORVALIN_USERDATA_DIR", previous.toRawUTF8(), 1);
    }

    const auto out = folder.folder.getChildFile ("out");
    const auto run = drive (userData, out, "Default/1180",
                            { point ("click", presetName), "await-log:editor resized", area ("await-change", authorHeader),
                              "state:before", point ("click", row), area ("await-change", message), "shot:load-refused",
                              point ("click", messageOk), area ("await-change", message),
                              point ("click", pencil), area ("await-change", authorHeader), "type:Me", "key:Return",
                              area ("await-change", message), "shot:edit-refused", "state:after" });
    keepShots (out);
    ASSERT_EQ (run.exitCode, 0) << run.output;

    juce::MemoryBlock after;
    ASSERT_TRUE (damaged.loadFileAsData (after));
    EXPECT_TRUE (after == before) << "the edit wrote over the file it could not read";
    const auto presetBefore = mainPreset (out.getChildFile ("before.xml"));
    ASSERT_TRUE (presetBefore.isNotEmpty()) << run.output;
    EXPECT_EQ (mainPreset (out.getChildFile ("after.xml")), presetBefore) << "the unread preset changed the sound or its name";
}

TEST (EditorInHost, EveryQuickClickOnASwitchActsWithoutThePointerMovingBetweenStateSaves)
{
    const auto places = findPlaces();
    ASSERT_NE (places.tiltSwitch, juce::Point<int>()) << "no tilt EQ switch in the skin";
    ASSERT_NE (places.tiltNow, places.tiltClicked);

    // Each click comes as a user's quick click: the pointer comes onto the switch, and a press and
    // release follow at once, with no motion after them; the switch must flip while the pointer
    // rests. Waiting for it asks the host for its state again and again, as a DAW saving its
    // project does, so a save comes shortly before every next click.
    const auto holds = [] (const juce::String& text) { return "await-state:name=\"Tilt EQ Active\" value=\"" + text + "\""; };
    juce::StringArray steps { holds (places.tiltNow) };
    for (int click = 1; click <= 40; ++click)
    {
        steps.add (point ("move", places.besideTiltSwitch));
        steps.add (point ("click", places.tiltSwitch));
        steps.add (holds (click % 2 == 1 ? places.tiltClicked : places.tiltNow));
    }
    TemporaryFolder folder;
    const auto run = drive (folder.folder.getChildFile ("UserData"), folder.folder.getChildFile ("out"), "Default/1180", steps);
    EXPECT_EQ (run.exitCode, 0) << run.output;
}

// Keys in the docked preset browser go where the user's last click sent them: a click on a result
// after typing into the search box gives the list the keys, and Down loads the next result.
TEST (EditorInHost, AfterASearchAClickOnAResultGivesTheListTheKeys)
{
    const auto places = findBrowserPlaces();
    ASSERT_EQ (places.rows.size(), 3) << "no results for \"hall\" in this process";

    const auto loaded = [] (const juce::String& name) { return "await-state:<Preset name=\"" + name + "\""; };
    TemporaryFolder folder;
    const auto out = folder.folder.getChildFile ("out");
    const auto run = drive (folder.folder.getChildFile ("UserData"), out, "Default/1180",
                            { point ("click", places.presetName), "await-log:editor resized", point ("click", places.search),
                              "type:hall", point ("click", places.rows[1]), loaded (places.rowNames[1]), "key:Down",
                              loaded (places.rowNames[2]), "key:Up", loaded (places.rowNames[1]), "shot:list-keys" });
    keepShots (out);
    ASSERT_EQ (run.exitCode, 0) << run.output;
}

// ‹ › step from the loaded preset also once it is edited, in a fresh editor whose browser was
// never opened: "*Clean Stage" steps to "Concert Hall Balcony", not to the first preset.
TEST (EditorInHost, TheNextArrowOnAnEditedPresetInAFreshEditorLoadsItsNeighbour)
{
    const auto places = findBrowserPlaces();
    ASSERT_NE (places.knob, juce::Point<int>()) << "no volume knob or arrows in this process";

    TemporaryFolder folder;
    const auto out = folder.folder.getChildFile ("out");
    const auto drag = "drag:" + juce::String (places.knob.x) + "," + juce::String (places.knob.y) + ","
                      + juce::String (places.knob.x) + "," + juce::String (places.knob.y - 40);
    const auto run = drive (folder.folder.getChildFile ("UserData"), out, "Default/1180",
                            { "await-state:<Preset name=\"Clean Stage\"", drag, "await-state:<Preset name=\"*Clean Stage\"",
                              point ("click", places.next), "await-state:<Preset name=\"Concert Hall Balcony\"" });
    keepShots (out);
    ASSERT_EQ (run.exitCode, 0) << run.output;
}

// Renaming a user preset from the list's menu (the right click selects and loads it): the dialog's
// field takes the typed name at once, so the list behind it loads nothing, and after OK the loaded
// preset carries the new name with the sound it had, which the renamed file still holds; a second
// rename that changes only the letter case renames again.
TEST (EditorInHost, RenamingFromTheListsMenuTypesIntoTheFieldAndTheLoadedPresetKeepsItsSound)
{
    const auto places = findBrowserPlaces();
    ASSERT_FALSE (places.dialog.isEmpty()) << "no dialog over the docked browser in this process";

    TemporaryFolder folder;
    const auto userData = folder.folder.getChildFile ("UserData");
    const auto presets = userData.getChildFile ("UserStore/Presets");
    {
        // A user preset made from a factory one; the search finds it alone.
        PluginAudioProcessor processor;
        auto& plugin = processor.getPlugin();
        plugin.loadPresetByName ("Concert Hall Balcony", 0);
        Preset preset;
        plugin.capturePreset (&preset, 0);
        ASSERT_TRUE (presets.createDirectory());
        ASSERT_TRUE (preset.save (presets.getChildFile ("Zeta Mine.kvprs"), plugin.getParameterManager()));
    }
    juce::MemoryBlock held;
    ASSERT_TRUE (presets.getChildFile ("Zeta Mine.kvprs").loadFileAsData (held));

    const auto out = folder.folder.getChildFile ("out");
    const auto renamed = presets.getChildFile ("Zeta Two.kvprs");
    const auto cased = presets.getChildFile ("ZETA TWO.kvprs");
    const auto run = drive (userData, out, "Default/1180",
                            { point ("click", places.presetName), "await-log:editor resized", point ("click", places.search),
                              "type:zeta", "key:Return", "await-state:search=\"zeta\"", point ("right-click", places.rows[0]),
                              area ("await-change", places.menu), "await-state:<Preset name=\"Zeta Mine\"",
                              point ("click", places.renameItem), area ("await-change", places.dialog), "state:menu",
                              "shot:rename-dialog", "type:Zeta Two", "state:typed", "key:Return",
                              "await-file:" + renamed.getFullPathName(), "await-state:<Preset name=\"Zeta Two\"", "state:after",
                              "shot:renamed",
                              // A change of letter case only renames too.
                              point ("right-click", places.rows[0]), area ("await-change", places.menu),
                              point ("click", places.renameItem), area ("await-change", places.dialog), "type:ZETA TWO",
                              "key:Return", "await-file:" + cased.getFullPathName(), "await-state:<Preset name=\"ZETA TWO\"",
                              "state:cased" });
    keepShots (out);
    ASSERT_EQ (run.exitCode, 0) << run.output;

    const auto loaded = mainPreset (out.getChildFile ("menu.xml"));
    ASSERT_TRUE (loaded.contains ("name=\"Zeta Mine\"")) << loaded;
    EXPECT_EQ (mainPreset (out.getChildFile ("typed.xml")), loaded) << "typing the new name loaded a preset";
    EXPECT_EQ (mainPreset (out.getChildFile ("after.xml")), loaded.replace ("name=\"Zeta Mine\"", "name=\"Zeta Two\""))
        << "the loaded preset and its new name do not agree";
    EXPECT_EQ (mainPreset (out.getChildFile ("cased.xml")), loaded.replace ("name=\"Zeta Mine\"", "name=\"ZETA TWO\""));
    juce::MemoryBlock now;
    EXPECT_TRUE (cased.loadFileAsData (now));
    EXPECT_EQ (now, held) << "the renamed file does not hold the sound it held";
    const auto files = presets.findChildFiles (juce::File::findFiles, false, "*.kvprs");
    ASSERT_EQ (files.size(), 1);
    EXPECT_EQ (files.getFirst().getFileName(), "ZETA TWO.kvprs");
}

namespace
{
/** Where the MIDI map chooser's parts lie: opened in this process on the same skin. */
struct ChooserPlaces
{
    juce::Point<int> settings;
    juce::Rectangle<int> chooser;
};

/** Runs look on an editor made in this process and ready to show, on the skin the host shows. */
template <typename Look>
void lookAtEditor (Look&& look)
{
    useFactoryContentAsAppData();
    PluginAudioProcessor processor;
    if (auto* editor = dynamic_cast<BasePluginEditor*> (processor.getPlugin().getEditor()))
    {
        editor->readyForDisplay();
        look (*editor);
    }
}

ChooserPlaces findChooserPlaces()
{
    ChooserPlaces places;
    lookAtEditor ([&places] (BasePluginEditor& editor)
    {
        auto* panel = editor.getSkinPanel();
        auto* settings = panel != nullptr ? findById (*panel, "Settings") : nullptr;
        if (settings == nullptr)
            return;

        const auto in = [&editor] (juce::Component& c) { return editor.getLocalArea (&c, c.getLocalBounds()); };
        places.settings = in (*settings).getCentre();
        editor.handleSettingsMenuResult (101);
        pumpPendingMessages();
        if (auto* chooser = editor.getFileChooser())
            places.chooser = in (*chooser);
        editor.closeAll();
    });
    return places;
}
} // namespace

// Settings, MIDI, Load Map / Save Map through the X server: the menu by its keys; the chooser's
// file-name field has the keys at once, and Return opens or saves what was typed there. A map in the user's
// home folder (one inside the build) loads, and the same map saves under a typed name beside it.
TEST (EditorInHost, AMidiMapLoadsAndSavesThroughTheChooserInTheHomeFolder)
{
    const auto places = findChooserPlaces();
    ASSERT_FALSE (places.chooser.isEmpty()) << "no chooser in this process";

    TemporaryFolder folder;
    const auto home = juce::File::getSpecialLocation (juce::File::userHomeDirectory).getNonexistentChildFile ("map-home", {}, false);
    ASSERT_TRUE (home.createDirectory());
    const auto studio = home.getChildFile ("Studio.kvccmap");
    ASSERT_TRUE (studio.replaceWithText ("<MidiControlMap name=\"Korvalin\"><assign CC=\"21\" param=\"Early Volume\"/></MidiControlMap>"));
    const auto saved = home.getChildFile ("Live Set.kvccmap");

    const auto out = folder.folder.getChildFile ("out");
    const auto run = drive (folder.folder.getChildFile ("UserData"), out, "Default/1180",
                            { point ("click", places.settings), "menu-key:Down Right", "key:Return", area ("await-change", places.chooser),
                              "shot:load-chooser", "type:Studio.kvccmap", "key:Return", "await-state:CC=\"21\"",
                              point ("click", places.settings), "menu-key:Down Right Down", "key:Return", area ("await-change", places.chooser),
                              "shot:save-chooser", "type:Live Set", "key:Return", "await-file:" + saved.getFullPathName() },
                            "2600x1600", home);
    keepShots (out);
    const auto written = saved.loadFileAsString();
    home.deleteRecursively();
    ASSERT_EQ (run.exitCode, 0) << run.output;

    EXPECT_TRUE (written.contains ("CC=\"21\"") && written.contains ("param=\"Early Volume\"")) << written;
    EXPECT_TRUE (written.contains ("<MidiControlMap name=\"Korvalin\"")) << written;
}

namespace
{
/** The preset-name display, the settings button and the Save Map chooser, with the docked preset
    browser open (the editor is wider then, and the chooser sits in its middle). */
struct ChooserOverBrowserPlaces
{
    juce::Point<int> presetName, settings;
    juce::Rectangle<int> searchBox, chooser;
};

ChooserOverBrowserPlaces findChooserOverBrowserPlaces()
{
    ChooserOverBrowserPlaces places;
    lookAtEditor ([&places] (BasePluginEditor& editor)
    {
        auto* panel = editor.getSkinPanel();
        auto* settings = panel != nullptr ? findById (*panel, "Settings") : nullptr;
        auto* display = editor.getPresetNameDisplay();
        if (settings == nullptr || display == nullptr)
            return;

        const auto in = [&editor] (juce::Component& c) { return editor.getLocalArea (&c, c.getLocalBounds()); };
        places.presetName = in (*display).getCentre();
        places.settings = in (*settings).getCentre();
        editor.presetNameDisplayAction (display, PresetNameDisplay::clickAction);
        pumpPendingMessages();
        auto* browser = editor.getPresetBrowser();
        if (browser == nullptr)
            return;
        places.searchBox = in (browser->getSearchInput());
        editor.handleSettingsMenuResult (101);
        pumpPendingMessages();
        if (auto* chooser = editor.getFileChooser())
            places.chooser = in (*chooser);
        editor.closeAll();
        browser->close (true);
    });
    return places;
}

/** With the docked preset browser open, Save Map's file-name field takes the typed name (the keys
    went nowhere, in every skin), and Escape there closes the chooser: a second Save Map, reached
    through the settings button again, saves under the name typed then, and the first name is not
    saved. One host run per skin, so that each fits its time on a busy machine. */
void saveMapOverThePresetBrowser (const char* skin, int scale)
{
    const auto places = findChooserOverBrowserPlaces();
    ASSERT_FALSE (places.chooser.isEmpty()) << "no chooser over the browser in this process";

    TemporaryFolder folder;
    const auto home = juce::File::getSpecialLocation (juce::File::userHomeDirectory).getNonexistentChildFile ("map-home", {}, false);
    ASSERT_TRUE (home.createDirectory());
    const auto escaped = home.getChildFile ("Escaped.kvccmap"), saved = home.getChildFile ("Over Browser.kvccmap");
    const auto chooser = places.chooser * scale;

    const auto out = folder.folder.getChildFile ("out");
    const auto run = drive (folder.folder.getChildFile ("UserData"), out, skin,
                            { point ("click", places.presetName * scale), "await-log:editor resized",
                              area ("await-change", places.searchBox * scale),
                              point ("click", places.settings * scale), "menu-key:Down Right Down", "key:Return",
                              area ("await-change", chooser), "type:Escaped", "key:Escape", area ("await-back", chooser),
                              point ("click", places.settings * scale), "menu-key:Down Right Down", "key:Return",
                              area ("await-change", chooser), "type:Over Browser", "shot:typed-over-browser", "key:Return",
                              "await-file:" + saved.getFullPathName() },
                            scale == 1 ? "2600x1600" : "3840x2160", home);
    keepShots (out);
    const auto escapedWritten = escaped.exists();
    home.deleteRecursively();
    ASSERT_EQ (run.exitCode, 0) << run.output;
    EXPECT_FALSE (escapedWritten) << "Escape saved the map";
}
} // namespace

TEST (EditorInHost, SaveMapsFieldTakesTheKeysAndEscapeOverThePresetBrowserInTheDefaultSkin)
{
    saveMapOverThePresetBrowser ("Default/1180", 1);
}

TEST (EditorInHost, SaveMapsFieldTakesTheKeysAndEscapeOverThePresetBrowserInTheDarkSkinAt200Percent)
{
    saveMapOverThePresetBrowser ("Dark/2360", 2);
}

namespace
{
/** Where a dropped file lands: the docked preset browser's results list, opened in this process
    as the name display's click opens it. */
struct DropPlaces
{
    juce::Point<int> presetName, list;
};

DropPlaces findDropPlaces()
{
    DropPlaces places;
    lookAtEditor ([&places] (BasePluginEditor& editor)
    {
        auto* display = editor.getPresetNameDisplay();
        if (display == nullptr)
            return;

        const auto in = [&editor] (juce::Component& c) { return editor.getLocalArea (&c, c.getLocalBounds()); };
        places.presetName = in (*display).getCentre();
        editor.presetNameDisplayAction (display, PresetNameDisplay::clickAction);
        pumpPendingMessages();
        if (auto* browser = editor.getPresetBrowser())
        {
            // Right of the last column, where no row lies.
            const auto list = in (browser->getResultsList());
            places.list = { list.getRight() - 30, list.getCentreY() };
            browser->close (true);
        }
    });
    return places;
}
} // namespace

// A preset file dragged from a desktop application (a GTK window, as a file manager's) onto the
// results list imports, as a drop of the editor's own does, and the imported preset loads; its
// name needs the URI's escapes undone.
TEST (EditorInHost, AFileDraggedFromADesktopApplicationImportsIntoTheResultsList)
{
    const auto places = findDropPlaces();
    ASSERT_NE (places.list, juce::Point<int>()) << "no docked browser in this process";

    TemporaryFolder folder;
    const auto dragged = folder.folder.getChildFile ("Dragged Hall 100%.kvprs");
    ASSERT_TRUE (juce::File (KORVALIN_CONTENT_SOURCE_DIR).getChildFile ("Presets/Cathedral Pad.kvprs").copyFileTo (dragged));
    const auto userData = folder.folder.getChildFile ("UserData");
    const auto imported = userData.getChildFile ("UserStore/Presets/Dragged Hall 100%.kvprs");

    const auto out = folder.folder.getChildFile ("out");
    const auto run = drive (userData, out, "Default/1180",
                            { point ("click", places.presetName), "await-log:editor resized",
                              point ("gtk-drag", places.list) + ":" + dragged.getFullPathName(),
                              "await-state:<Preset name=\"Dragged Hall 100%\"", "shot:dropped" });
    keepShots (out);
    ASSERT_EQ (run.exitCode, 0) << run.output;
    const auto preset = juce::parseXML (imported);
    ASSERT_NE (preset, nullptr);
    EXPECT_TRUE (preset->hasTagName ("Preset"));
    EXPECT_TRUE (imported.loadFileAsString().contains ("value=\"Cathedral - S1 M2 L-R\"")) << "not the dragged preset";
}

// Drops of what no file manager sends, from a source at the drag protocol's level, on the bundle's
// results list: each is answered (the source hears XdndFinished; the step fails when it does not),
// taken only when it brings a preset, however its list came. A late reply to an earlier request
// comes first in the taken one, and must not stand in for its data. (What the browser says about
// each refusal is checked on the same editor in-process, tests/editor/X11FileDropsTest.)
TEST (EditorInHost, EveryDesktopDropIsAnsweredTakenOnlyWhenItBringsAPreset)
{
    const auto places = findDropPlaces();
    ASSERT_NE (places.list, juce::Point<int>()) << "no docked browser in this process";

    TemporaryFolder folder;
    const auto write = [&folder] (const char* name, const juce::String& text)
    {
        const auto file = folder.folder.getChildFile (name);
        file.replaceWithText (text);
        return file.getFullPathName();
    };
    const auto uri = [] (const juce::File& file) { return juce::URL (file).toString (false) + "\r\n"; };
    const auto preset = folder.folder.getChildFile ("Dropped Room.kvprs");
    ASSERT_TRUE (juce::File (KORVALIN_CONTENT_SOURCE_DIR).getChildFile ("Presets/Cathedral Pad.kvprs").copyFileTo (preset));
    const auto subfolder = folder.folder.getChildFile ("Folder.kvprs");
    ASSERT_TRUE (subfolder.createDirectory());
    juce::String thousand;
    for (int i = 0; i < 1000; ++i)
        thousand << uri (folder.folder.getChildFile ("Missing " + juce::String (i) + ".kvprs"));

    struct Case
    {
        const char* what;
        juce::String step;
        int taken; // 1 taken, 0 refused, -1 either (the browser refuses it when it imports)
    };
    const auto list = juce::String (places.list.x) + "," + juce::String (places.list.y);
    const auto drop = [&list] (const char* type, const juce::String& file, const juce::String& options = {})
    { return "xdnd-drop:" + list + ":" + type + ":" + file + ":" + options; };
    const Case cases[] = {
        { "a preset, after a late reply to an earlier request",
          drop ("text/uri-list", write ("preset", uri (preset)), "--stale-reply," + write ("stale", "https://example.org/a.kvprs\r\n")), 1 },
        { "an empty list", drop ("text/uri-list", write ("empty", "")), 0 },
        { "no file URIs", drop ("text/uri-list", write ("web", "https://example.org/a.kvprs\r\n")), 0 },
        { "no list of files offered", drop ("text/plain", write ("plain", uri (preset))), 0 },
        { "a NUL in the path", drop ("text/uri-list", write ("nul", uri (preset).trimEnd() + "%00.txt\r\n")), 0 },
        { "32-bit items", drop ("text/uri-list", write ("wide", uri (preset)), "--format,32"), 0 },
        { "in parts", drop ("text/uri-list", write ("parts", uri (preset)), "--incr"), 0 },
        { "a folder", drop ("text/uri-list", write ("folder", uri (subfolder))), -1 },
        { "no extension", drop ("text/uri-list", write ("bare", uri (folder.folder.getChildFile ("preset")))), -1 },
        { "1,000 files", drop ("text/uri-list", write ("thousand", thousand)), -1 },
    };

    juce::StringArray steps { point ("click", places.presetName), "await-log:editor resized" };
    for (const auto& c : cases)
        steps.add (c.step);
    const auto userData = folder.folder.getChildFile ("UserData");
    const auto run = drive (userData, folder.folder.getChildFile ("out"), "Default/1180", steps);
    ASSERT_EQ (run.exitCode, 0) << run.output;

    // The source's reports, one a drop, in the order of the steps.
    juce::StringArray answers;
    for (const auto& line : juce::StringArray::fromLines (run.output))
        if (line.startsWith ("xdnd: finished accepted "))
            answers.add (line);
    ASSERT_EQ (answers.size(), (int) std::size (cases)) << run.output;
    for (int i = 0; i < answers.size(); ++i)
    {
        const auto& c = cases[i];
        if (c.taken >= 0)
        {
            EXPECT_TRUE (answers[i].startsWith ("xdnd: finished accepted " + juce::String (c.taken))) << c.what << ": " << answers[i];
        }
        std::cout << c.what << ": " << answers[i] << "\n";
    }
    EXPECT_TRUE (userData.getChildFile ("UserStore/Presets/Dropped Room.kvprs").existsAsFile()) << "the preset was not imported";
}

namespace
{
/** Both channels of a render of the built bundle, as korvalin-host writes it. */
juce::AudioBuffer<float> renderImpulse (const juce::File& folder, const juce::String& name, const juce::StringArray& options)
{
    const auto host = juce::File::getSpecialLocation (juce::File::currentExecutableFile).getSiblingFile ("korvalin-host");
    const auto wav = folder.getChildFile (name + ".wav");
    juce::StringArray command { host.getFullPathName(), "render", KORVALIN_VST3_BUNDLE_PATH, "--impulse", "--seconds", "0.5",
                                "--out", wav.getFullPathName() };
    command.addArray (options);

    useFactoryContentAsAppData();
    juce::AudioBuffer<float> audio;
    const auto output = runCommand (command).output;

    juce::WavAudioFormat format;
    std::unique_ptr<juce::AudioFormatReader> reader (format.createReaderFor (wav.createInputStream().release(), true));
    if (reader == nullptr)
    {
        ADD_FAILURE() << "no render " << name << ": " << output;
        return audio;
    }
    audio.setSize ((int) reader->numChannels, (int) reader->lengthInSamples);
    reader->read (&audio, 0, (int) reader->lengthInSamples, 0, true, true);
    return audio;
}

float largestDifference (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b)
{
    if (a.getNumChannels() != b.getNumChannels() || a.getNumSamples() != b.getNumSamples() || a.getNumSamples() == 0)
        return std::numeric_limits<float>::infinity();
    float largest = 0.0f;
    for (int channel = 0; channel < a.getNumChannels(); ++channel)
        for (int i = 0; i < a.getNumSamples(); ++i)
            largest = juce::jmax (largest, std::abs (a.getSample (channel, i) - b.getSample (channel, i)));
    return largest;
}

} // namespace

// The user drags M1 in the room view, the DAW saves its project, and a fresh instance opens it:
// the room (and so the sound) is the one the user left, and the model's name says it was edited.
// A preset saved after the drag brings the room back too.
TEST (EditorInHost, AMicrophoneDraggedInTheRoomViewComesBackWithTheProjectAndWithAPresetSavedAfterIt)
{
    const auto places = findPlaces();
    ASSERT_FALSE (places.modelName.isEmpty() || places.microphone.isOrigin()) << "no room view or model name in this process";
    ASSERT_FALSE (places.saveDialog.isEmpty()) << "no save dialog in this process";

    TemporaryFolder folder;
    const auto userData = folder.folder.getChildFile ("UserData");
    const auto out = folder.folder.getChildFile ("out");
    const auto preset = userData.getChildFile ("UserStore/Presets/Moved Room.kvprs");
    const auto to = places.microphone + juce::Point<int> (-30, 25);
    const auto drag = "drag:" + juce::String (places.microphone.x) + "," + juce::String (places.microphone.y) + ","
                      + juce::String (to.x) + "," + juce::String (to.y);
    const auto run = drive (userData, out, "Default/1180",
                            { "state:before", "shot:before", drag, area ("await-change", places.modelName),
                              "await-state:<ExtraData>", "state:dragged", "shot:dragged",
                              point ("click", places.save), area ("await-change", places.saveDialog),
                              point ("click", places.saveName), "key:ctrl+a", "type:Moved Room", "key:Return",
                              "await-file:" + preset.getFullPathName() });
    keepShots (out);
    ASSERT_EQ (run.exitCode, 0) << run.output;

    const auto dragged = mainPreset (out.getChildFile ("dragged.xml"));
    EXPECT_TRUE (dragged.contains ("value=\"Session Room - S1 M2 L-R\"")) << dragged;
    EXPECT_TRUE (preset.loadFileAsString().contains ("<ExtraData>"));

    const auto reopened = folder.folder.getChildFile ("reopened");
    const auto again = drive (folder.folder.getChildFile ("UserData2"), reopened, "Default/1180", { "shot:restored", "state:restored" },
                              "2600x1600", {}, out.getChildFile ("dragged.xml"));
    keepShots (reopened);
    ASSERT_EQ (again.exitCode, 0) << again.output;
    EXPECT_EQ (mainPreset (reopened.getChildFile ("restored.xml")), dragged);
    EXPECT_EQ (differingPixels (out.getChildFile ("dragged.png"), reopened.getChildFile ("restored.png"), places.modelName), 0)
        << "the model's name is not shown as the user left it";
    EXPECT_GT (differingPixels (out.getChildFile ("before.png"), out.getChildFile ("dragged.png"), places.modelName), 0)
        << "the drag did not mark the model's name";

    const auto withState = [] (const juce::File& state) { return juce::StringArray { "--state-in", state.getFullPathName() }; };
    const auto left = renderImpulse (folder.folder, "left", withState (out.getChildFile ("dragged.xml")));
    const auto restored = renderImpulse (folder.folder, "restored", withState (reopened.getChildFile ("restored.xml")));
    const auto before = renderImpulse (folder.folder, "before", withState (out.getChildFile ("before.xml")));
    auto fromPreset = withState (out.getChildFile ("before.xml"));
    fromPreset.addArray ({ "--preset", preset.getFullPathName() });
    const auto presetRoom = renderImpulse (folder.folder, "preset", fromPreset);

    EXPECT_EQ (largestDifference (left, restored), 0.0f) << "the reopened project does not sound as the user left it";
    EXPECT_EQ (largestDifference (left, presetRoom), 0.0f) << "the saved preset does not bring the room back";
    EXPECT_GT (largestDifference (left, before), 1.0e-3f) << "the drag did not change the sound";
}
