/*
 * Answers questions about an item and passes its operations to the owning source, identified by
 * name. The tag, author, description and name setters ask the source first and change this record
 * only after it agreed, so a refusal leaves the record as it was. An item without a source is
 * allowed: its operations then do nothing, or return false or an empty File.
 */
#include "core/content/ContentItem.h"

#include "core/content/ContentSource.h"

ContentItem::ContentItem (ContentSource* owner, const juce::String& itemName, const PresetInfo& info)
    : source (owner), name (itemName), tags (info.tags), author (info.author),
      description (info.description), path (info.path)
{
}

// Without a source an item counts as read-only and offers neither tagging nor attributes.
bool ContentItem::isReadOnly() const          { return source == nullptr || source->isReadOnly(); }
bool ContentItem::usesTagging() const         { return source != nullptr && source->usesTagging(); }
bool ContentItem::supportsAttributes() const  { return source != nullptr && source->usesAttributes(); }

juce::String ContentItem::getDescription() const
{
    if (description.isNotEmpty() || source == nullptr)
        return description;

    return source->getDefaultItemDescription();
}

int ContentItem::compare (const ContentItem& first, const ContentItem& second)
{
    auto order = first.name.compareNatural (second.name, false);

    if (order != 0)
        return order;

    auto firstEditable = first.source != nullptr && first.source->isEditable();
    auto secondEditable = second.source != nullptr && second.source->isEditable();
    // An editable first item against a non-editable second gives 1 - 0 = 1 and sorts behind it;
    // two of the same kind give 0.
    return (int) firstEditable - (int) secondEditable;
}

bool ContentItem::matches (const ContentSource* otherSource, const juce::String& otherName) const
{
    return source == otherSource && name.equalsIgnoreCase (otherName);
}

bool ContentItem::load() const
{
    return source != nullptr && source->loadItem (name);
}

bool ContentItem::remove() const
{
    return source != nullptr && source->removeItem (name);
}

juce::File ContentItem::exportToFolder (const juce::File& folder) const
{
    return source != nullptr ? source->exportItem (name, folder) : juce::File();
}

void ContentItem::setPinned (bool shouldBePinned)
{
    // The source gets this record itself and sets the pinned flag in it; when this is a copy, the
    // list's own item catches up at the next rescan.
    if (source != nullptr)
        source->setPinned (*this, shouldBePinned);
}

void ContentItem::togglePinned()
{
    if (source != nullptr)
        source->togglePinned (*this);
}

void ContentItem::setFavourite (bool shouldBeFavourite)
{
    if (source != nullptr)
        source->setFavourite (*this, shouldBeFavourite);
}

void ContentItem::toggleFavourite()
{
    if (source != nullptr)
        source->toggleFavourite (*this);
}

bool ContentItem::setTags (const juce::StringArray& newTags)
{
    if (source == nullptr || ! source->setItemTags (name, newTags))
        return false;

    tags = newTags;
    return true;
}

bool ContentItem::setAuthor (const juce::String& newAuthor)
{
    if (source == nullptr || ! source->setItemAuthor (name, newAuthor))
        return false;

    author = newAuthor;
    return true;
}

bool ContentItem::setDescription (const juce::String& newDescription)
{
    if (source == nullptr || ! source->setItemDescription (name, newDescription))
        return false;

    description = newDescription;
    return true;
}

bool ContentItem::rename (const juce::String& newName)
{
    if (source == nullptr || ! source->renameItem (name, newName))
        return false;

    name = newName;
    return true;
}

bool ContentItem::renameTag (const juce::String& oldTag, const juce::String& newTag)
{
    auto newTags = tags;
    // setTags runs even when nothing was replaced, so the result says whether the source took the
    // list, not whether a tag changed.
    replaceTag (newTags, oldTag, newTag);
    return setTags (newTags);
}

bool replaceTag (juce::StringArray& tags, const juce::String& oldTag, const juce::String& newTag)
{
    auto index = tags.indexOf (oldTag, false);

    // Renaming A to B in the list A, B would leave B twice, so it is refused.
    if (index < 0 || tags.contains (newTag, false))
        return false;

    tags.set (index, newTag);
    return true;
}
