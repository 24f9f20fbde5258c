// What the user types and clicks in the built bundle's preset browser acts where they see it: the
// host's editor driven through the X server (scripts/drive-editor.sh), the result read from the
// files the plug-in wrote and the state the host would store. Long authors and descriptions
// edited with the keys, keys typed over the MIDI summary, a row taken out of a selection.

#include <gtest/gtest.h>

#include "browser/ContentBrowser.h"
#include "core/content/Preset.h"
#include "core/state/BasePlugin.h"
#include "editor/BasePluginEditor.h"
#include "editor/HostAutomationWindow.h"
#include "plugin/PluginAudioProcessor.h"
#include "tests/support/EditorDriver.h"
#include "tests/support/MessagePump.h"
#include "tests/support/TemporaryFolder.h"
#include "tests/support/TestDataFolders.h"
#include "widgets/PresetNameDisplay.h"

#include <cstdlib>

namespace
{
using EditorDriver::area;
using EditorDriver::drive;
using EditorDriver::point;

juce::Component* findById (juce::Component& root, const juce::String& id)
{
    for (auto* child : root.getChildren())
        if (auto* found = child->getComponentID() == id ? child : findById (*child, id))
            return found;
    return nullptr;
}

/** Runs look on an editor made in this process over that user folder (none: the test program's
    own), ready to show, on the skin the host shows. */
template <typename Look>
void lookAtEditor (const juce::File& userData, Look&& look)
{
    const auto previous = juce::SystemStats::getEnvironmentVariable ("KORVALIN_USERDATA_DIR", {});
    if (userData != juce::File())
        ::setenv ("KORVALIN_USERDATA_DIR", userData.getFullPathName().toRawUTF8(), 1);
    useFactoryContentAsAppData();
    {
        PluginAudioProcessor processor;
        if (auto* editor = dynamic_cast<BasePluginEditor*> (processor.getPlugin().getEditor()))
        {
            editor->readyForDisplay();
            look (processor.getPlugin(), *editor);
            editor->closeAll();
        }
    }
    ::setenv ("KORVALIN_USERDATA_DIR", previous.toRawUTF8(), 1);
}

/** Opens the docked preset browser as a click on the preset name does. */
ContentBrowser* openBrowser (BasePluginEditor& editor)
{
    auto* display = editor.getPresetNameDisplay();
    if (display == nullptr)
        return nullptr;
    editor.presetNameDisplayAction (display, PresetNameDisplay::clickAction);
    pumpPendingMessages();
    return editor.getPresetBrowser();
}

juce::String loaded (const juce::String& name)
{
    return "await-state:<Preset name=\"" + name + "\"";
}

/** The values and name of the main preset in a state the host stored. */
juce::String mainPreset (const juce::File& stateFile)
{
    const auto state = juce::parseXML (stateFile);
    auto* values = state != nullptr ? state->getChildByName ("ParametersState") : nullptr;
    return values != nullptr ? values->toString() : juce::String();
}

juce::String attributeOf (const juce::File& presetFile, const char* name)
{
    const auto xml = juce::parseXML (presetFile);
    return xml != nullptr ? xml->getStringAttribute (name) : juce::String ("(unreadable)");
}

/** A user preset of a factory preset's sound, with its own author and description. */
bool writeUserPreset (const juce::File& file, const juce::String& author, const juce::String& description)
{
    PluginAudioProcessor processor;
    auto& plugin = processor.getPlugin();
    plugin.loadPresetByName ("Concert Hall Balcony", 0);
    Preset preset;
    plugin.capturePreset (&preset, 0);
    preset.setInfo (PresetInfo ({}, author, description));
    return file.getParentDirectory().createDirectory() && preset.save (file, plugin.getParameterManager());
}
} // namespace

// A long author and a 3,000-character description selected whole (Ctrl+A) and typed over hold the
// typed text alone: the part the field did not show was once glued onto it, mid-word. Typing at
// the start and at the field's end of a 25,600-character description keeps all the rest.
TEST (BrowserKeysInHost, LongTextsTypedOverHoldWhatWasTypedAndTypingIntoOneKeepsItsRest)
{
    TemporaryFolder folder;
    const auto userData = folder.folder.getChildFile ("UserData");
    const auto presets = userData.getChildFile ("UserStore/Presets");
    const auto guests = presets.getChildFile ("Aa Guests.kvprs"), longOne = presets.getChildFile ("Ab Long.kvprs");
    const juce::String longAuthor ("Guests of the house band, the string section, the choir and all their guests) of the Friday session");
    juce::String description;
    for (int i = 0; description.length() < 3000; ++i)
        description << "w" << juce::String (i).paddedLeft ('0', 4) << " ";
    description << "END-OF-TEXT";
    const auto longText = juce::String::repeatedString ("word ", 5120).trimEnd() + "!";
    ASSERT_TRUE (writeUserPreset (guests, longAuthor, description));
    ASSERT_TRUE (writeUserPreset (longOne, "Lou", longText));

    juce::Point<int> presetName, guestsRow, longRow, authorPencil, descriptionPencil;
    juce::Rectangle<int> authorHeader, descriptionHeader;
    lookAtEditor (userData, [&] (BasePlugin& plugin, BasePluginEditor& editor)
    {
        const auto in = [&editor] (juce::Component& c) { return editor.getLocalArea (&c, c.getLocalBounds()); };
        presetName = in (*editor.getPresetNameDisplay()).getCentre();
        auto* browser = openBrowser (editor);
        if (browser == nullptr)
            return;
        auto& list = browser->getResultsList();
        auto* user = plugin.getUserContent (0);
        auto* first = list.getRowComponent (list.indexOfShown ({ user, "Aa Guests" }));
        auto* second = list.getRowComponent (list.indexOfShown ({ user, "Ab Long" }));
        if (first == nullptr || second == nullptr)
            return;
        guestsRow = in (*first).getCentre();
        longRow = in (*second).getCentre();
        list.select ({ user, "Aa Guests" }, true, true);
        pumpPendingMessages();
        auto& info = browser->getItemInfo();
        authorPencil = in (info.getAuthorHeader().getEditButton()).getCentre();
        descriptionPencil = in (info.getDescriptionHeader().getEditButton()).getCentre();
        authorHeader = in (info.getAuthorHeader());
        descriptionHeader = in (info.getDescriptionHeader());
    });
    ASSERT_NE (descriptionPencil, juce::Point<int>()) << "no user presets or item pane in this process";

    // The check mark takes the pencil's place while a section is edited.
    const auto out = folder.folder.getChildFile ("out");
    const auto run = drive (userData, out, "Default/1180",
                            { point ("click", presetName), "await-log:editor resized",
                              point ("click", guestsRow), loaded ("Aa Guests"),
                              point ("click", authorPencil), area ("await-change", authorHeader),
                              "key:ctrl+a", "type:Me", "key:Return", "await-state:author=\"Me\"",
                              point ("click", descriptionPencil), area ("await-change", descriptionHeader),
                              "key:ctrl+a", "type:Short new text", "shot:description-typed", point ("click", descriptionPencil),
                              "await-state:desc=\"Short new text\"",
                              point ("click", longRow), loaded ("Ab Long"),
                              point ("click", descriptionPencil), area ("await-change", descriptionHeader),
                              "key:ctrl+Home", "type:X", "key:ctrl+End", "type:Y", point ("click", descriptionPencil),
                              "await-state:desc=\"Xword", "state:after" });
    ASSERT_EQ (run.exitCode, 0) << run.output;

    EXPECT_EQ (attributeOf (guests, "author"), "Me");
    EXPECT_EQ (attributeOf (guests, "desc"), "Short new text");
    // X at the start and Y at the field's end (its 1,024th or 1,025th character, as the field
    // holds X then), and every character of the rest.
    const auto stored = attributeOf (longOne, "desc");
    EXPECT_EQ (stored.length(), longText.length() + 2);
    EXPECT_TRUE (stored.startsWith ("Xword"));
    EXPECT_TRUE (stored.removeCharacters ("XY") == longText) << stored.substring (1000, 1060);
    EXPECT_TRUE (stored.indexOfChar ('Y') == 1024 || stored.indexOfChar ('Y') == 1025) << stored.indexOfChar ('Y');
}

namespace
{
/** Where the summary opens over the docked preset browser, and the list's second row. */
struct SummaryPlaces
{
    juce::Point<int> presetName, settings, row;
    juce::String rowName;
    juce::Rectangle<int> searchBox, summary;
};

SummaryPlaces findSummaryPlaces()
{
    SummaryPlaces places;
    lookAtEditor ({}, [&places] (BasePlugin&, BasePluginEditor& editor)
    {
        auto* panel = editor.getSkinPanel();
        auto* settings = panel != nullptr ? findById (*panel, "Settings") : nullptr;
        if (settings == nullptr || editor.getPresetNameDisplay() == nullptr)
            return;
        const auto in = [&editor] (juce::Component& c) { return editor.getLocalArea (&c, c.getLocalBounds()); };
        places.presetName = in (*editor.getPresetNameDisplay()).getCentre();
        places.settings = in (*settings).getCentre();
        auto* browser = openBrowser (editor);
        if (browser == nullptr)
            return;
        places.searchBox = in (browser->getSearchInput());
        auto& list = browser->getResultsList();
        if (auto* row = list.getRowComponent (1))
        {
            places.row = in (*row).getCentre();
            places.rowName = list.getShownNames()[1];
        }
        editor.showSummaryWindow();
        if (auto* summary = editor.getSummaryWindow())
            places.summary = in (*summary);
    });
    return places;
}

/** With the docked browser's list holding the keys, Gear, MIDI, Show Map: the letters then typed
    load nothing (they loaded "Stairwell Vocal" behind the summary), Escape closes the summary,
    and the sound stays the one the click loaded. */
void keysOverTheSummary (const char* skin, int scale)
{
    const auto places = findSummaryPlaces();
    ASSERT_FALSE (places.summary.isEmpty()) << "no summary over the browser in this process";

    TemporaryFolder folder;
    const auto out = folder.folder.getChildFile ("out");
    const auto summary = places.summary * scale;
    const auto run = drive (folder.folder.getChildFile ("UserData"), out, skin,
                            { point ("click", places.presetName * scale), "await-log:editor resized",
                              area ("await-change", places.searchBox * scale),
                              point ("click", places.row * scale), loaded (places.rowName), "state:loaded",
                              point ("click", places.settings * scale), "menu-key:Down Right Down Down", "key:Return",
                              area ("await-change", summary), "type:wst", "key:Down", "shot:typed-over-summary", "state:typed",
                              "key:Escape", area ("await-back", summary), "state:closed" },
                            scale == 1 ? "2600x1600" : "3840x2160");
    ASSERT_EQ (run.exitCode, 0) << run.output;

    const auto before = mainPreset (out.getChildFile ("loaded.xml"));
    ASSERT_TRUE (before.contains ("name=\"" + places.rowName + "\"")) << before.substring (0, 200);
    EXPECT_EQ (mainPreset (out.getChildFile ("typed.xml")), before) << "keys typed over the summary loaded a preset";
    EXPECT_EQ (mainPreset (out.getChildFile ("closed.xml")), before);
}
} // namespace

TEST (BrowserKeysInHost, KeysTypedOverTheSummaryLoadNothingAndEscapeClosesItInTheDefaultSkin)
{
    keysOverTheSummary ("Default/1180", 1);
}

TEST (BrowserKeysInHost, KeysTypedOverTheSummaryLoadNothingAndEscapeClosesItInTheDarkSkinAt200Percent)
{
    keysOverTheSummary ("Dark/2360", 2);
}

// Three results selected with the keys (the last loads), then a Ctrl+click takes the last out:
// nothing loads (the row before it did, as the selection's new last item).
TEST (BrowserKeysInHost, ACtrlClickTakingARowOutOfTheSelectionLoadsNothing)
{
    juce::Point<int> presetName, search;
    juce::Array<juce::Point<int>> rows;
    juce::Rectangle<int> lastRow;
    juce::StringArray names;
    lookAtEditor ({}, [&] (BasePlugin&, BasePluginEditor& editor)
    {
        const auto in = [&editor] (juce::Component& c) { return editor.getLocalArea (&c, c.getLocalBounds()); };
        presetName = in (*editor.getPresetNameDisplay()).getCentre();
        auto* browser = openBrowser (editor);
        if (browser == nullptr)
            return;
        search = in (browser->getSearchInput()).getCentre();
        browser->getSearchInput().setText ("hall", true);
        pumpPendingMessages();
        auto& list = browser->getResultsList();
        for (int i = 0; i < 3; ++i)
            if (auto* row = list.getRowComponent (i))
            {
                rows.add (in (*row).getCentre());
                names.add (list.getShownNames()[i]);
                lastRow = in (*row);
            }
        browser->getSearchInput().setText ({}, true);
    });
    ASSERT_EQ (rows.size(), 3) << "no results for \"hall\" in this process";

    TemporaryFolder folder;
    const auto out = folder.folder.getChildFile ("out");
    const auto run = drive (folder.folder.getChildFile ("UserData"), out, "Default/1180",
                            { point ("click", presetName), "await-log:editor resized", point ("click", search),
                              "type:hall", "key:Return", "await-state:search=\"hall\"",
                              point ("click", rows[0]), loaded (names[0]), "key:shift+Down shift+Down", loaded (names[2]),
                              point ("ctrl-click", rows[2]), area ("await-change", lastRow), "shot:taken-out", "state:after" });
    ASSERT_EQ (run.exitCode, 0) << run.output;

    const auto after = mainPreset (out.getChildFile ("after.xml"));
    EXPECT_TRUE (after.contains ("name=\"" + names[2] + "\"")) << after.substring (0, 200);
}
