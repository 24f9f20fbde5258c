/*
 * Keeps a short list of distinct title and text pairs behind one lock, from add until takeAll
 * empties it in a single step. The member functions that touch the list each take the lock for
 * their whole body, so a check and the change that follows it cannot be split by another thread.
 * combine is static and works on the list a caller already took, without the lock.
 */
#include "core/state/PendingEditorMessages.h"

#include <algorithm>
#include <utility>

void PendingEditorMessages::add (const juce::String& title, const juce::String& text)
{
    const Message message { title, text };
    const juce::ScopedLock guard (lock);

    if (std::find (messages.begin(), messages.end(), message) != messages.end())
        return;

    // Reached only by a new message, so a repeat at full capacity pushes nothing out; a ninth
    // distinct one removes the first.
    if (messages.size() >= capacity)
        messages.erase (messages.begin());

    messages.push_back (message);
}

void PendingEditorMessages::withdraw (const juce::String& title)
{
    const juce::ScopedLock guard (lock);
    messages.erase (std::remove_if (messages.begin(), messages.end(), [&title] (const Message& m) { return m.title == title; }),
                    messages.end());
}

std::vector<PendingEditorMessages::Message> PendingEditorMessages::takeAll()
{
    const juce::ScopedLock guard (lock);
    return std::exchange (messages, {});
}

bool PendingEditorMessages::isEmpty() const
{
    const juce::ScopedLock guard (lock);
    return messages.empty();
}

PendingEditorMessages::Message PendingEditorMessages::combine (const std::vector<Message>& messages)
{
    if (messages.empty())
        return {};

    const auto& first = messages.front();
    // Titles A, A give title A and bare texts; A, B give title A with "A:" and "B:" above their
    // texts.
    const bool sameTitle = std::all_of (messages.begin(), messages.end(),
                                        [&first] (const Message& m) { return m.title == first.title; });
    juce::StringArray texts;

    for (const auto& message : messages)
        texts.add (sameTitle ? message.text : message.title + ":\n" + message.text);

    return { first.title, texts.joinIntoString ("\n\n") };
}
