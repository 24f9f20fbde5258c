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
#include "widgets/ImgKnob.h"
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

namespace
{
/** Texts numbered word by word, so that every stretch of them is found once only. */
juce::String numberedWords (int length, int digits)
{
    juce::String text;
    for (int i = 0; text.length() < length; ++i)
        text << "w" << juce::String (i).paddedLeft ('0', digits) << " ";
    return text.substring (0, length);
}

/** A row of the key table: a user preset whose author or description holds text; the keys pressed
    once its edit began (the caret at the field's start), and what the preset holds once the edit
    was confirmed (Return for the author, the check mark for the description). */
struct KeyRow
{
    const char* preset;
    bool author;
    juce::String text;
    juce::StringArray keys;
    juce::String stored;
};

/** The state step that waits for the row's result: a stretch of it around its first change, or the
    whole attribute for a short one; none when nothing changes (the next row's click on another
    preset then waits for the edit to have ended). */
juce::String awaitStored (const KeyRow& row)
{
    if (row.stored == row.text)
        return {};
    const juce::String attribute (row.author ? "author" : "desc");
    if (row.stored.length() <= 40)
        return "await-state:" + attribute + "=\"" + row.stored + "\"";
    int first = 0;
    while (first < row.stored.length() && row.stored[first] == row.text[first])
        ++first;
    return "await-state:" + row.stored.substring (juce::jmax (0, first - 10), first + 10);
}

/** Where the rows of these presets, the author's pencil and the description's pencil are in the
    editor's view with the docked browser open; the check mark takes a pencil's place. */
struct KeyTablePlaces
{
    juce::Point<int> presetName, authorPencil, descriptionPencil, knob;
    juce::Rectangle<int> authorHeader, descriptionHeader;
    juce::Array<juce::Point<int>> rows;
};

KeyTablePlaces findKeyTablePlaces (const juce::File& userData, const juce::StringArray& presets)
{
    KeyTablePlaces places;
    lookAtEditor (userData, [&] (BasePlugin& plugin, BasePluginEditor& editor)
    {
        const auto in = [&editor] (juce::Component& c) { return editor.getLocalArea (&c, c.getLocalBounds()); };
        places.presetName = in (*editor.getPresetNameDisplay()).getCentre();
        auto* browser = openBrowser (editor);
        if (browser == nullptr)
            return;
        auto& list = browser->getResultsList();
        auto* user = plugin.getUserContent (0);
        for (auto& name : presets)
            if (auto* row = list.getRowComponent (list.indexOfShown ({ user, name })))
                places.rows.add (in (*row).getCentre());
        list.select ({ user, presets[0] }, true, true);
        pumpPendingMessages();
        auto& info = browser->getItemInfo();
        places.authorPencil = in (info.getAuthorHeader().getEditButton()).getCentre();
        places.descriptionPencil = in (info.getDescriptionHeader().getEditButton()).getCentre();
        places.authorHeader = in (info.getAuthorHeader());
        places.descriptionHeader = in (info.getDescriptionHeader());

        // A knob beside the docked browser: the first one shown that the browser does not cover
        // (the editor is on no screen here, so its own visibility is left out).
        const auto browserArea = in (*browser);
        auto shown = [&editor] (juce::Component& c)
        {
            for (auto* p = &c; p != nullptr && p != &editor; p = p->getParentComponent())
                if (! p->isVisible())
                    return false;
            return true;
        };
        std::function<void (juce::Component&)> findKnob = [&] (juce::Component& parent)
        {
            for (auto* child : parent.getChildren())
            {
                if (auto* knob = dynamic_cast<ImgKnob*> (child);
                    knob != nullptr && places.knob.isOrigin() && shown (*knob) && ! browserArea.intersects (in (*knob)))
                    places.knob = in (*knob).getCentre();
                findKnob (*child);
            }
        };
        findKnob (editor);
    });
    return places;
}

/** Types each row's keys into its preset's field through the built bundle in the host, then
    checks what every preset holds. */
void typeTheKeyTable (const std::vector<KeyRow>& rows)
{
    TemporaryFolder folder;
    const auto userData = folder.folder.getChildFile ("UserData");
    const auto presets = userData.getChildFile ("UserStore/Presets");
    juce::StringArray names;
    for (auto& row : rows)
    {
        names.add (row.preset);
        ASSERT_TRUE (writeUserPreset (presets.getChildFile (juce::String (row.preset) + ".kvprs"), row.author ? row.text : "Lou",
                                      row.author ? "Short" : row.text));
    }

    const auto places = findKeyTablePlaces (userData, names);
    ASSERT_EQ (places.rows.size(), (int) rows.size()) << "not every row in view in this process";

    juce::StringArray steps { point ("click", places.presetName), "await-log:editor resized" };
    for (size_t i = 0; i < rows.size(); ++i)
    {
        auto& row = rows[i];
        const auto pencil = row.author ? places.authorPencil : places.descriptionPencil;
        steps.addArray ({ point ("click", places.rows[(int) i]), loaded (row.preset), point ("click", pencil),
                          area ("await-change", row.author ? places.authorHeader : places.descriptionHeader) });
        steps.addArray (row.keys);
        steps.add (row.author ? juce::String ("key:Return") : point ("click", pencil));
        if (const auto wait = awaitStored (row); wait.isNotEmpty())
            steps.add (wait);
    }

    const auto out = folder.folder.getChildFile ("out");
    const auto run = drive (userData, out, "Default/1180", steps);
    ASSERT_EQ (run.exitCode, 0) << run.output;

    for (auto& row : rows)
    {
        SCOPED_TRACE (row.preset);
        const auto stored = attributeOf (presets.getChildFile (juce::String (row.preset) + ".kvprs"), row.author ? "author" : "desc");
        EXPECT_EQ (stored.length(), row.stored.length());
        EXPECT_TRUE (stored == row.stored) << stored.substring (0, 40) << " ... " << stored.substring (stored.length() - 40);
    }
}
} // namespace

// The key table through X events, on an author of 92 characters and a full one of 64: the preset
// holds exactly what the user's visible edit makes of the whole text. Replacing the last visible
// character once lost the whole unseen rest, and typing at the full author's start pushed its end
// out unseen. (A row that changes nothing is followed by one whose click on another preset waits
// for its edit to have ended.)
TEST (BrowserKeysInHost, TheKeyTableOnLongAndFullAuthorsStoresWhatTheVisibleEditMakesOfTheWholeText)
{
    const juce::String author ("Guests of the house band, the string section, the choir and all the guests of Friday session");
    const juce::String full ("Recorded live in the Hall of Mirrors, May 2019 mixed by Sam Ortz");
    ASSERT_EQ (author.length(), 92);
    ASSERT_EQ (full.length(), 64);

    typeTheKeyTable ({
        { "Aa last", true, author, { "key:End shift+Left", "type:Z" }, author.substring (0, 63) + "Z" + author.substring (64) },
        { "Ab full", true, full, { "key:Home", "type:New: " }, full },
        { "Ac all", true, author, { "key:ctrl+a", "type:Me" }, "Me" },
        { "Ad field", true, author, { "key:Home ctrl+shift+End Delete", "type:Kim" }, "Kim" },
    });
}

// The same on a description of 3,011 characters, the field holding its first 1,024.
TEST (BrowserKeysInHost, TheKeyTableOnALongDescriptionStoresWhatTheVisibleEditMakesOfTheWholeText)
{
    const auto d = numberedWords (3000, 4) + "END-OF-TEXT";
    ASSERT_EQ (d.length(), 3011);
    const int limit = 1024;

    typeTheKeyTable ({
        { "Aa two", false, d, { "key:ctrl+End shift+Left shift+Left", "type:Q" }, d.substring (0, limit - 2) + "Q" + d.substring (limit) },
        { "Ab tail", false, d, { "key:ctrl+Home Right Right Right Right Right ctrl+shift+End Delete" },
          d.substring (0, 5) + d.substring (limit) },
        { "Ac paste", false, d, { "key:ctrl+Home shift+Right shift+Right shift+Right shift+Right shift+Right shift+Right ctrl+c ctrl+End ctrl+v" },
          d.substring (0, limit) + d.substring (0, 6) + d.substring (limit) },
    });
}

// The same on a description of 25,600 characters.
TEST (BrowserKeysInHost, TheKeyTableOnAVeryLongDescriptionStoresWhatTheVisibleEditMakesOfTheWholeText)
{
    const auto t = numberedWords (25599, 5) + "!";
    ASSERT_EQ (t.length(), 25600);
    const int limit = 1024;

    typeTheKeyTable ({
        { "Aa home", false, t, { "key:ctrl+Home", "type:X" }, "X" + t },
        { "Ab middle", false, t, { "key:ctrl+Home Right Right Right", "type:mid" }, t.substring (0, 3) + "mid" + t.substring (3) },
        { "Ac cut", false, t,
          { "key:ctrl+Home Right Right Right Right Right Right Right Right Right Right "
            "shift+Right shift+Right shift+Right shift+Right shift+Right ctrl+x ctrl+End ctrl+v" },
          t.substring (0, 10) + t.substring (15, limit) + t.substring (10, 15) + t.substring (limit) },
    });
}

// A description being typed, then another application's window clicked and a knob of the editor,
// then the check mark: what was typed is stored (focus loss once discarded it without a word).
TEST (BrowserKeysInHost, ADescriptionTypedThenLeftForAnotherWindowAndAKnobIsStoredByTheCheckMark)
{
    TemporaryFolder folder;
    const auto userData = folder.folder.getChildFile ("UserData");
    const auto preset = userData.getChildFile ("UserStore/Presets/Aa Booth.kvprs");
    ASSERT_TRUE (writeUserPreset (preset, "Lou", "A small booth"));
    const auto places = findKeyTablePlaces (userData, { "Aa Booth" });
    ASSERT_EQ (places.rows.size(), 1) << "no user preset in this process";
    ASSERT_FALSE (places.knob.isOrigin()) << "no knob beside the browser in this process";

    const auto out = folder.folder.getChildFile ("out");
    const auto run = drive (userData, out, "Default/1180",
                            { point ("click", places.presetName), "await-log:editor resized",
                              point ("click", places.rows[0]), loaded ("Aa Booth"),
                              point ("click", places.descriptionPencil), area ("await-change", places.descriptionHeader),
                              "key:ctrl+End", "type: with a view", "other-window", point ("click", places.knob),
                              point ("click", places.descriptionPencil), "await-state:desc=\"A small booth with a view\"" });
    ASSERT_EQ (run.exitCode, 0) << run.output;
    EXPECT_EQ (attributeOf (preset, "desc"), "A small booth with a view");
}
