#pragma once

#include "core/content/ContentSource.h"

#include <unordered_map>
#include <unordered_set>

/**
    Imports files into one source, each as ContentSource::importFile describes (under its own name
    without forbidden characters, made unique ignoring case with " (1)", " (2)" and so on), at a
    cost that does not grow with what the source holds already: the names of its items and of its
    item files are read once, when the batch starts, and kept in a set; the numbers tried for a
    repeated name are remembered, so a thousand files of one name do not try a thousand numbers
    each. The source's change notice is posted once, when the batch ends.

    One thread uses a batch, as it would call importFile: a worker holding the message-manager lock
    around each file, or the message thread. The batch is made and ended without that lock.
*/
class ContentSource::ImportBatch
{
public:
    explicit ImportBatch (ContentSource& source);
    /** Posts the source's change notice when anything was imported. */
    ~ImportBatch();

    /** Imports file; the item name used, or an empty string when the file was refused, and then
        why (in words for the user) in whyNot when given. */
    juce::String importFile (const juce::File& file, juce::String* whyNot = nullptr);

private:
    /** wanted, or the first of its numbered variants that is free; each shortened, where its
        file's name would be too long, to leave room for the number and the extension. */
    juce::String makeFreeName (const juce::String& wanted);
    /** name, cut at a character so that with suffix and the item files' extension it makes a
        file name the system takes. */
    juce::String fitted (const juce::String& name, const juce::String& suffix) const;
    void takeItemNames();
    void take (const juce::String& itemName) { taken.insert (itemName.toLowerCase()); }
    bool isTaken (const juce::String& itemName) const { return taken.count (itemName.toLowerCase()) != 0; }

    ContentSource& source;
    /** Item names and names of item files, in lower case. */
    std::unordered_set<juce::String> taken;
    /** Per name in lower case: the number its next variant starts trying from. */
    std::unordered_map<juce::String, int> nextNumber;
    /** The list generation this batch's names are up to date with. */
    juce::uint32 knownGeneration = 0;
    /** The bytes of the extension the source writes its item files with. */
    int extensionBytes = 0;
    bool imported = false;

    JUCE_DECLARE_NON_COPYABLE (ImportBatch)
};
