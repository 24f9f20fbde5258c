#pragma once

#include <memory>
#include <vector>

#include "windows/AlertWindow.h"
#include "windows/FrontWindow.h"
#include "skin/DefaultLookAndFeel.h"
#include "tests/support/HeadlessDesktop.h"
#include "tests/support/MessagePump.h"

// An editor-like owner of the front window layer with the program's look-and-feel, and an
// opener inside it that keeps the dialog it opened and deletes it when it answers, as the
// editor and the browser do.

struct DialogEditor : juce::Component, FrontWindow
{
    DialogEditor() : FrontWindow (this)
    {
        setLookAndFeel (&lookAndFeel);
        setSize (800, 500);
    }

    ~DialogEditor() override { setLookAndFeel (nullptr); }

    void paint (juce::Graphics& g) override { g.fillAll (juce::Colour (0xff303a44)); }

    DefaultLookAndFeel lookAndFeel;
};

struct DialogOpener : juce::Component, Zunt::AlertWindow::Caller
{
    explicit DialogOpener (juce::Component& editor)
    {
        editor.addAndMakeVisible (this);
        setBounds (10, 10, 50, 20);
    }

    void alertWindowClosed (Zunt::AlertWindow* closed, int buttonId) override
    {
        answers.push_back (buttonId);
        wasKept = (closed == dialog.get());

        if (onAnswer)
            onAnswer (closed);

        dialog.reset();
    }

    std::unique_ptr<Zunt::AlertWindow> dialog;
    std::vector<int> answers;
    bool wasKept = false;
    std::function<void (Zunt::AlertWindow*)> onAnswer;
};

/** A component behind a dialog (a list) that takes the keys and counts those it gets. */
struct KeyCounter : juce::Component
{
    KeyCounter() { setWantsKeyboardFocus (true); }
    bool keyPressed (const juce::KeyPress&) override { ++keys; return true; }
    int keys = 0;
};
