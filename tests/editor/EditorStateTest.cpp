// The editor's system scale and its "Editor" element of the plug-in state.
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <thread>

#include "browser/ContentBrowser.h"
#include "editor/BasePluginEditor.h"
#include "effect/Korvalin.h"
#include "plugin/PluginAudioProcessor.h"
#include "skin/DefaultLookAndFeel.h"
#include "tests/core/state/TestPlugin.h"
#include "tests/support/CapturedLog.h"
#include "tests/support/FactoryKorvalin.h"
#include "tests/support/HeadlessDesktop.h"
#include "tests/support/MessagePump.h"
#include "tests/support/StateDocument.h"
#include "core/xml/UntrustedXml.h"
#include "windows/TimeLimitedAlert.h"

namespace
{
// Needs a plug-in that already has its editor, as the pointer is dereferenced at once. An editor
// of another class makes the reference cast throw, which fails the test instead of going on with a
// wrong type.
BasePluginEditor& editorOf (BasePlugin& plugin)
{
    return dynamic_cast<BasePluginEditor&> (*plugin.getEditor());
}

// Gives null for text that is not well-formed XML. The callers dereference the result directly, so
// they must pass well-formed text.
std::unique_ptr<juce::XmlElement> editorElement (const juce::String& text)
{
    return juce::parseXML (text);
}

/** A shell whose browsers' layouts say on which thread they were asked for. */
struct RecordingEditor : BasePluginEditor
{
    using BasePluginEditor::BasePluginEditor;

    // Stands in for real browsers: it returns one layout with a new generation number at each
    // call, so the kept layout keeps changing while another thread saves.
    juce::ValueTree writeBrowsersState() override
    {
        if (! juce::MessageManager::existsAndIsCurrentThread())
            ++askedOffMessageThread;
        juce::ValueTree browser ("ContentBrowser");
        browser.setProperty ("name", "Presets", nullptr);
        browser.setProperty ("generation", ++generation, nullptr);
        juce::ValueTree browsers ("Browsers");
        browsers.appendChild (browser, nullptr);
        return browsers;
    }

    // Atomic because the call it counts would come from another thread; generation can be a plain
    // int as long as the calls stay on the message thread.
    std::atomic<int> askedOffMessageThread { 0 };
    int generation = 0;
};

struct RecordingPlugin : TestPlugin
{
    EditorShell* createEditor() override { return new RecordingEditor (*this); }
};
} // namespace

TEST (EditorState, ASystemScaleFromAStateIsAlwaysOneTheEditorCanBeDrawnAt)
{
    TestPlugin plugin;
    plugin.startUp();
    auto& editor = editorOf (plugin);

    struct Case { const char* element; float expected; };
    // The expected values show the rules: 3.4 becomes 3.5 and 2.1 becomes 2, 99 is held at 4, and
    // a value that is missing, not a number, infinite, zero or negative gives 1.
    for (const auto& c : { Case { R"(<Editor systemScale="2"/>)", 2.0f }, Case { R"(<Editor systemScale="nan"/>)", 1.0f },
                           Case { R"(<Editor systemScale="0"/>)", 1.0f }, Case { R"(<Editor systemScale="99"/>)", 4.0f },
                           Case { R"(<Editor systemScale="inf"/>)", 1.0f }, Case { R"(<Editor systemScale="-3"/>)", 1.0f },
                           Case { R"(<Editor systemScale="3.4"/>)", 3.5f }, Case { R"(<Editor systemScale="abc"/>)", 1.0f },
                           Case { R"(<Editor systemScale="2.1"><Skin theme="Dark" name="1180"/><Unknown a="1"/></Editor>)", 2.0f },
                           Case { R"(<Editor/>)", 1.0f } })
    {
        // Each case starts from 1.75, which no case expects, so a scale left over from before
        // cannot pass for a restored one. This matters most for the element without the attribute,
        // which has to bring back 1.
        editor.setSystemScale (false, true, 1.75f);
        editor.restoreEditorState (*editorElement (c.element));
        EXPECT_EQ (editor.getSystemScale(), c.expected) << c.element;
        // The transform is the inverse of the scale: at 2 the editor is drawn at 0.5.
        EXPECT_EQ (editor.getTransform(), juce::AffineTransform::scale (1.0f / c.expected)) << c.element;
        EXPECT_EQ (editor.getSystemScaleAlert(), nullptr) << "a restored scale asks nothing";
    }
    EXPECT_EQ (BasePluginEditor::sanitiseSystemScale (std::nan ("")), 1.0f);

    // Another tag is not the editor's: nothing changes.
    editor.restoreEditorState (*editorElement (R"(<Browser systemScale="3"/>)"));
    // The last case above left the scale at 1, so a 3 taken from the foreign tag would show here.
    EXPECT_EQ (editor.getSystemScale(), 1.0f);
}

TEST (EditorState, TheEditorElementRoundTripsIntoANewInstance)
{
    FactoryKorvalin first;
    auto& editor = editorOf (*first.plugin);
    editor.setSystemScale (false, true, 1.5f);
    editor.setSkin ({ "Dark", "2360" }, false, false, false);
    // The user moves the preset browser's left pane and shows only pinned presets.
    auto* browser = editor.getPresetBrowser();
    ASSERT_NE (browser, nullptr);
    // The layout is changed by taking the browser's own saved state, altering two properties and
    // loading it back, so the rest of the layout stays as the browser wrote it.
    auto layout = browser->saveState();
    layout.setProperty ("leftPane", 222, nullptr);
    layout.setProperty ("pinned", true, nullptr);
    browser->loadState (layout);
    // ...and shows only favourite reverb models in the model browser.
    auto* models = editor.getContentBrowser (Korvalin::reverbModelSlot);
    ASSERT_NE (models, nullptr);
    ASSERT_NE (models, browser);
    auto modelLayout = models->saveState();
    modelLayout.setProperty ("favorite", true, nullptr);
    models->loadState (modelLayout);
    ASSERT_TRUE (models->getFavouriteButton().getToggleState());
    // The plug-in's state is written from the layouts the editor has kept, so the editor takes
    // them again before the state is made.
    editor.browsersStateChanged();

    auto state = first->createStateXml (false);
    auto* written = state->getChildByName ("Editor");
    ASSERT_NE (written, nullptr);
    EXPECT_EQ (written, state->getChildElement (state->getNumChildElements() - 1)) << "the editor's element comes last";
    EXPECT_NE (written->getChildByName ("Preset"), nullptr) << "preset slot 30";

    FactoryKorvalin second;
    second->setStateXml (*state);
    // Whatever the restore posted has to be carried out before the editor is read.
    pumpPendingMessages();
    auto& restored = editorOf (*second.plugin);
    EXPECT_EQ (restored.getSystemScale(), 1.5f);
    // The skin is only requested at this point; it becomes the current one when the editor is made
    // ready below.
    EXPECT_EQ (restored.getRequestedSkin(), BasePluginEditor::SkinDesc ("Dark", "2360"));
    auto restoredLayout = restored.getPresetBrowser()->saveState();
    EXPECT_EQ ((int) restoredLayout["leftPane"], 222);
    EXPECT_TRUE ((bool) restoredLayout["pinned"]);
    EXPECT_TRUE (restored.getContentBrowser (Korvalin::reverbModelSlot)->getFavouriteButton().getToggleState());
    auto again = restored.createEditorState (false);
    ASSERT_NE (again->getChildByName ("Browsers"), nullptr);
    // With false the order of the attributes counts too, so the second instance must write the
    // same attributes in the same order.
    EXPECT_TRUE (again->getChildByName ("Browsers")->isEquivalentTo (written->getChildByName ("Browsers"), false));

    // The first opening builds the restored skin at once.
    restored.readyForDisplay();
    EXPECT_EQ (restored.getCurrentSkin(), BasePluginEditor::SkinDesc ("Dark", "2360"));
    EXPECT_EQ (restored.getWidth(), 2360);
}

// The browsers are made when first opened: a session in which nobody opened one must still keep
// the layouts the user left in them, and a browser opened later shows its own.
TEST (EditorState, ABrowserNotYetOpenedKeepsTheLayoutRestoredForItAndShowsItWhenOpened)
{
    FactoryKorvalin first;
    auto& editor = editorOf (*first.plugin);
    // The name ties a layout to its browser: it is the content type's name as the plug-in gives
    // it, so the layout would miss its browser under another name.
    const auto layoutFor = [&] (int type, const char* property, const juce::var& value)
    {
        juce::ValueTree layout ("ContentBrowser");
        layout.setProperty ("name", first->getContentTypeName (type), nullptr);
        layout.setProperty (property, value, nullptr);
        layout.setProperty ("search", "room", nullptr);
        return layout;
    };
    juce::ValueTree browsers ("Browsers");
    auto presetLayout = layoutFor (0, "leftPane", 222);
    // The tag filter switched off: the browser reports that change while it reads the layout.
    juce::ValueTree filters ("FiltersEditor");
    filters.setProperty ("active", "0", nullptr);
    presetLayout.appendChild (filters, nullptr);
    browsers.appendChild (presetLayout, nullptr);
    browsers.appendChild (layoutFor (Korvalin::reverbModelSlot, "favorite", true), nullptr);
    // The tag comes from the editor because an element with another tag is ignored when it is
    // restored.
    juce::XmlElement element (editor.getStateTagName());
    // The parent element takes ownership of the child, hence the release.
    element.addChildElement (browsers.createXml().release());
    editor.restoreEditorState (element);

    // Saved, restored into a new instance and saved again, none of them opened: nothing is lost.
    auto state = first->createStateXml (false);
    FactoryKorvalin second;
    second->setStateXml (*state);
    pumpPendingMessages();
    auto& restored = editorOf (*second.plugin);
    auto again = restored.createEditorState (false);
    ASSERT_NE (again->getChildByName ("Browsers"), nullptr);
    // Compared with the element built by hand, not with the first instance's output, so a loss in
    // either of the two saves would show.
    EXPECT_TRUE (again->getChildByName ("Browsers")->isEquivalentTo (element.getChildByName ("Browsers"), false));
    // findContentBrowser only looks, while getPresetBrowser and getContentBrowser make the browser
    // if needed. These checks therefore have to come before the calls below that open one.
    EXPECT_EQ (editor.findContentBrowser (0), nullptr);
    EXPECT_EQ (restored.findContentBrowser (0), nullptr);
    EXPECT_EQ (restored.findContentBrowser (Korvalin::reverbModelSlot), nullptr);

    // Opened, each browser shows its layout, and the editor keeps it as applied, without being
    // asked again.
    auto* presets = restored.getPresetBrowser();
    ASSERT_NE (presets, nullptr);
    EXPECT_EQ (presets->getLeftPaneWidth(), 222);
    EXPECT_EQ (presets->getSearchInput().getText(), "room");
    auto* models = restored.getContentBrowser (Korvalin::reverbModelSlot);
    ASSERT_NE (models, nullptr);
    EXPECT_TRUE (models->getFavouriteButton().getToggleState());
    EXPECT_EQ (models->getSearchInput().getText(), "room");
    // The children keep the order in which the layouts were added above: the presets at 0, the
    // reverb models at 1.
    const auto written = juce::ValueTree::fromXml (*restored.createEditorState (false)->getChildByName ("Browsers"));
    EXPECT_EQ ((int) written.getChild (0)["leftPane"], 222);
    EXPECT_TRUE ((bool) written.getChild (1)["favorite"]);

    // A fresh editor writes one element per browser, which a browser reads as its defaults.
    FactoryKorvalin fresh, reader;
    auto freshState = editorOf (*fresh.plugin).createEditorState (false);
    ASSERT_NE (freshState->getChildByName ("Browsers"), nullptr);
    // One for the presets and one for the reverb models, the two types compared below.
    EXPECT_EQ (freshState->getChildByName ("Browsers")->getNumChildElements(), 2);
    // Restored before the reader has made any browser, so its browsers take the written defaults
    // when the loop below first asks for them.
    editorOf (*reader.plugin).restoreEditorState (*freshState);
    for (const auto type : { 0, (int) Korvalin::reverbModelSlot })
        EXPECT_TRUE (editorOf (*reader.plugin).getContentBrowser (type)->saveState().isEquivalentTo (
            editorOf (*fresh.plugin).getContentBrowser (type)->saveState()))
            << type;
}

TEST (EditorState, TheHostsSavingThreadReadsOnlyWhatTheEditorKept)
{
    RecordingPlugin plugin;
    plugin.startUp();
    auto& editor = dynamic_cast<RecordingEditor&> (*plugin.getEditor());
    // Gives the editor a layout to keep before the thread starts. Without it the first states
    // could be written without browsers, and the count below would fall short of 200.
    editor.browsersStateChanged();

    std::atomic<bool> done { false };
    std::atomic<int> statesWithBrowsers { 0 };
    std::thread host ([&]
    {
        for (int i = 0; i < 200; ++i)
        {
            auto state = plugin.createStateXml (false);
            if (auto* element = state->getChildByName ("Editor"))
                if (auto* browsers = element->getChildByName ("Browsers"))
                    if (browsers->getChildByName ("ContentBrowser") != nullptr)
                        ++statesWithBrowsers;
        }
        done = true;
    });
    // No messages are delivered in this loop, so a createStateXml that waited for the message
    // thread would never return and the test would hang.
    while (! done)
        editor.browsersStateChanged(); // the browsers' layouts keep changing meanwhile
    host.join();

    EXPECT_EQ (editor.askedOffMessageThread.load(), 0) << "no component is read on the host's thread";
    // One for each pass of the host's loop: no state was written while the kept layouts were
    // absent.
    EXPECT_EQ (statesWithBrowsers.load(), 200);
}

TEST (EditorState, TheSystemScaleResizesTheHostWindowAndGoesBackWhenNobodyAnswers)
{
    useTemporaryDataFolders();
    useFactoryContentAsAppData();
    auto processor = std::make_unique<PluginAudioProcessor>();
    std::unique_ptr<juce::AudioProcessorEditor> window (processor->createEditor());
    auto& editor = editorOf (processor->getPlugin());
    // The size at scale 1, which the checks below divide by the new scale.
    const auto full = editor.getBounds();
    ASSERT_EQ (window->getBounds(), full);

    editor.createSettingsMenu();
    editor.handleSettingsMenuResult (BasePluginEditor::firstSystemScaleItem); // 100 % while at 100 %
    EXPECT_EQ (editor.getSystemScaleAlert(), nullptr);

    editor.handleSettingsMenuResult (BasePluginEditor::firstSystemScaleItem + 4); // 200 %
    EXPECT_EQ (editor.getSystemScale(), 2.0f);
    // The host's window follows the size after the transform: at scale 2 the editor is drawn at
    // 0.5, so the window takes half the width and half the height.
    EXPECT_EQ (window->getWidth(), full.getWidth() / 2);
    EXPECT_EQ (window->getHeight(), full.getHeight() / 2);
    ASSERT_NE (editor.getSystemScaleAlert(), nullptr);
    EXPECT_EQ (editor.getSystemScaleAlert()->getTitleLabel().getText(), "System scale was changed");

    // The countdown runs out: the previous scale comes back, and the revert asks nothing.
    for (int tick = 0; tick < 20 && editor.getSystemScaleAlert() != nullptr; ++tick)
        editor.getSystemScaleAlert()->timerCallback();
    // The ticks above are called by hand, so no real time passes. The alert is fetched anew for
    // each tick because the one that ends the countdown removes it, and the limit of 20 ends the
    // loop if it never goes.
    EXPECT_EQ (editor.getSystemScaleAlert(), nullptr);
    EXPECT_EQ (editor.getSystemScale(), 1.0f);
    EXPECT_EQ (window->getBounds(), full);

    // Confirmed, it stays.
    editor.handleSettingsMenuResult (BasePluginEditor::lastSystemScaleItem);
    // Answered before any tick, so no countdown can bring back the previous scale.
    editor.getSystemScaleAlert()->closeWithResult (Zunt::AlertWindow::okButton);
    EXPECT_EQ (editor.getSystemScale(), 4.0f);
    EXPECT_EQ (window->getWidth(), full.getWidth() / 4);
    // A processor's editor has to be deleted before the processor it belongs to.
    window.reset();
    processor.reset();
    useTemporaryDataFolders();
}

TEST (EditorState, EachEditorDrawsItsDialogsAtTheScaleOfItsOwnSkin)
{
    FactoryKorvalin small, large;
    auto& smallEditor = editorOf (*small.plugin);
    auto& largeEditor = editorOf (*large.plugin);
    smallEditor.readyForDisplay();
    largeEditor.restoreEditorState (*editorElement (R"(<Editor><Skin theme="Default" name="2360"/></Editor>)"));
    largeEditor.readyForDisplay(); // installed last: the shared scale is now 2
    ASSERT_EQ (largeEditor.getWidth(), 2360);

    for (auto* editor : { &smallEditor, &largeEditor })
    {
        // The 2360 skin is twice as wide as the 1180 one, hence 2. The small editor is checked
        // first, while the shared scale is still the large one's, so a dialog that used the shared
        // scale would come out at 2.
        const auto expected = editor == &smallEditor ? 1.0f : 2.0f;
        editor->createSettingsMenu();
        editor->handleSettingsMenuResult (BasePluginEditor::saveDefaultStateItem);
        auto* question = editor->getSaveDefaultQuestion();
        ASSERT_NE (question, nullptr);
        EXPECT_EQ (question->getTransform(), juce::AffineTransform::scale (expected));
        EXPECT_EQ (ScaledGUI::getScaleFor (question), expected);
        EXPECT_EQ (dynamic_cast<DefaultLookAndFeel&> (editor->getLookAndFeel()).getGuiScale(), expected)
            << "tooltips too";
        // Cancelled, so the question goes away without the user having agreed to a new default
        // state.
        question->closeWithResult (Zunt::AlertWindow::cancelButton);
    }
}

TEST (EditorState, SnapshotsAreWrittenOnlyIntoThePluginsOwnFolders)
{
    TestPlugin plugin;
    plugin.startUp();
    auto& editor = editorOf (plugin);
    juce::Image image (juce::Image::ARGB, 20, 10, true);
    const auto own = editor.getSnapshotFolder();
    own.createDirectory();
    // Only the folder of the temporary file name is used. The random part of the new folder's name
    // keeps it apart from one left by another run.
    const auto outside = juce::File::createTempFile ("outside").getParentDirectory().getChildFile ("korvalin-outside-"
                                                                                                     + juce::Uuid().toDashedString());
    outside.createDirectory();
    // A path through this link reads as if it lay inside the plug-in's folder, but a file written
    // there would land outside.
    own.getChildFile ("link").createSymbolicLink (outside, true);

    struct Case { juce::File chosen; juce::File written; bool expected; };
    // The pairs name the path asked for and the place where the file would really appear. The
    // second case shows the extension being replaced, notes.txt becoming notes.png; the last three
    // lead outside directly, by parent steps and through the link.
    for (const auto& c : { Case { own.getChildFile ("shot.png"), own.getChildFile ("shot.png"), true },
                           Case { own.getChildFile ("notes.txt"), own.getChildFile ("notes.png"), true },
                           Case { outside.getChildFile ("shot.png"), outside.getChildFile ("shot.png"), false },
                           Case { juce::File (own.getFullPathName() + "/../../../" + outside.getFileName() + "/dots.png"),
                                  outside.getChildFile ("dots.png"), false },
                           Case { own.getChildFile ("link").getChildFile ("linked.png"), outside.getChildFile ("linked.png"), false } })
    {
        EXPECT_EQ (editor.writeSnapshot (image, c.chosen), c.expected) << c.chosen.getFullPathName();
        // The return value alone is not enough: a refused path must also leave no file at its real
        // target.
        EXPECT_EQ (c.written.existsAsFile(), c.expected) << c.written.getFullPathName();
        if (c.expected)
        {
            // Read back and decoded, so an empty or broken file does not count as written.
            EXPECT_TRUE (juce::ImageFileFormat::loadFrom (c.written).isValid());
        }
    }
    // An image without pixels is refused even though the target folder is allowed.
    EXPECT_FALSE (editor.writeSnapshot (juce::Image(), own.getChildFile ("empty.png")));
    own.deleteRecursively();
    outside.deleteRecursively();
}

TEST (EditorState, ARepeatedBrowserElementIsReadOncePerBrowserTheLastOneCounting)
{
    FactoryKorvalin korvalin;
    auto& editor = editorOf (*korvalin.plugin);
    auto* presets = editor.getPresetBrowser();
    auto* models = editor.getContentBrowser (Korvalin::reverbModelSlot);
    ASSERT_NE (presets, nullptr);
    ASSERT_NE (models, nullptr);
    int presetChanges = 0, modelChanges = 0;
    presets->onStateChanged = [&] (ContentBrowser&) { ++presetChanges; };
    models->onStateChanged = [&] (ContentBrowser&) { ++modelChanges; };

    // Every element switches the filter on or off: each one read would be a full rebuild and a
    // change of the browser's state.
    auto element = std::make_unique<juce::XmlElement> (editor.getStateTagName());
    auto* browsers = element->createNewChildElement ("Browsers");
    // Both are taken before the loop, so the copies differ from the browsers' own layouts only in
    // what is set on them there.
    const auto presetLayout = presets->saveState(), modelLayout = models->saveState();
    const int copies = 20000;
    // Because of the prepending, i = 0 ends up first in the document and i = 19999 last. 19999 % 3
    // is 1, so the last element is a preset layout; 19998 % 3 is 0, so the last model layout comes
    // just before it.
    for (int i = copies; --i >= 0;) // prepended: appending walks the whole list each time
    {
        browsers->prependChildElement (new juce::XmlElement ("ContentBrowser"));
        // Elements with an unknown name stand between the real ones; they must neither disturb the
        // reading nor turn up in the state written at the end.
        browsers->getFirstChildElement()->setAttribute ("name", "Not a content type");
        auto child = (i % 3 == 0 ? modelLayout : presetLayout).createCopy();
        child.setProperty ("leftPane", 150 + i % 150, nullptr);
        // A ValueTree refers to shared data, so setting the property on the returned child changes
        // the copy. The copy is a deep one, so the layouts saved above stay as they were.
        child.getChildWithName ("FiltersEditor").setProperty ("active", i % 2 == 0 ? "0" : "1", nullptr);
        browsers->prependChildElement (child.createXml().release());
    }

    editor.restoreEditorState (*element);
    // Reading one element after the other would change the presets' filter many thousands of
    // times, as about two thirds of the 20000 layouts are theirs.
    EXPECT_LE (presetChanges, 2);
    EXPECT_LE (modelChanges, 2);
    // 19999 % 150 is 49, so the presets' pane must be 199 wide; for the models, 19998 % 150 is 48
    // and the width 198.
    EXPECT_EQ ((int) presets->saveState()["leftPane"], 150 + (copies - 1) % 150) << "the last element for the browser";
    EXPECT_EQ ((int) models->saveState()["leftPane"], 150 + (copies - 2) % 150);

    auto written = editor.createEditorState (false);
    ASSERT_NE (written->getChildByName ("Browsers"), nullptr);
    EXPECT_EQ (written->getChildByName ("Browsers")->getNumChildElements(), 2);
}

TEST (EditorState, TheListHighlightsThePresetARestoredStateHolds)
{
    FactoryKorvalin plugin;
    auto& editor = editorOf (*plugin.plugin);
    editor.readyForDisplay();
    HeadlessDesktopWindow window (editor);
    auto* browser = editor.getPresetBrowser();
    ASSERT_NE (browser, nullptr);
    auto& list = browser->getResultsList();
    // The rows picked below are 2 and 5, so at least six have to be shown.
    ASSERT_GT (list.getNumShown(), 5);

    // Two states, each holding another preset; the second one is loaded last.
    juce::MemoryBlock states[2];
    juce::String names[2];
    for (int k = 0; k < 2; ++k)
    {
        list.select (list.getShownKey (2 + 3 * k), true, true);
        // The name and the state are read only after the messages of the selection are delivered,
        // so both belong to the newly chosen preset.
        pumpPendingMessages();
        names[k] = plugin->getPresetSlotName (0);
        plugin->getStateInformation (states[k]);
    }

    // Joins the names of all selected rows, so a row that stayed highlighted beside the right one
    // gives "A|B", which equals neither name.
    auto highlighted = [&list]
    {
        juce::StringArray selected;
        for (const auto& item : list.getSelectedItems())
            selected.add (item.name);
        return selected.joinIntoString ("|");
    };

    // The browser open while the host restores (a project reloaded, an undo), and closed then.
    for (bool openWhileRestoring : { true, false })
    {
        // The second state is the last one loaded when either round begins, so starting with the
        // first makes every restore a real change of preset.
        for (int k : { 0, 1 })
        {
            if (openWhileRestoring)
                browser->open (false, nullptr);
            plugin->setStateInformation (states[k].getData(), (int) states[k].getSize());
            pumpPendingMessages();
            if (! openWhileRestoring)
                browser->open (false, nullptr);
            EXPECT_EQ (plugin->getPresetSlotName (0), names[k]);
            EXPECT_EQ (highlighted(), names[k]) << (openWhileRestoring ? "restored while open" : "opened after the restore");
            EXPECT_EQ (list.getCurrent().name, names[k]);
            // Closed after each restore, so that the next pass again starts with a closed browser.
            browser->close (true);
        }
    }
}

namespace
{
// A main preset whose room carries a room of its own, and so on: each room is two levels deeper.
juce::String stateWithNestedRooms (int rooms)
{
    juce::String open, close;
    // With the root as level 1, the main preset is at level 3 and each room adds two. 62 rooms
    // reach level 127, Parameters is at 128 and its param at 129, one deeper than the 128 allowed;
    // 61 rooms would still fit.
    for (int i = 0; i < rooms; ++i)
    {
        open << R"(<ExtraData><Preset name="Room">)";
        close = "</Preset></ExtraData>" + close;
    }
    return R"(<PluginState application="TestPlugin"><ParametersState><Preset name="Deep">)" + open
           + R"(<Parameters><param name="Gain" value="1"/></Parameters>)" + close + "</Preset></ParametersState></PluginState>";
}

juce::String stateWithRoomAttributes (int count)
{
    juce::String attributes;
    // Starts at 1 because the name is an attribute too: for 257 it adds a1 to a256, which with the
    // name is one more than the 256 allowed.
    for (int i = 1; i < count; ++i)
        attributes << " a" << i << "=\"" << i << "\"";
    return R"(<PluginState application="TestPlugin"><ParametersState><Preset name="Wide"><Parameters>)"
           R"(<param name="Gain" value="1"/></Parameters><ExtraData><Preset name="Room")" + attributes
           + "/></ExtraData></Preset></ParametersState></PluginState>";
}
} // namespace

TEST (EditorState, ARefusedStateIsToldInTheLogAtOnceAndInTheEditorWhenItOpens)
{
    // A host restores a project on a thread of its own before anyone opens the editor, or even
    // before the plug-in has built it. A state the plug-in refuses leaves its settings as they
    // were, the log says why at once, and the editor says so when it opens, once.
    // One byte over the reader's 16 MB, which rounded reads as 16.0 MB too.
    const juce::String head = R"(<PluginState application="TestPlugin"><ParametersState><Preset name="Big"><Parameters>)"
                              R"(<param name="Gain" value="1"/></Parameters></Preset></ParametersState><Notes text=")";
    const juce::String tail = R"("/></PluginState>)";
    // The filler is what remains of 16,777,217 after head and tail. The text is plain ASCII, so
    // its length in characters is also its length in bytes.
    const auto tooLarge = chunkOfDocument (head + juce::String::repeatedString ("a", 16 * 1024 * 1024 + 1 - head.length() - tail.length()) + tail);
    struct Case
    {
        const char* what;
        juce::MemoryBlock chunk;
        // Only the part that differs between the cases; the checks below add the words around it.
        const char* logReason;
        const char* editorReason;
    };
    const Case cases[] = {
        { "larger than the reader takes", tooLarge, "(16,777,217 bytes) is larger than 16,777,216 bytes",
          "of 16,777,217 bytes, larger than the 16,777,216 bytes a state may have" },
        { "62 nested rooms", chunkOfText (stateWithNestedRooms (62)), "cannot be read (Elements are nested deeper than 128 levels)",
          "that cannot be read (Elements are nested deeper than 128 levels)" },
        { "257 attributes on the room", chunkOfText (stateWithRoomAttributes (257)),
          "cannot be read (An element has more than 256 attributes)", "that cannot be read (An element has more than 256 attributes)" },
        { "another plug-in's", chunkOfText (R"(<PluginState application="Other"/>)"), "is not a TestPlugin state",
          "that is not a TestPlugin state" },
        { "no state chunk", juce::MemoryBlock ("garbage!", 8), "is not a TestPlugin state", "that is not a TestPlugin state" },
    };

    for (const auto& c : cases)
    {
        for (const bool beforeTheEditorExists : { true, false })
        {
            const auto label = juce::String (c.what) + (beforeTheEditorExists ? ", before the editor exists" : ", before it opens");
            // A new log and a new plug-in for each case, so the single line and the single alert
            // counted below can only come from this state.
            CapturedLog log;
            TestPlugin plugin;
            // The thread is joined inside the call, so the state has been handed over completely
            // when handOver returns, and the captured references outlive it.
            const auto handOver = [&] { std::thread ([&] { plugin.setStateInformation (c.chunk.getData(), (int) c.chunk.getSize()); }).join(); };
            if (beforeTheEditorExists)
                handOver();
            plugin.startUp();
            // Read after the start-up in both orders, as there is no editor or started plug-in
            // before it. In the first order the refused state has already been given, in the
            // second it comes next.
            const auto gainBefore = plugin.parameter (0).getText();
            if (! beforeTheEditorExists)
                handOver();
            pumpPendingMessages();

            // An assertion that ends the test, since the next check reads the first line.
            ASSERT_EQ (log.lines.size(), 1) << label << "\n" << log.lines.joinIntoString ("\n");
            EXPECT_TRUE (log.lines[0].contains ("the state the host gave " + juce::String (c.logReason) + " and is refused"))
                << label << ": " << log.lines[0];
            EXPECT_EQ (plugin.parameter (0).getText(), gainBefore) << label;

            auto& editor = editorOf (plugin);
            EXPECT_EQ (editor.getMessageAlert(), nullptr) << label << ": no window shows the editor yet";
            editor.readyForDisplay();
            // The alert may need several rounds of messages to appear, so it is waited for.
            ASSERT_TRUE (pumpMessagesUntil ([&] { return editor.getMessageAlert() != nullptr; })) << label;
            EXPECT_EQ (editor.getMessageAlert()->getTitleLabel().getText(), "State not restored") << label;
            EXPECT_EQ (editor.getMessageAlert()->getMessage(),
                       "The host gave a state " + juce::String (c.editorReason) + ". It was not restored: the plug-in keeps its settings.")
                << label;

            // Read and closed, it is not shown again when the host opens the editor once more.
            editor.getMessageAlert()->closeWithResult (Zunt::AlertWindow::okButton);
            // The first pump finishes the closing and the one after the reopening delivers what
            // that posted, so the null below does not just mean that an alert has yet to come.
            pumpPendingMessages();
            editor.readyForDisplay();
            pumpPendingMessages();
            EXPECT_EQ (editor.getMessageAlert(), nullptr) << label;
        }
    }
}

TEST (EditorState, AStateRefusedWhileTheEditorIsOnScreenIsShownAtOnce)
{
    TestPlugin plugin;
    plugin.startUp();
    auto& editor = editorOf (plugin);
    editor.readyForDisplay();
    pumpPendingMessages();
    // No alert is open beforehand, so the one that appears below belongs to the refused state.
    ASSERT_EQ (editor.getMessageAlert(), nullptr);

    const auto chunk = chunkOfText (stateWithNestedRooms (62));
    std::thread ([&] { plugin.setStateInformation (chunk.getData(), (int) chunk.getSize()); }).join();
    ASSERT_TRUE (pumpMessagesUntil ([&] { return editor.getMessageAlert() != nullptr; }));
    EXPECT_TRUE (editor.getMessageAlert()->getMessage().contains ("nested deeper than 128 levels"));
}

TEST (EditorState, AStateThatWouldPassTheCapWhenSavedLeavesOutItsLongestTextAndSaysSo)
{
    // A state that fills the reader's 16 MB with its name but lacks what the plug-in writes of its
    // own: saved as it is, it would pass the cap and be refused on the next load.
    CapturedLog log;
    TestPlugin plugin;
    plugin.startUp();
    const juce::String head = R"(<PluginState application="TestPlugin"><ParametersState><Preset name=")";
    const juce::String tail = R"("><Parameters><param name="Gain" value="7"/></Parameters></Preset></ParametersState></PluginState>)";
    // One byte under the cap, so the state is accepted on loading; only what the plug-in adds when
    // saving would take it over.
    const auto given = head + juce::String::repeatedString ("n", (int) UntrustedXml::defaultMaxBytes - 1 - head.length() - tail.length()) + tail;
    const auto chunk = chunkOfDocument (given);
    plugin.setStateInformation (chunk.getData(), (int) chunk.getSize());
    // A gain of 7 shows that the state was taken, so the rest of the test deals with saving and
    // not with a refusal.
    ASSERT_EQ (plugin.parameter (0).getText().getFloatValue(), 7.0f);

    juce::MemoryBlock first, second;
    plugin.getStateInformation (first);
    const auto document = documentOfChunk (first);
    ASSERT_LE (document.getNumBytesAsUTF8(), UntrustedXml::defaultMaxBytes);
    // Read with the same reader that enforces the cap, so the shortened document is known to load
    // again.
    const auto read = UntrustedXml::parse (document);
    ASSERT_NE (read.element, nullptr) << read.error;
    EXPECT_EQ (valueIn (*mainPreset (*read.element), "Gain").getFloatValue(), 7.0f) << "the rest is kept";
    // The name makes up nearly all of the document, so leaving out this one text is enough.
    EXPECT_FALSE (mainPreset (*read.element)->hasAttribute ("name"));
    ASSERT_EQ (log.lines.size(), 1) << log.lines.joinIntoString ("\n");
    EXPECT_TRUE (log.lines[0].contains (R"(the state given to the host is without the text "name" of "Preset" (16.0 MB))")) << log.lines[0];

    plugin.getStateInformation (second);
    EXPECT_EQ (log.lines.size(), 1) << "told once";
    plugin.setStateInformation (first.getData(), (int) first.getSize());
    plugin.getStateInformation (second);
    // Loaded again, the shortened state saves to the same bytes: nothing more is lost from one
    // save to the next.
    EXPECT_TRUE (second == first);

    auto& editor = editorOf (plugin);
    editor.readyForDisplay();
    // The text was left out before the editor was on screen, so the notice has to be kept until
    // the editor is made ready.
    ASSERT_TRUE (pumpMessagesUntil ([&] { return editor.getMessageAlert() != nullptr; }));
    EXPECT_EQ (editor.getMessageAlert()->getTitleLabel().getText(), "State not stored in full");
}
