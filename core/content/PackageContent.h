#pragma once

#include "core/content/ContentSource.h"
#include "core/content/Package.h"

/**
    The read-only content source over the items of a signed content package: the factory presets
    and reverb models. Items can be listed, loaded, read as text and exported; the user's tags and
    favourites live beside the package. A package that fails verification lists nothing.

    Threads as for ContentSource; item streams may be opened on several threads at once.
*/
class PackageContent : public ContentSource
{
public:
    /** extension includes its dot, e.g. ".kvprs"; publicKey verifies the package. */
    PackageContent (ContentHost& host, const juce::String& name, const juce::File& packageFile,
                    int contentType, const juce::String& extension, bool useTagging, bool useAttributes,
                    const juce::RSAKey& publicKey = getPackagePublicKey());

    //==============================================================================================
    // What the document type of the items provides.
    virtual ContentItem createItem (juce::InputStream& stream, const juce::String& name) = 0;
    virtual bool loadItemStream (juce::InputStream& stream, const juce::String& name) = 0;

    //==============================================================================================
    juce::StringArray getAllTags() override { return allTags; }
    /** The package's refusal: "refused: " and the reason; empty when it opened. */
    juce::String getProblem() const override;
    void refresh (bool force) override;
    bool loadItemIntoPlugin (const ContentItem& item) override;
    /** Copies the entry into folder / source name, replacing an earlier export; empty on failure. */
    juce::File exportItemToFolder (const juce::String& name, const juce::File& folder) override;
    juce::String getItemText (const juce::String& name) override;

    /** A new stream (owned by the caller) for the item's entry at the archive's root, or null. */
    juce::InputStream* openItemStream (const juce::String& name) const;
    const Package& getPackage() const noexcept { return package; }

protected:
    Package package;
    const juce::String extension;
    bool scanned = false;
    juce::StringArray allTags;
};
