/*
 * Builds a results list that a test can drive without a screen, with mouse and key events sent
 * through a headless window. The constructor empties the user folder, writes the preset files,
 * rescans the user source and only then hands the sources to the list, so the first results
 * already hold the files. Helpers turn row indices and names into events and keys. The two
 * counters record how often the list reports a selection, and tests compare them before and after
 * a step.
 */
#pragma once

#include "browser/ResultsList.h"
#include "core/content/ContentSource.h"
#include "tests/support/FactoryKorvalin.h"
#include "tests/windows/DialogTestFixtures.h"

#include <gtest/gtest.h>

// The results list in an editor-like window over a Korvalin's factory package and a user folder
// of presets written as files, as the preset browser shows them.
struct ResultsListFixture
{
    /** Each user preset is "name" or "name=tag|tag". */
    explicit ResultsListFixture (const juce::StringArray& userPresets, bool withFactory = false)
    {
        // Both sources belong to the plugin; the fixture only borrows the pointers.
        factory = plugin->getFactoryContent (0);
        user = plugin->getUserContent (0);
        // The per-user folders live for the whole test run: each list starts from an empty one.
        for (auto folder : { plugin->getContentFolder (0), plugin->getContentSettingsFolder (0) })
        {
            folder.deleteRecursively();
            folder.createDirectory();
        }

        // "A=x|y" gives the name "A" and the tags "x|y". An entry without "=" is all name and has
        // no tags.
        for (auto& entry : userPresets)
            writeUserPreset (entry.upToFirstOccurrenceOf ("=", false, false), entry.fromFirstOccurrenceOf ("=", false, false));

        user->rescan (true);
        list.setExportFolder (plugin->getTempFolder());
        // The callbacks are in place before setSources, so a call made while the list first fills
        // is counted too. That is why tests compare differences and not totals.
        list.onSelectionChanged = [this] { ++loads; };
        list.onSelectionUpdated = [this] { ++updates; };
        editor.addAndMakeVisible (list);
        setListHeight (10);

        if (withFactory)
            list.setSources ({ factory, user });
        else
            list.setSources ({ user });
    }

    ~ResultsListFixture()
    {
        editor.removeChildComponent (&list);
        plugin->getContentFolder (0).deleteRecursively();
    }

    void writeUserPreset (const juce::String& name, const juce::String& tags = {})
    {
        plugin->getContentFolder (0).getChildFile (name + ".kvprs")
            .replaceWithText ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n\r\n<Preset application=\"Korvalin\" tags=\""
                              + tags + "\"><Parameters><param name=\"FX\" value=\"10\"/></Parameters></Preset>\r\n");
    }

    /** A list whose columns hold `rows` rows (the list is 205 px high for 10). */
    void setListHeight (int rowsPerColumn, int width = 450)
    {
        // The scroll bar's thickness is added on top, so the rows keep their full height when the
        // bar takes its share.
        list.setBounds (0, 0, width, ResultsList::margin + rowsPerColumn * ResultsList::rowHeight + 1
                                         + list.getViewport().getScrollBarThickness());
    }

    ResultsList::ItemKey userKey (const juce::String& name) const { return { user, name }; }

    juce::String selectedNames() const
    {
        // Names come in the order of the selection, not of the display: adding A1 to A2,A3,A4
        // gives "A2,A3,A4,A1".
        juce::StringArray names;
        for (auto& key : list.getSelection())
            names.add (key.name);
        return names.joinIntoString (",");
    }

    // Falls back to the list itself for a row out of view, so the test records a failure and goes
    // on instead of dereferencing null.
    juce::Component& row (int index)
    {
        auto* component = list.getRowComponent (index);
        EXPECT_NE (component, nullptr) << "row " << index << " is not in view";
        return component != nullptr ? *component : static_cast<juce::Component&> (list);
    }

    // A press with the left button down, then a release without it; modifier keys stay held
    // through both.
    void clickRow (int index, juce::ModifierKeys keys = {})
    {
        auto& target = row (index);
        const juce::Point<int> at { 30, 10 };
        window.mouseAt (target, at, keys.withFlags (juce::ModifierKeys::leftButtonModifier));
        window.mouseAt (target, at, keys);
    }

    // Returns whether the key was consumed. Focus is taken first, since the window sends keys to
    // the focused component.
    bool press (int keyCode, juce::ModifierKeys mods = {}, juce::juce_wchar character = 0)
    {
        list.grabKeyboardFocus();
        return window.pressKey (juce::KeyPress (keyCode, mods, character));
    }

    // Members are destroyed from the bottom up, so the window goes before the editor and list it
    // shows, and the plugin that owns the sources goes last.
    FactoryKorvalin plugin;
    ContentSource* factory = nullptr;
    ContentSource* user = nullptr;
    DialogEditor editor;
    ResultsList list;
    HeadlessDesktopWindow window { editor };
    int loads = 0;
    int updates = 0;
};
