#pragma once

#include <juce_core/juce_core.h>

#include "core/content/PresetInfo.h"

class ContentSource;

/** One preset or reverb model as the browser and the plug-in see it. A plain record copied by
    value; its operations forward to the owning source by the item's name, so they run on the
    threads that the source's operations allow (the message thread, or the browser's worker for
    remove). */
class ContentItem
{
public:
    ContentItem() = default;
    /** Takes tags, author, description and path from info; not pinned, not a favourite. */
    ContentItem (ContentSource* owner, const juce::String& itemName, const PresetInfo& info);

    bool isReadOnly() const;
    bool usesTagging() const;
    bool supportsAttributes() const;

    /** The item's own description, or the source's default text when it has none. */
    juce::String getDescription() const;

    /** Natural order of names ignoring case; equal names put the non-editable source first.
        Negative, zero or positive. */
    static int compare (const ContentItem& first, const ContentItem& second);

    /** Same source and the same name ignoring case. */
    bool matches (const ContentSource* otherSource, const juce::String& otherName) const;
    bool operator== (const ContentItem& other) const { return matches (other.source, other.name); }

    bool load() const;
    bool remove() const;
    juce::File exportToFolder (const juce::File& folder) const;
    void setPinned (bool shouldBePinned);
    void togglePinned();
    void setFavourite (bool shouldBeFavourite);
    void toggleFavourite();

    /** These store the new value in this record only when the source accepted it. */
    bool setTags (const juce::StringArray& newTags);
    bool setAuthor (const juce::String& newAuthor);
    bool setDescription (const juce::String& newDescription);
    bool rename (const juce::String& newName);

    /** Replaces one tag (see replaceTag) and stores the result through setTags. */
    bool renameTag (const juce::String& oldTag, const juce::String& newTag);

    ContentSource* source = nullptr;
    juce::String name;
    juce::StringArray tags;
    juce::String author;
    juce::String description;
    juce::String path;
    bool pinned = false;
    bool favourite = false;
};

/** Replaces oldTag in place; false (nothing changed) when oldTag is absent or newTag is already
    there. Exact comparison. Any thread. */
bool replaceTag (juce::StringArray& tags, const juce::String& oldTag, const juce::String& newTag);
