#pragma once

#include <juce_core/juce_core.h>
#include <juce_cryptography/juce_cryptography.h>
#include <juce_data_structures/juce_data_structures.h>

#include "core/content/PackagePublicKey.h"

/** A signed package (factory content or a skin): an outer ZIP archive with the entries "hash" (the
    signature) and "content" (an inner ZIP archive with the payload and an optional "__desc__"
    descriptor). The signature is checked before anything is exposed; a package that fails the
    check, or is no archive at all, is invalid and lists nothing. An entry whose name is not valid
    UTF-8 is never offered.

    After construction a Package is only read. Entry streams may be created and read on several
    threads at once: they share the one content stream, so the package serialises their access to
    it. Every stream must be deleted before the package.
*/
class Package
{
public:
    /** The descriptor entry's attributes; all empty or 0 when there is no usable descriptor. */
    struct Descriptor
    {
        juce::String product, module, type, name, author, organization;
        int revision = 0;
        juce::ValueTree extraData;   // invalid when the descriptor has no "ExtraData" child

        /** Fills the fields from the descriptor document's root. */
        void readFrom (const juce::ValueTree& root);
    };

    /** Walks the payload entries in archive order, skipping the descriptor. */
    class EntryIterator
    {
    public:
        explicit EntryIterator (const Package& package);

        /** A new stream (owned by the caller) for the next entry, or null when there are no more.
            When entry is given it receives the entry's name, size and time. Any thread. */
        juce::InputStream* next (const juce::ZipFile::ZipEntry** entry = nullptr);

    private:
        const Package& package;
        int nextIndex = 0;
    };

    /** Opens and verifies packageFile with publicKey. Message thread or a loader thread. */
    explicit Package (const juce::File& packageFile,
                      const juce::RSAKey& publicKey = getPackagePublicKey());
    ~Package();

    /** True when the signature matched and the inner archive opened. */
    bool isValid() const noexcept { return innerArchive != nullptr; }

    /** Why the package is not valid, in words for its user ("it is signed with another key ...");
        empty when it is valid. */
    const juce::String& getProblem() const noexcept { return problem; }

    const Descriptor& getDescriptor() const noexcept { return descriptor; }

    /** A new stream (owned by the caller) for the entry of exactly this name, or null when the
        package is invalid, there is no such entry, or the name is the descriptor's. Any thread. */
    juce::InputStream* createEntryStream (const juce::String& name,
                                          const juce::ZipFile::ZipEntry** entry = nullptr) const;

    /** True when a payload entry has this name, ignoring letter case. Any thread. */
    bool containsEntry (const juce::String& name) const;

    /** Payload entry names matching wildcard ("*" and "?") in archive order; limit <= 0 means no
        limit. Any thread. */
    juce::StringArray findEntries (const juce::String& wildcard, bool ignoreCase, int limit) const;

    /** The name of the descriptor entry, never listed nor opened as payload. */
    static const char* const descriptorEntryName;

    /** The most bytes the reader decompresses from "content" or from any one payload entry. A
        package whose content is larger is refused before it is digested; a larger entry is not
        opened, and no entry stream delivers more than its archive directory declares. */
    static constexpr juce::int64 maxDecompressedBytes = 64 * 1024 * 1024;

private:
    juce::InputStream* createStreamForIndex (int index) const;
    void readDescriptor();

    // Destroyed in reverse: the inner archive reads from the content stream, which reads from the
    // outer archive's file.
    std::unique_ptr<juce::ZipFile> outerArchive;
    std::unique_ptr<juce::InputStream> contentStream;
    std::unique_ptr<juce::ZipFile> innerArchive;
    Descriptor descriptor;
    juce::String problem;

    // Guards every use of the shared content stream, including the header read that JUCE's entry
    // streams do, unlocked, when they are created.
    mutable juce::CriticalSection contentStreamLock;

    JUCE_DECLARE_NON_COPYABLE (Package)
};
