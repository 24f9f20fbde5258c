#include "core/content/PackageContent.h"

#include "core/content/SafeFileName.h"
#include "core/content/TagHelpers.h"
#include "core/xml/SafeFile.h"

PackageContent::PackageContent (ContentHost& hostToUse, const juce::String& sourceName, const juce::File& packageFile,
                                int type, const juce::String& itemExtension, bool withTagging, bool withAttributes,
                                const juce::RSAKey& publicKey)
    : ContentSource (hostToUse, sourceName, type, true, withTagging, withAttributes),
      package (packageFile, publicKey),
      extension (itemExtension)
{
}

juce::String PackageContent::getProblem() const
{
    return package.isValid() ? juce::String() : "refused: " + package.getProblem();
}

void PackageContent::refresh (bool force)
{
    if (scanned && ! force)
        return;

    allTags.clear();
    clearItems();
    // The tags seen so far: a package of 100,000 tagged items is listed in the plug-in's
    // constructor, so collecting its tags must cost linear time.
    std::unordered_set<juce::String> seenTags;

    Package::EntryIterator iterator (package);
    const juce::ZipFile::ZipEntry* entry = nullptr;

    while (auto* rawStream = iterator.next (&entry))
    {
        std::unique_ptr<juce::InputStream> stream (rawStream);
        auto fileName = entry->filename.fromLastOccurrenceOf ("/", false, false);
        auto dot = fileName.lastIndexOfChar ('.');

        if (dot < 0 || fileName.substring (dot) != extension)
            continue;

        auto itemName = fileName.substring (0, dot);

        // A name that cannot be a file name could never be exported or saved by the user.
        if (! isSafeFileName (itemName))
            continue;

        auto item = createItem (*stream, itemName);

        appendUnseenTags (allTags, seenTags, item.tags);

        addItem (item);
    }

    scanned = true;
}

juce::InputStream* PackageContent::openItemStream (const juce::String& itemName) const
{
    return package.createEntryStream (itemName + extension);
}

bool PackageContent::loadItemIntoPlugin (const ContentItem& item)
{
    std::unique_ptr<juce::InputStream> stream (openItemStream (item.name));
    return stream != nullptr && loadItemStream (*stream, item.name);
}

juce::File PackageContent::exportItemToFolder (const juce::String& itemName, const juce::File& folder)
{
    std::unique_ptr<juce::InputStream> stream (openItemStream (itemName));

    if (stream == nullptr)
        return {};

    // Entry and source names come from the package: neither may lead outside the chosen folder.
    auto sub = getSafeChildFile (folder, name);

    if (sub == juce::File() || (! sub.isDirectory() && ! sub.createDirectory()))
        return {};

    auto target = getSafeChildFile (sub, itemName + extension);

    if (target == juce::File())
        return {};

    // Entry streams never give more than their capped size; the safe writer keeps a previous
    // export whole when this one fails.
    juce::MemoryBlock bytes;
    stream->readIntoMemoryBlock (bytes);
    return replaceFileContent (target, bytes.getData(), bytes.getSize()) ? target : juce::File();
}

juce::String PackageContent::getItemText (const juce::String& itemName)
{
    std::unique_ptr<juce::InputStream> stream (openItemStream (itemName));
    return stream != nullptr ? stream->readEntireStreamAsString() : juce::String();
}
