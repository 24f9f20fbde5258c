#pragma once

#include <juce_core/juce_core.h>

#include <vector>

/** Messages the user must read, kept until the editor is on screen to show them. A host restores
    a project before anyone opens the editor, so a refusal that comes with the restore would
    otherwise be shown to nobody. Each message is handed out once. Any thread. */
class PendingEditorMessages
{
public:
    struct Message
    {
        juce::String title;
        juce::String text;

        bool operator== (const Message& other) const { return title == other.title && text == other.text; }
    };

    /** No host hands over states without end before the editor opens, but the newest few are kept
        whatever it does: past this many, the oldest goes. */
    static constexpr size_t capacity = 8;

    /** Keeps the message; one equal to a kept one is kept once. */
    void add (const juce::String& title, const juce::String& text);

    /** Drops the kept messages of this title: what they say no longer holds. */
    void withdraw (const juce::String& title);

    /** The kept messages in the order they came, none kept any more. */
    std::vector<Message> takeAll();

    bool isEmpty() const;

    /** Several messages as the one an editor shows: their title when they share it, else the first
        one's with each text under its own title; the texts apart by blank lines. */
    static Message combine (const std::vector<Message>& messages);

private:
    mutable juce::CriticalSection lock;
    std::vector<Message> messages;
};
