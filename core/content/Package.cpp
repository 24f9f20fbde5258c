#include "core/content/Package.h"

#include "core/content/PackageSignature.h"
#include "core/content/XmlFiles.h"

#include <algorithm>
#include <cstring>

const char* const Package::descriptorEntryName = "__desc__";

namespace
{
    /** An entry stream whose every access to the shared content stream holds the package's lock. */
    class SerialisedEntryStream final : public juce::InputStream
    {
    public:
        SerialisedEntryStream (juce::InputStream* entryStreamToOwn, juce::CriticalSection& lockToUse, juce::int64 sizeLimit)
            : entryStream (entryStreamToOwn), lock (lockToUse), limit (sizeLimit) {}

        ~SerialisedEntryStream() override
        {
            const juce::ScopedLock sl (lock);
            entryStream.reset();
        }

        // Readers size their buffers from this, so a crafted local header claiming gigabytes must
        // not reach them: the entry never delivers more than its capped size anyway.
        juce::int64 getTotalLength() override    { const juce::ScopedLock sl (lock); return std::min (entryStream->getTotalLength(), limit); }
        bool isExhausted() override              { const juce::ScopedLock sl (lock); return entryStream->isExhausted(); }
        juce::int64 getPosition() override       { const juce::ScopedLock sl (lock); return entryStream->getPosition(); }
        bool setPosition (juce::int64 pos) override { const juce::ScopedLock sl (lock); return entryStream->setPosition (pos); }

        int read (void* destBuffer, int maxBytesToRead) override
        {
            const juce::ScopedLock sl (lock);
            // A crafted entry can inflate to far more than its directory says; it ends there.
            const auto room = limit - entryStream->getPosition();
            if (room <= 0)
                return 0;
            return entryStream->read (destBuffer, (int) std::min ((juce::int64) maxBytesToRead, room));
        }

    private:
        std::unique_ptr<juce::InputStream> entryStream;
        juce::CriticalSection& lock;
        const juce::int64 limit;
    };

    juce::String readSignatureText (juce::ZipFile& archive)
    {
        auto index = archive.getIndexOfFileName ("hash");

        if (index < 0)
            return {};

        // A genuine signature is a few hundred digits; a huge entry is refused rather than read.
        constexpr juce::int64 maxSignatureBytes = 16384;

        if (archive.getEntry (index)->uncompressedSize > maxSignatureBytes)
            return {};

        std::unique_ptr<juce::InputStream> stream (archive.createStreamForEntry (index));

        if (stream == nullptr)
            return {};

        juce::MemoryBlock text;
        stream->readIntoMemoryBlock (text, maxSignatureBytes);
        return text.toString();
    }

    bool isDescriptor (const juce::ZipFile::ZipEntry* entry)
    {
        return entry != nullptr && entry->filename == Package::descriptorEntryName;
    }

    // The archive's names arrive as raw bytes. JUCE's string operations step over a UTF-8 lead
    // byte's continuation bytes without looking, so a name cut off inside a sequence makes
    // wildcard matching and path splitting read past its end: such an entry is not offered at all.
    bool hasUsableName (const juce::ZipFile::ZipEntry* entry)
    {
        if (entry == nullptr)
            return false;

        const auto* bytes = entry->filename.toRawUTF8();
        return juce::CharPointer_UTF8::isValidString (bytes, (int) std::strlen (bytes));
    }

    /** The entry at index when it is payload the package offers: neither the descriptor nor an
        entry whose name cannot be read safely. */
    const juce::ZipFile::ZipEntry* payloadEntry (const juce::ZipFile& archive, int index)
    {
        const auto* entry = archive.getEntry (index);
        return hasUsableName (entry) && ! isDescriptor (entry) ? entry : nullptr;
    }
}

//==============================================================================
void Package::Descriptor::readFrom (const juce::ValueTree& root)
{
    product      = root.getProperty ("product").toString();
    module       = root.getProperty ("module").toString();
    type         = root.getProperty ("type").toString();
    name         = root.getProperty ("name").toString();
    author       = root.getProperty ("author").toString();
    organization = root.getProperty ("organization").toString();
    revision     = root.getProperty ("revision").toString().getIntValue();

    auto extra = root.getChildWithName ("ExtraData");
    extraData = extra.isValid() ? extra.createCopy() : juce::ValueTree();
}

//==============================================================================
Package::Package (const juce::File& packageFile, const juce::RSAKey& publicKey)
{
    if (! packageFile.existsAsFile())
    {
        problem = "the file is missing";
        return;
    }

    outerArchive = std::make_unique<juce::ZipFile> (packageFile);

    auto signatureText = readSignatureText (*outerArchive);
    auto contentIndex = outerArchive->getIndexOfFileName ("content");

    // A small file can inflate to gigabytes: a content larger than the cap is refused by its size
    // in the directory, and one whose directory lies stops being read one byte past the cap.
    if (signatureText.isEmpty() || contentIndex < 0)
        problem = "it is damaged or no package";
    else if (outerArchive->getEntry (contentIndex)->uncompressedSize > maxDecompressedBytes)
        problem = "its content is larger than a package may hold";
    else
    {
        contentStream.reset (outerArchive->createStreamForEntry (contentIndex));

        if (contentStream != nullptr)
        {
            auto digest = PackageSignature::digestText (juce::MD5 (*contentStream, maxDecompressedBytes + 1));
            const bool withinCap = contentStream->getPosition() <= maxDecompressedBytes;

            if (! withinCap)
                problem = "its content is larger than a package may hold";
            else if (! PackageSignature::verify (signatureText, digest, publicKey))
                // The usual cause: packages made by another build, which signs with a key of its own.
                problem = "its signature does not match this plug-in's key (it comes from another build, or it was changed)";
            else if (contentStream->setPosition (0))
            {
                innerArchive = std::make_unique<juce::ZipFile> (contentStream.get(), false);
                readDescriptor();
            }

            if (innerArchive == nullptr)
                contentStream.reset();
        }
        if (innerArchive == nullptr && problem.isEmpty())
            problem = "it is damaged or no package";
    }

    if (innerArchive == nullptr)
        outerArchive.reset();
}

Package::~Package()
{
    innerArchive.reset();
    contentStream.reset();
    outerArchive.reset();
}

void Package::readDescriptor()
{
    auto index = innerArchive->getIndexOfFileName (descriptorEntryName);

    if (index < 0)
        return;

    std::unique_ptr<juce::InputStream> stream (createStreamForIndex (index));

    if (stream == nullptr)
        return;

    auto root = XmlFiles::parseTree (stream->readEntireStreamAsString());

    if (root.isValid())
        descriptor.readFrom (root);
}

juce::InputStream* Package::createStreamForIndex (int index) const
{
    const juce::ScopedLock sl (contentStreamLock);

    const auto* entry = innerArchive->getEntry (index);
    if (entry == nullptr || entry->uncompressedSize > maxDecompressedBytes)
        return nullptr;

    if (auto* stream = innerArchive->createStreamForEntry (index))
        return new SerialisedEntryStream (stream, contentStreamLock, entry->uncompressedSize);

    return nullptr;
}

juce::InputStream* Package::createEntryStream (const juce::String& name,
                                               const juce::ZipFile::ZipEntry** entry) const
{
    if (! isValid() || name == descriptorEntryName)
        return nullptr;

    auto index = innerArchive->getIndexOfFileName (name, false);

    if (index < 0 || payloadEntry (*innerArchive, index) == nullptr)
        return nullptr;

    auto* stream = createStreamForIndex (index);

    if (stream != nullptr && entry != nullptr)
        *entry = innerArchive->getEntry (index);

    return stream;
}

bool Package::containsEntry (const juce::String& name) const
{
    if (! isValid())
        return false;

    for (int i = 0; i < innerArchive->getNumEntries(); ++i)
        if (auto* entry = payloadEntry (*innerArchive, i); entry != nullptr && entry->filename.equalsIgnoreCase (name))
            return true;

    return false;
}

juce::StringArray Package::findEntries (const juce::String& wildcard, bool ignoreCase, int limit) const
{
    juce::StringArray names;

    if (! isValid())
        return names;

    for (int i = 0; i < innerArchive->getNumEntries(); ++i)
    {
        auto* entry = payloadEntry (*innerArchive, i);

        if (entry == nullptr || ! entry->filename.matchesWildcard (wildcard, ignoreCase))
            continue;

        names.add (entry->filename);

        if (limit > 0 && names.size() >= limit)
            break;
    }

    return names;
}

//==============================================================================
Package::EntryIterator::EntryIterator (const Package& packageToWalk) : package (packageToWalk) {}

juce::InputStream* Package::EntryIterator::next (const juce::ZipFile::ZipEntry** entry)
{
    if (! package.isValid())
        return nullptr;

    auto& archive = *package.innerArchive;

    while (nextIndex < archive.getNumEntries())
    {
        auto index = nextIndex++;

        if (payloadEntry (archive, index) == nullptr)
            continue;

        if (auto* stream = package.createStreamForIndex (index))
        {
            if (entry != nullptr)
                *entry = archive.getEntry (index);

            return stream;
        }
    }

    return nullptr;
}
