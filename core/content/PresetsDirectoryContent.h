#pragma once

#include "core/content/ContentHost.h"
#include "core/content/DirectoryContent.h"
#include "core/content/XmlFiles.h"
#include "core/xml/RegularFileRead.h"

#include <memory>

/** A user folder of "Preset" documents (PresetType: Preset or a class derived from it) that load
    into the preset slot of the source's content type. Threads as for ContentSource. */
template <class PresetType>
class PresetsDirectoryContent : public DirectoryContent
{
public:
    using DirectoryContent::DirectoryContent;

    /** Presets are a few kilobytes; a file beyond this is not one, whatever its name says. */
    static constexpr juce::int64 maxImportedFileSize = 1024 * 1024;

    ContentItem readItem (const juce::File& file) override
    {
        PresetType preset (file, manager(), true);
        preset.info.path = name + "/" + preset.name;
        return ContentItem (this, file.getFileNameWithoutExtension(), preset.info);
    }

    juce::String getSlotPresetText() override
    {
        PresetType preset;
        host.capturePreset (preset, contentType);
        return preset.toXmlString (manager());
    }

    bool saveSlotPreset (const juce::File& file) override
    {
        PresetType preset;
        host.capturePreset (preset, contentType);
        return remember (file.getFileNameWithoutExtension(), preset.writeToFile (file, manager()));
    }

    ContentItem* importPresetFile (const juce::File& sourceFile, const juce::File& target) override
    {
        // A dropped file is outside input: only a regular file is read (a link to a device or a
        // pipe would read for ever or block), never past the cap, and a file that is not a preset
        // document (damaged, foreign, empty) is refused rather than stored as a preset without
        // values.
        juce::MemoryBlock bytes;
        juce::String error;

        if (! readRegularFile (sourceFile, (size_t) maxImportedFileSize, bytes, error))
            return nullptr;

        const auto text = juce::String::createStringFromData (bytes.getData(), (int) bytes.getSize());
        const auto root = parseXmlDocument (text, false);

        if (root == nullptr || ! root->hasTagName ("Preset"))
            return nullptr;

        // Read and written again, so the stored file holds only what this program understands.
        PresetType preset (text, manager(), false, sourceFile.getFileNameWithoutExtension());

        if (preset.getNumValues() == 0)
            return nullptr;

        auto version = host.getPresetSlotVersion (contentType);

        if (version.isNotEmpty())
            preset.version = version;

        if (! preset.save (target, manager()))
            return nullptr;

        auto info = preset.info;
        info.path = {};
        return new ContentItem (this, target.getFileNameWithoutExtension(), info);
    }

    bool loadItemFile (const juce::File& file) override
    {
        // A preset that cannot be read loads nothing: neither its name nor an empty set of values.
        juce::String why;
        auto preset = readWholePreset (file, why);

        if (preset == nullptr)
            return false;

        preset->info.path = name + "/" + preset->name;
        host.loadPreset (*preset, contentType);
        return true;
    }

    juce::String describeUnreadableItem (const juce::String& itemName) override
    {
        juce::String why;
        return readWholePreset (findItemFile (itemName), why) == nullptr ? why : juce::String();
    }

    bool loadItemText (const juce::String& text) override
    {
        PresetType preset (text, manager(), false, {});
        host.restorePreset (preset, contentType);
        return true;
    }

    juce::String describeRefusedEdit (const juce::String& itemName) override
    {
        const juce::ScopedLock lock (refusedEditLock);
        return refusedEditItem.equalsIgnoreCase (itemName) ? refusedEditReason : juce::String();
    }

    bool writeTagsToFile (const juce::File& file, const juce::StringArray& tags) override
    {
        return editFile (file, [&tags] (PresetType& preset) { preset.info.tags = tags; });
    }

    bool writeAuthorToFile (const juce::File& file, const juce::String& author) override
    {
        return editFile (file, [&author] (PresetType& preset) { preset.info.author = author; });
    }

    bool writeDescriptionToFile (const juce::File& file, const juce::String& description) override
    {
        return editFile (file, [&description] (PresetType& preset) { preset.info.description = description; });
    }

private:
    juce::CriticalSection refusedEditLock;
    juce::String refusedEditItem, refusedEditReason;

    ParameterManager& manager() const { return host.getParameterManager(); }

    void setRefusedEdit (const juce::String& itemName, const juce::String& reason)
    {
        const juce::ScopedLock lock (refusedEditLock);
        refusedEditItem = itemName;
        refusedEditReason = reason;
    }

    /** Keeps why writing the item's file failed, for describeRefusedEdit; whether it was written. */
    bool remember (const juce::String& itemName, const juce::Result& written)
    {
        setRefusedEdit (written.wasOk() ? juce::String() : itemName, written.getErrorMessage());
        return written.wasOk();
    }

    /** The whole preset in file; null, with a sentence for the user in why, when the file is
        missing, cannot be read, is too large, is damaged or holds no preset. */
    std::unique_ptr<PresetType> readWholePreset (const juce::File& file, juce::String& why)
    {
        auto parsed = UntrustedXml::parseFile (file);

        if (parsed.element == nullptr)
        {
            why = parsed.error;
            return nullptr;
        }

        if (! parsed.element->hasTagName ("Preset"))
        {
            why = "The file " + file.getFullPathName().quoted() + " holds no preset.";
            return nullptr;
        }

        auto preset = std::make_unique<PresetType>();
        preset->readXml (parsed.element.get(), manager(), false);
        preset->name = file.getFileNameWithoutExtension();
        return preset;
    }

    /** Edits the preset in its file. A file that cannot be read as a whole preset is never
        written: the edit would replace the user's sound with a preset without values. When the
        edited item is the one loaded, the slot takes its new metadata (the next save of the slot
        writes it); any other item's metadata stays off the slot, which holds another sound. */
    template <typename Edit>
    bool editFile (const juce::File& file, Edit&& edit)
    {
        juce::String why;
        auto preset = readWholePreset (file, why);

        if (preset == nullptr)
            return false;

        edit (*preset);

        // A file the reader would refuse is a preset lost: such an edit is refused before
        // anything is written, and the file keeps its bytes.
        if (! remember (preset->name, preset->writeToFile (file, manager())))
            return false;

        if (host.isLoadedItem (name, preset->name, contentType))
        {
            auto info = preset->info;
            info.path = name + "/" + preset->name;
            host.setPresetSlotInfo (info, contentType);
        }

        return true;
    }
};
