#include "core/content/ImportBatch.h"

#include "core/content/SafeFileName.h"

ContentSource::ImportBatch::ImportBatch (ContentSource& sourceToFill)
    : source (sourceToFill)
{
    takeItemNames();

    // A file that no item lists (written by hand since the last scan, or with a name that differs
    // only in letter case) must not be replaced either.
    for (const auto& fileName : source.getNamesOfItemFiles())
        take (fileName);
}

ContentSource::ImportBatch::~ImportBatch()
{
    if (imported)
        source.postChange();
}

void ContentSource::ImportBatch::takeItemNames()
{
    const juce::ScopedLock lock (source.itemsLock);
    knownGeneration = source.getListGeneration();

    for (const auto& item : source.items)
        take (item.name);
}

juce::String ContentSource::ImportBatch::makeFreeName (const juce::String& wanted)
{
    if (! isTaken (wanted))
        return wanted;

    // The number found last time is tried first: it stays free when its file was refused.
    auto& number = nextNumber[wanted.toLowerCase()];

    for (number = juce::jmax (1, number);; ++number)
    {
        auto candidate = wanted + " (" + juce::String (number) + ")";

        if (! isTaken (candidate))
            return candidate;
    }
}

juce::String ContentSource::ImportBatch::importFile (const juce::File& file)
{
    if (source.readOnly)
        return {};

    // Someone else changed the list meanwhile (a save from the editor): its names count too.
    if (source.getListGeneration() != knownGeneration)
        takeItemNames();

    // A dropped file's name becomes an item name as a typed one would: without the characters a
    // name may not hold.
    const auto candidate = makeFreeName (sanitiseItemName (file.getFileNameWithoutExtension()));

    if (! isSafeFileName (candidate) || ! source.importItemFileUnderFreeName (file, candidate))
        return {};

    take (candidate);
    knownGeneration = source.getListGeneration();
    imported = true;
    return candidate;
}
