#include "core/content/PackageBuilder.h"

#include "core/content/Package.h"
#include "core/content/PackageSignature.h"
#include "core/content/SafeFileName.h"
#include "core/xml/SafeFile.h"

#include <algorithm>

namespace
{
    bool isPackageOwnEntry (const juce::String& name)
    {
        return name == ".filter" || name == Package::descriptorEntryName;
    }

    /** A ZIP entry's date counts years from 1980 in seven bits (local time): an older file is
        stored as made at the first moment the format knows, a newer one at its last, instead of
        a date that wraps round to another century. The format keeps seconds halved, which JUCE's
        writer leaves to its caller: a time of 56 s would read back a minute later as 48 s. */
    juce::Time storableZipTime (juce::Time time)
    {
        const juce::Time first (1980, 0, 1, 0, 0, 0, 0, true);
        const juce::Time last (2107, 11, 31, 23, 59, 58, 0, true);
        const auto clamped = time < first ? first : (time > last ? last : time);
        const auto seconds = clamped.getSeconds();
        return clamped - juce::RelativeTime::seconds (seconds - seconds / 2);
    }

    void addToArchive (juce::ZipFile::Builder& builder, const juce::String& name,
                       const juce::MemoryBlock& data, int compressionLevel, juce::Time time)
    {
        // An empty block has no data to copy, and copying from its null pointer is undefined.
        builder.addEntry (new juce::MemoryInputStream (data, ! data.isEmpty()), compressionLevel, name, storableZipTime (time));
    }

    juce::MemoryBlock archiveBytes (juce::ZipFile::Builder& builder)
    {
        juce::MemoryBlock archive;
        juce::MemoryOutputStream out (archive, false);
        builder.writeToStream (out, nullptr);
        out.flush();
        return archive;
    }
}

bool PackageBuilder::fail (const juce::String& message)
{
    lastError = message;
    return false;
}

bool PackageBuilder::addEntry (const juce::String& name, const juce::MemoryBlock& data, juce::Time time)
{
    if (! isSafeFileName (name) && ! isPackageOwnEntry (name))
        return fail ("Unsafe entry name: \"" + name + "\"");

    // Past the count the format holds, an archive would list only the remainder of the entries
    // beyond a multiple of 65,536 and lose the rest without a word.
    if ((int) entries.size() >= maxEntries)
        return fail ("Too many entries: a package holds at most " + juce::String (maxEntries) + " files (\"" + name + "\" is one more)");

    if (! foldedNames.insert (name.toUpperCase()).second)
        return fail ("Duplicate entry name: \"" + name + "\"");

    entries.push_back ({ name, data, time });
    return true;
}

bool PackageBuilder::addFolder (const juce::File& folder)
{
    if (! folder.isDirectory())
        return fail ("Not a folder: " + folder.getFullPathName());

    auto children = folder.findChildFiles (juce::File::findFilesAndDirectories, false, "*",
                                           juce::File::FollowSymlinks::no);
    std::sort (children.begin(), children.end(),
               [] (const juce::File& a, const juce::File& b) { return a.getFileName() < b.getFileName(); });

    for (auto& child : children)
    {
        auto name = child.getFileName();

        if (child.isDirectory())
            return fail ("Packages hold files at their root only: " + child.getFullPathName());

        if (name.startsWithChar ('.') && ! isPackageOwnEntry (name))
            continue;

        juce::MemoryBlock data;

        if (! child.loadFileAsData (data))
            return fail ("Cannot read " + child.getFullPathName());

        if (! addEntry (name, data, child.getLastModificationTime()))
            return false;
    }

    return true;
}

juce::MemoryBlock PackageBuilder::createContentArchive() const
{
    juce::ZipFile::Builder builder;

    for (auto& entry : entries)
        addToArchive (builder, entry.name, entry.data, 9, entry.time);

    return archiveBytes (builder);
}

juce::MemoryBlock PackageBuilder::createOuterArchive (const juce::String& signatureText,
                                                      const juce::MemoryBlock& content,
                                                      bool includeSignature, bool includeContent)
{
    juce::ZipFile::Builder builder;
    auto now = juce::Time::getCurrentTime();

    // Stored, not compressed: the reader seeks around in "content" to read the inner archive.
    if (includeSignature)
        addToArchive (builder, "hash", juce::MemoryBlock (signatureText.toRawUTF8(), signatureText.getNumBytesAsUTF8()), 0, now);

    if (includeContent)
        addToArchive (builder, "content", content, 0, now);

    return archiveBytes (builder);
}

bool PackageBuilder::writePackage (const juce::File& target, const juce::RSAKey& privateKey)
{
    auto content = createContentArchive();
    auto signature = PackageSignature::sign (juce::MD5 (content), privateKey);

    if (signature.isEmpty())
        return fail ("The signing key is not usable");

    auto package = createOuterArchive (signature, content);

    // Another packer run of the same build may make the folder at the same moment, which fails
    // this one's making of it although the folder is there.
    const auto folder = target.getParentDirectory();
    if (! folder.createDirectory() && ! folder.isDirectory())
        return fail ("Cannot create the folder of " + target.getFullPathName());

    if (! replaceFileContent (target, package.getData(), package.getSize()))
        return fail ("Cannot write " + target.getFullPathName() + " (a previous package there is kept)");

    return true;
}

juce::StringArray PackageBuilder::getEntryNames() const
{
    juce::StringArray names;

    for (auto& entry : entries)
        names.add (entry.name);

    return names;
}

const juce::MemoryBlock* PackageBuilder::findEntry (const juce::String& name) const
{
    for (auto& entry : entries)
        if (entry.name == name)
            return &entry.data;

    return nullptr;
}

bool PackageBuilder::removeEntry (const juce::String& name)
{
    const auto found = std::find_if (entries.begin(), entries.end(), [&name] (const Entry& e) { return e.name == name; });

    if (found == entries.end())
        return false;

    foldedNames.erase (found->name.toUpperCase());
    entries.erase (found);
    return true;
}
