#pragma once

#include "core/content/ContentHost.h"
#include "core/content/PackageContent.h"

/** A content package of "Preset" documents (PresetType: Preset or a class derived from it) that
    load into the preset slot of the source's content type. Lists its items on construction.
    Threads as for ContentSource. */
template <class PresetType>
class PresetsPackageContent : public PackageContent
{
public:
    PresetsPackageContent (ContentHost& hostToUse, const juce::String& sourceName, const juce::File& packageFile,
                           int type, const juce::String& itemExtension, bool withTagging, bool withAttributes,
                           const juce::RSAKey& publicKey = getPackagePublicKey())
        : PackageContent (hostToUse, sourceName, packageFile, type, itemExtension, withTagging, withAttributes, publicKey)
    {
        refresh (false);
    }

    ContentItem createItem (juce::InputStream& stream, const juce::String& itemName) override
    {
        PresetType preset (stream, host.getParameterManager(), true, itemName);
        preset.info.path = name + "/" + itemName;
        return ContentItem (this, itemName, preset.info);
    }

    bool loadItemStream (juce::InputStream& stream, const juce::String& itemName) override
    {
        PresetType preset (stream, host.getParameterManager(), false, itemName);
        preset.info.path = name + "/" + itemName;
        host.loadPreset (preset, contentType);
        return true;
    }
};
