#include "core/content/DirectoryContent.h"

#include "core/content/SafeFileName.h"
#include "core/content/XmlFiles.h"
#include "core/xml/RegularFileRead.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <optional>

namespace
{
    /** The folder for exports of one source; created when missing. Empty when unusable. */
    juce::File makeExportFolder (const juce::File& folder, const juce::String& sourceName)
    {
        auto sub = getSafeChildFile (folder, sourceName);

        if (sub == juce::File() || (! sub.isDirectory() && ! sub.createDirectory()))
            return {};

        return sub;
    }

    /** An item file's whole content; nothing when it is missing, no regular file or beyond the
        size a document may have. */
    std::optional<juce::MemoryBlock> readItemBytes (const juce::File& file)
    {
        juce::MemoryBlock bytes;
        juce::String error;

        if (! readRegularFile (file, UntrustedXml::defaultMaxBytes, bytes, error))
            return std::nullopt;

        return bytes;
    }

    juce::String asText (const juce::MemoryBlock& bytes)
    {
        return juce::String::createStringFromData (bytes.getData(), (int) bytes.getSize());
    }

    bool isSameFile (const juce::File& first, const juce::File& second)
    {
        auto id = first.getFileIdentifier();
        return id != 0 && id == second.getFileIdentifier();
    }
}

DirectoryContent::DirectoryContent (ContentHost& hostToUse, const juce::String& sourceName, int type,
                                    const juce::File& itemFolder, const juce::String& itemExtension)
    : ContentSource (hostToUse, sourceName, type, false, true, true),
      folder (itemFolder),
      extension (itemExtension)
{
}

juce::File DirectoryContent::getItemFile (const juce::String& itemName) const
{
    if (! isSafeFileName (itemName))
        return {};

    return getSafeChildFile (folder, itemName + extension);
}

juce::File DirectoryContent::findItemFile (const juce::String& itemName) const
{
    auto exact = getItemFile (itemName);

    if (exact == juce::File() || exact.existsAsFile())
        return exact;

    // Items are also listed from files whose extension differs in letter case ("Hall.KVPRS").
    for (const auto& entry : juce::RangedDirectoryIterator (folder, false, "*", juce::File::findFiles))
    {
        auto file = entry.getFile();

        if (file.getFileNameWithoutExtension() == itemName && file.getFileExtension().equalsIgnoreCase (extension))
            return file;
    }

    return exact;
}

juce::StringArray DirectoryContent::getNamesOfItemFiles()
{
    juce::StringArray names;

    for (const auto& entry : juce::RangedDirectoryIterator (folder, false, "*", juce::File::findFiles))
        if (entry.getFile().getFileExtension().equalsIgnoreCase (extension))
            names.add (entry.getFile().getFileNameWithoutExtension());

    return names;
}

juce::String DirectoryContent::getFileExtensions()
{
    juce::StringArray all (extension);
    all.addArray (extraExtensions);
    return all.joinIntoString (";");
}

void DirectoryContent::refresh (bool force)
{
    if (scanned && ! force)
        return;

    scanned = false;
    clearItems();

    // The platform's search matches names exactly here, while users expect ".KVPRS" to count too.
    // The same pass clears what a writer killed mid-write left in this folder of ours, so a large
    // folder is walked once.
    for (const auto& entry : juce::RangedDirectoryIterator (folder, false, "*", juce::File::findFiles))
    {
        auto file = entry.getFile();

        if (file.getFileExtension().equalsIgnoreCase (extension) && isSafeFileName (file.getFileNameWithoutExtension()))
            addItem (readItem (file));
        else if (isStaleTemporaryFile (file, entry.getModificationTime()))
            file.deleteFile();
    }

    scanned = true;
}

bool DirectoryContent::loadItemIntoPlugin (const ContentItem& item)
{
    auto file = findItemFile (item.name);
    return file.existsAsFile() && loadItemFile (file);
}

bool DirectoryContent::loadItemFromText (const juce::String& xmlText)
{
    return loadItemText (xmlText);
}

bool DirectoryContent::writeItemTags (const juce::String& itemName, const juce::StringArray& tags)
{
    auto file = findItemFile (itemName);
    return file.existsAsFile() && writeTagsToFile (file, tags);
}

bool DirectoryContent::writeItemAuthor (const juce::String& itemName, const juce::String& author)
{
    auto file = findItemFile (itemName);
    return file.existsAsFile() && writeAuthorToFile (file, author);
}

bool DirectoryContent::writeItemDescription (const juce::String& itemName, const juce::String& description)
{
    auto file = findItemFile (itemName);
    return file.existsAsFile() && writeDescriptionToFile (file, description);
}

bool DirectoryContent::renameItemFile (const juce::String& oldName, const juce::String& newName)
{
    auto oldFile = findItemFile (oldName);
    auto newFile = getItemFile (newName);

    if (oldName == newName || oldFile == juce::File() || newFile == juce::File() || ! oldFile.existsAsFile())
        return false;

    // On a case-sensitive volume "Hall" and "hall" can be two files: the target may only exist
    // when it is the very same file (a letter-case change on a case-insensitive volume).
    if (newFile.exists() && ! isSameFile (oldFile, newFile))
        return false;

    // The library's move deletes an existing target first, which for a letter-case change on a
    // case-insensitive volume would delete the item itself; a plain rename changes the name only.
    auto oldPath = oldFile.getFullPathName().toRawUTF8();
    auto newPath = newFile.getFullPathName().toRawUTF8();

    if (! newFile.exists())
    {
        // A file that appears at the target meanwhile is not replaced either.
        if (::renameat2 (AT_FDCWD, oldPath, AT_FDCWD, newPath, RENAME_NOREPLACE) == 0)
            return true;

        if (errno != EINVAL && errno != ENOSYS)
            return false;
    }

    return std::rename (oldPath, newPath) == 0;
}

bool DirectoryContent::deleteItemFile (const ContentItem& item)
{
    auto file = findItemFile (item.name);
    return file != juce::File() && file.deleteFile();
}

bool DirectoryContent::createItemFile (const juce::String& itemName)
{
    auto file = getItemFile (itemName);

    if (file == juce::File() || findItemFile (itemName).exists() || ! saveSlotPreset (file))
        return false;

    addItem (readItem (file));
    return true;
}

bool DirectoryContent::overwriteItemFile (const juce::String& itemName)
{
    const juce::ScopedLock lock (itemsLock);
    auto* item = findItem (itemName);
    auto file = getItemFile (itemName);
    auto existing = findItemFile (itemName);

    // Saving "Hall" over the item "hall" gives the item the new letter case: on a case-sensitive
    // volume that is a new file replacing the old one.
    if (! existing.existsAsFile() && item != nullptr)
        existing = findItemFile (item->name);

    if (file == juce::File() || ! existing.existsAsFile() || ! saveSlotPreset (file))
        return false;

    if (existing != file && ! isSameFile (existing, file))
        existing.deleteFile();

    if (item != nullptr)
    {
        *item = readItem (file);
        listChanged();
    }

    return true;
}

bool DirectoryContent::importItemFile (const juce::File& sourceFile, const juce::String& itemName)
{
    if (findItemFile (itemName).exists() || findItem (itemName) != nullptr)
        return false;

    return importItemFileUnderFreeName (sourceFile, itemName);
}

bool DirectoryContent::importItemFileUnderFreeName (const juce::File& sourceFile, const juce::String& itemName)
{
    // The caller read the names of the folder before: only the exact file is looked at again, so a
    // batch of imports does not walk the folder once per file.
    auto target = getItemFile (itemName);

    if (target == juce::File() || ! sourceFile.existsAsFile() || target.exists())
        return false;

    std::unique_ptr<ContentItem> item (importPresetFile (sourceFile, target));

    if (item == nullptr)
        return false;

    addItem (*item);
    return true;
}

juce::File DirectoryContent::exportItemToFolder (const juce::String& itemName, const juce::File& targetFolder)
{
    auto file = findItemFile (itemName);
    auto sub = makeExportFolder (targetFolder, name);

    if (! file.existsAsFile() || sub == juce::File())
        return {};

    // Through the safe writer: a failed export keeps a previous one whole.
    const auto target = getSafeChildFile (sub, itemName + extension);
    const auto bytes = readItemBytes (file);

    return target != juce::File() && bytes.has_value() && replaceFileContent (target, bytes->getData(), bytes->getSize())
               ? target : juce::File();
}

juce::String DirectoryContent::getItemText (const juce::String& itemName)
{
    const auto bytes = readItemBytes (findItemFile (itemName));
    return bytes.has_value() ? asText (*bytes) : juce::String();
}

bool DirectoryContent::rewriteItem (const juce::String& itemName)
{
    auto file = findItemFile (itemName);
    const auto bytes = readItemBytes (file);

    if (! bytes.has_value())
        return false;

    // The modified marker of a preset name must not be stored, also where a name is a value.
    // Each step is one pass over the text, so a long file costs linearly.
    const auto text = asText (*bytes);
    const auto rewritten = withCrLfLineEnds (replaceAllOccurrences (replaceAllOccurrences ({ text.toRawUTF8(), text.getNumBytesAsUTF8() },
                                                                                             "value=\"*", "value=\""),
                                                                    "name=\"*", "name=\""));

    return writeDocumentBytes (file, rewritten).wasOk();
}
