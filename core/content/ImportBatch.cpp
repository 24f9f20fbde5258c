#include "core/content/ImportBatch.h"

#include "core/content/SafeFileName.h"

ContentSource::ImportBatch::ImportBatch (ContentSource& sourceToFill)
    : source (sourceToFill)
{
    // Item files are written with the first of the source's extensions.
    extensionBytes = (int) source.getFileExtensions().upToFirstOccurrenceOf (";", false, false).getNumBytesAsUTF8();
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

juce::String ContentSource::ImportBatch::fitted (const juce::String& name, const juce::String& suffix) const
{
    const auto room = maxFileNameBytes - extensionBytes - (int) suffix.getNumBytesAsUTF8();
    if ((int) name.getNumBytesAsUTF8() <= room)
        return name;
    if (room <= 0)
        return {};

    // Cut before a character's first byte, never inside one.
    const auto* utf8 = name.toRawUTF8();
    auto end = room;
    while (end > 0 && (static_cast<unsigned char> (utf8[end]) & 0xc0) == 0x80)
        --end;
    return juce::String::fromUTF8 (utf8, end).trimEnd();
}

juce::String ContentSource::ImportBatch::makeFreeName (const juce::String& wanted)
{
    if (const auto whole = fitted (wanted, {}); ! isTaken (whole))
        return whole;

    // The number found last time is tried first: it stays free when its file was refused.
    auto& number = nextNumber[wanted.toLowerCase()];

    for (number = juce::jmax (1, number);; ++number)
    {
        const auto suffix = " (" + juce::String (number) + ")";
        auto candidate = fitted (wanted, suffix) + suffix;

        if (! isTaken (candidate))
            return candidate;
    }
}

juce::String ContentSource::ImportBatch::importFile (const juce::File& file, juce::String* whyNot)
{
    const auto refuse = [whyNot] (const char* why)
    {
        if (whyNot != nullptr)
            *whyNot = why;
        return juce::String();
    };

    if (source.readOnly)
        return refuse ("the folder takes no files");

    // Someone else changed the list meanwhile (a save from the editor): its names count too.
    if (source.getListGeneration() != knownGeneration)
        takeItemNames();

    // A dropped file's name becomes an item name as a typed one would: without the characters a
    // name may not hold.
    const auto candidate = makeFreeName (sanitiseItemName (file.getFileNameWithoutExtension()));

    if (! isSafeFileName (candidate))
        return refuse ("its name leaves no usable name");
    if (! source.importItemFileUnderFreeName (file, candidate))
        return refuse ("not readable, or not written to the user folder");

    take (candidate);
    knownGeneration = source.getListGeneration();
    imported = true;
    return candidate;
}
