#pragma once

#include "core/content/ContentSource.h"

/**
    The writable content source over one folder of item files with one extension: the user's own
    presets. Item names are the file names without extension; every name that comes from outside
    (typed, dropped, imported) must be a safe file name, so no item file lies outside the folder.

    Threads as for ContentSource.
*/
class DirectoryContent : public ContentSource
{
public:
    /** folder is not created here; extension includes its dot, e.g. ".kvprs". */
    DirectoryContent (ContentHost& host, const juce::String& name, int contentType,
                      const juce::File& folder, const juce::String& extension);

    //==============================================================================================
    // What the document type of the items provides.
    virtual ContentItem readItem (const juce::File& file) = 0;
    virtual juce::String getSlotPresetText() = 0;
    virtual bool saveSlotPreset (const juce::File& file) = 0;
    /** A new item (owned by the caller) for the written target, or null. */
    virtual ContentItem* importPresetFile (const juce::File& sourceFile, const juce::File& target) = 0;
    virtual bool loadItemFile (const juce::File& file) = 0;
    virtual bool loadItemText (const juce::String& text) = 0;
    virtual bool writeTagsToFile (const juce::File& file, const juce::StringArray& tags) = 0;
    virtual bool writeAuthorToFile (const juce::File& file, const juce::String& author) = 0;
    virtual bool writeDescriptionToFile (const juce::File& file, const juce::String& description) = 0;

    //==============================================================================================
    bool isWritable() override { return true; }
    juce::String getFileExtensions() override;
    void refresh (bool force) override;
    bool loadItemIntoPlugin (const ContentItem& item) override;
    bool loadItemFromText (const juce::String& xmlText) override;
    bool writeItemTags (const juce::String& name, const juce::StringArray& tags) override;
    bool writeItemAuthor (const juce::String& name, const juce::String& author) override;
    bool writeItemDescription (const juce::String& name, const juce::String& description) override;
    bool renameItemFile (const juce::String& oldName, const juce::String& newName) override;
    bool deleteItemFile (const ContentItem& item) override;
    bool createItemFile (const juce::String& name) override;
    bool overwriteItemFile (const juce::String& name) override;
    bool importItemFile (const juce::File& sourceFile, const juce::String& name) override;
    bool importItemFileUnderFreeName (const juce::File& sourceFile, const juce::String& name) override;
    juce::StringArray getNamesOfItemFiles() override;
    juce::File exportItemToFolder (const juce::String& name, const juce::File& folder) override;
    juce::String getItemText (const juce::String& name) override;
    juce::String getCurrentStateText() override { return getSlotPresetText(); }
    bool rewriteItem (const juce::String& name) override;

    /** The file of an item name, or an empty File when the name is not a safe file name. */
    juce::File getItemFile (const juce::String& name) const;
    /** The existing file of an item, also when its extension differs in letter case; else as
        getItemFile. */
    juce::File findItemFile (const juce::String& name) const;
    const juce::File& getFolder() const noexcept { return folder; }
    const juce::String& getExtension() const noexcept { return extension; }

protected:
    const juce::File folder;
    const juce::String extension;
    juce::StringArray extraExtensions;
    bool scanned = false;
};
