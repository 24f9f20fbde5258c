#pragma once

#include <juce_core/juce_core.h>
#include <juce_cryptography/juce_cryptography.h>

#include <unordered_set>

/** Builds and signs a package that Package accepts: the payload goes into an inner ZIP archive,
    which is stored as "content" beside the "hash" signature of its MD5 digest. Used by the packer
    tool and by tests; never by the plug-in itself. Not thread-safe; any one thread.
*/
class PackageBuilder
{
public:
    /** The most entries a package holds: the archive format (without its 64-bit extension, which
        the readers here do not know) counts them in 16 bits. */
    static constexpr int maxEntries = 65535;

    /** Adds one payload entry at the archive's root. Fails for a name that could not be extracted
        safely (except the package's own ".filter" and "__desc__"), that is already present, or
        past maxEntries. */
    bool addEntry (const juce::String& name, const juce::MemoryBlock& data,
                   juce::Time time = juce::Time::getCurrentTime());

    /** Adds every file at the root of folder in name order: the items, an optional ".filter" and an
        optional "__desc__". Other hidden files are skipped; a sub-folder is an error, since
        package entries live at the root. */
    bool addFolder (const juce::File& folder);

    /** The inner archive holding the entries added so far. */
    juce::MemoryBlock createContentArchive() const;

    /** Writes the signed package to target, replacing it only once the new file is complete. */
    bool writePackage (const juce::File& target, const juce::RSAKey& privateKey);

    /** Wraps content and a signature text in the outer archive; either may be omitted (empty) to
        produce damaged packages in tests. */
    static juce::MemoryBlock createOuterArchive (const juce::String& signatureText,
                                                 const juce::MemoryBlock& content,
                                                 bool includeSignature = true,
                                                 bool includeContent = true);

    int getNumEntries() const noexcept { return (int) entries.size(); }

    /** The names of the entries added so far, in order. */
    juce::StringArray getEntryNames() const;

    /** The data of the entry of that name; null when there is none. */
    const juce::MemoryBlock* findEntry (const juce::String& name) const;

    /** Drops the entry of that name; false when there is none. */
    bool removeEntry (const juce::String& name);

    /** The reason for the last failure, for the user of a tool. */
    const juce::String& getLastError() const noexcept { return lastError; }

private:
    struct Entry
    {
        juce::String name;
        juce::MemoryBlock data;
        juce::Time time;
    };

    bool fail (const juce::String& message);

    std::vector<Entry> entries;
    // The entries' names in capitals, so a folder of 100,000 items is checked in linear time.
    std::unordered_set<juce::String> foldedNames;
    juce::String lastError;
};
