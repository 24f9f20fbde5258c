#pragma once

#include <juce_core/juce_core.h>

#include "core/content/PresetInfo.h"

class ParameterManager;
class Preset;

/** What content sources need of the plug-in object: its parameters, the settings folder of a
    content type and the preset slots into which items load. The plug-in object implements it;
    content sources live below it and know it only through this interface. */
class ContentHost
{
public:
    virtual ~ContentHost() = default;

    /** Any thread. */
    virtual ParameterManager& getParameterManager() const = 0;

    /** Where the tagging and favourites files of a content type live; may not exist yet. */
    virtual juce::File getContentSettingsFolder (int contentType) = 0;

    /** Fills preset with the slot's current values and the metadata of the item loaded in it. */
    virtual void capturePreset (Preset& preset, int slot) = 0;

    /** Loads an item into a slot as a content change; the slot's init preset is then captured from
        the loaded state, and an item equal in name and path to the loaded one is not loaded again
        while the slot is unmodified. */
    virtual void loadPreset (const Preset& preset, int slot) = 0;

    /** Applies a preset to a slot as a content change without the test that skips an item already
        loaded, storing the result as the slot's init preset. Restores a slot from its saved text. */
    virtual void restorePreset (const Preset& preset, int slot) = 0;

    /** The slot's item information becomes info (the loaded item's metadata was edited). */
    virtual void setPresetSlotInfo (const PresetInfo& info, int slot) = 0;

    /** Whether the named item of the named source is the one loaded in the slot, so that an edit of
        its metadata belongs to the slot too; the same test a rename makes. */
    virtual bool isLoadedItem (const juce::String& sourceName, const juce::String& itemName, int slot) = 0;

    /** The preset-format version written into presets of the slot; may be empty. */
    virtual juce::String getPresetSlotVersion (int slot) const = 0;
};
