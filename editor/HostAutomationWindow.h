#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "skin/GlobalGuiTheme.h"
#include "windows/WindowComponent.h"

class BasePlugin;

/** A read-only overview of what reaches the parameters from outside: for each parameter its host
    automation slot and its MIDI controller, in columns that scroll sideways; an empty map says
    so. The lists are read once, when the window is made; the opener sizes it and shows it. While
    it is shown it takes the keys, so that nothing behind it acts on them; Escape closes it.
    Message thread only. */
class HostAutomationWindow : public WindowComponent
{
public:
    /** One row of the summary; -1 where the parameter has no slot or no controller. */
    struct Entry
    {
        juce::String name;
        int hostSlot = -1;
        int cc = -1;
    };

    static constexpr int rowHeight = 20;
    static constexpr int columnWidth = 300;

    explicit HostAutomationWindow (BasePlugin& plugin);

    /** Reads both maps again: entries with a host slot first by slot, then the others by
        controller. */
    void buildContent();
    const juce::Array<Entry>& getEntries() const noexcept { return entries; }

    void resized() override;
    /** Escape hides it (the opener then closes it). Other keys go on to the editor and the host,
        never to a component behind it: it holds the keys while it is in front. */
    bool keyPressed (const juce::KeyPress& key) override;

    /** The viewport over the list, filling the content area. */
    class Container : public juce::Component
    {
    public:
        explicit Container (const juce::Array<Entry>& entries);

        /** What the box says while there are no entries. */
        void setEmptyText (const juce::String& text);
        const juce::String& getEmptyText() const noexcept { return emptyText; }

        void paint (juce::Graphics& g) override;
        void resized() override;

        /** The columns of names, slots and controllers. */
        class List : public juce::Component
        {
        public:
            explicit List (const juce::Array<Entry>& shown) : entries (shown) {}
            void paint (juce::Graphics& g) override;

        private:
            juce::SharedResourcePointer<GlobalGuiTheme> theme;
            const juce::Array<Entry>& entries;
        };

        juce::Viewport& getViewport() noexcept { return viewport; }
        List& getList() noexcept { return list; }

    private:
        juce::SharedResourcePointer<GlobalGuiTheme> theme;
        const juce::Array<Entry>& entries;
        juce::String emptyText;
        juce::Viewport viewport;
        List list;
    };

    Container& getContainer() noexcept { return container; }

private:
    BasePlugin& plugin;
    juce::Array<Entry> entries;
    Container container { entries };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (HostAutomationWindow)
};
