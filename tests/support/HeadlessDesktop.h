#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// A top-level window for GUI tests that needs no X server window: the component gets a peer of
// its own that draws nowhere, takes the keyboard focus when asked, and receives mouse and key
// events exactly as the toolkit dispatches them from a real window (so mouse listeners, focus
// traversal and key propagation all take part). Message thread only.

/** Puts content (resized to its current size at (0, 0)) inside a headless desktop window for
    the life of the object. */
class HeadlessDesktopWindow : public juce::Component
{
public:
    explicit HeadlessDesktopWindow (juce::Component& content);
    ~HeadlessDesktopWindow() override;

    juce::ComponentPeer* createNewPeer (int styleFlags, void* nativeWindow) override;

    /** A left-button press and release at a point of target (in target's coordinates). */
    void clickAt (juce::Component& target, juce::Point<int> localPoint);

    /** A click in the middle of target. */
    void clickOn (juce::Component& target);

    /** One mouse event at a point of target (in target's coordinates) as the window delivers it,
        with the buttons and keys held in mods: without buttons the mouse moves, with a button
        newly held it presses, with one still held it drags, and a button let go releases. Each
        event comes a few milliseconds after the previous one, so two presses at one place make
        a double click. Messages the event posted are delivered before it returns unless
        deliverMessages is false. */
    void mouseAt (juce::Component& target, juce::Point<int> localPoint, juce::ModifierKeys mods = {},
                  bool deliverMessages = true);

    /** A key press as the window delivers it: to the focused component, bubbling up to its
        parents. Returns whether a component used it. */
    bool pressKey (const juce::KeyPress& key);

    /** Repaints the window was asked for since it was made or since resetRepaints, and the
        smallest rectangle (window coordinates) that holds them all. */
    int getRepaintCount() const;
    juce::Rectangle<int> getRepaintedArea() const;
    void resetRepaints();

private:
    juce::Component& content;
    juce::int64 lastEventTime = 0;
};
