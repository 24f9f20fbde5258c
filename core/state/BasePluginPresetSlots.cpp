// Preset slots: capturing and applying a slot's values, the content-change bracket around the DSP
// core, init presets and the asynchronous notice of finished content changes.
#include "core/state/BasePlugin.h"

#include "core/content/PresetChangeDetector.h"
#include "core/parameters/ParameterManager.h"
#include "core/state/BasePluginCore.h"

//==================================================================================================
void BasePlugin::definePresetSlot (const juce::SparseSet<int>& parameters, int presetNameParameterId, int slot,
                                   const juce::String& version)
{
    // An invalid slot is ignored without a report, here and in the other slot functions, so the
    // casts to size_t below never see a negative index.
    if (! isValidSlot (slot))
        return;

    auto& record = presetSlots[(size_t) slot];
    record.parameters = parameters;
    record.presetNameParameterId = presetNameParameterId;
    record.presetVersion = version;
}

juce::SparseSet<int> BasePlugin::getPresetSlotParameters (int slot) const
{
    // An invalid slot gives an empty set, which a caller can't tell from a slot defined without
    // parameters.
    return isValidSlot (slot) ? presetSlots[(size_t) slot].parameters : juce::SparseSet<int>();
}

juce::String BasePlugin::getPresetSlotVersion (int slot) const
{
    return isValidSlot (slot) ? presetSlots[(size_t) slot].presetVersion : juce::String();
}

PresetInfo BasePlugin::getPresetSlotInfo (int slot) const
{
    if (! isValidSlot (slot))
        return {};
    // The result is copied out before the lock is released, so a caller holds its own snapshot,
    // not a reference into the array.
    const juce::ScopedLock lock (presetInfosLock);
    return presetInfos[(size_t) slot];
}

void BasePlugin::setPresetSlotInfo (const PresetInfo& info, int slot)
{
    if (! isValidSlot (slot))
        return;
    const juce::ScopedLock lock (presetInfosLock);
    presetInfos[(size_t) slot] = info;
}

//==================================================================================================
juce::File BasePlugin::getContentFolder (int type)
{
    return type == 0 && supportsPresets() ? getFolder ("UserPresets") : juce::File();
}

juce::File BasePlugin::getContentSettingsFolder (int type)
{
    const auto folder = getContentFolder (type);
    // An empty folder has to stay empty: getChildFile on an empty File would name a path outside
    // any content folder.
    return folder == juce::File() ? juce::File() : folder.getChildFile ("settings");
}

void BasePlugin::capturePreset (Preset* preset, int slot)
{
    if (preset == nullptr || ! isValidSlot (slot))
        return;

    const auto& record = presetSlots[(size_t) slot];
    preset->setValues (parameterManager->collectParameters (toIndexRanges (record.parameters)));
    preset->nestedEdit = nullptr; // a product that keeps one adds it to the new values
    preset->name = getPresetSlotName (slot);
    // A slot without a version leaves the one the preset already carries.
    if (record.presetVersion.isNotEmpty())
        preset->version = record.presetVersion;
    preset->setInfo (getPresetSlotInfo (slot));
}

// The storeInit flag has no effect here; endContentChange stores the init preset once the values
// are in place.
void BasePlugin::applyPreset (Preset* preset, int slot, bool /*storeInit*/)
{
    if (preset == nullptr || ! isValidSlot (slot))
        return;

    parameterManager->applyParameterValues (preset->getValues(), presetSlots[(size_t) slot].parameters);
    setPresetName (preset->name, slot);
}

void BasePlugin::setPresetName (const juce::String& text, int slot)
{
    if (! isValidSlot (slot))
        return;
    // A slot whose name id matches no parameter simply has no name to set.
    if (auto* nameParameter = parameterManager->getParameter (presetSlots[(size_t) slot].presetNameParameterId))
        nameParameter->setValueFromText (text, true);
}

juce::String BasePlugin::getPresetSlotName (int slot)
{
    if (! isValidSlot (slot))
        return {};
    return parameterManager->getParameterText (presetSlots[(size_t) slot].presetNameParameterId);
}

//==================================================================================================
void BasePlugin::tellCoreOfContentChange (int slot, bool opens)
{
    if (auto* core = getCore())
    {
        // Held for the one call only, not for the whole bracket: the lock is free again while the
        // values are applied.
        const juce::ScopedLock lock (coreLock);
        if (opens)
            core->beginContentChange (slot);
        else
            core->endContentChange (slot);
    }
}

// Opens the bracket that endContentChange closes. Both need the same slot, and the new values are
// applied between them.
void BasePlugin::beginContentChange (int slot)
{
    tellCoreOfContentChange (slot, true);

    if (auto* detector = getPresetChangeDetector (slot))
        detector->suspend();
}

// The preset may be null: the slot then keeps its present info, while the other steps still run.
void BasePlugin::endContentChange (Preset* preset, int slot, bool storeInit)
{
    tellCoreOfContentChange (slot, false);
    reportTailLengthIfChanged();

    if (storeInit)
        storeInitPreset (slot);

    if (preset != nullptr)
        setPresetSlotInfo (preset->info, slot);

    // Comes after the new values are applied, so that they become the state later edits are
    // compared with.
    if (auto* detector = getPresetChangeDetector (slot))
        detector->reset();

    contentChangeNotificator.notifySlotChanged (slot);
}

void BasePlugin::loadPreset (Preset* preset, int slot, bool storeInit, bool skipIfLoaded)
{
    // Leaves before the bracket opens, so a null preset can't leave a change begun and never
    // ended.
    if (preset == nullptr)
        return;

    if (skipIfLoaded)
    {
        auto* detector = getPresetChangeDetector (slot);
        // A slot without a detector counts as unmodified, so name and path alone decide. Two
        // presets both named "Pad" with different paths still load over each other. A skipped load
        // stores no init preset and sends no notice either.
        const bool clean = detector == nullptr || ! detector->isModified();
        if (clean && preset->name == getPresetSlotName (slot) && preset->info.path == getPresetSlotInfo (slot).path)
            return;
    }

    beginContentChange (slot);
    applyPreset (preset, slot, storeInit);
    endContentChange (preset, slot, storeInit);
}

//==================================================================================================
Preset* BasePlugin::getInitPreset (int slot)
{
    return slot == 0 && supportsPresets() ? &initPreset : nullptr;
}

// A host may set its state on its own thread while the message thread resets a parameter, so the
// init presets are only read and replaced whole under initPresetLock.
void BasePlugin::storeInitPreset (int slot)
{
    auto* init = getInitPreset (slot);
    if (init == nullptr)
        return;

    // Captured into a local first, so initPresetLock is held only for the assignment and not while
    // the parameters are read.
    Preset captured;
    capturePreset (&captured, slot);
    const juce::ScopedLock lock (initPresetLock);
    *init = captured;
}

void BasePlugin::loadInitPreset (int slot)
{
    auto* init = getInitPreset (slot);
    if (init == nullptr)
        return;

    // loadPreset is told to store the init preset, which overwrites *init during this very call.
    // The copy keeps the applied values independent of that and lets the load run without the
    // lock.
    Preset copy;
    {
        const juce::ScopedLock lock (initPresetLock);
        copy = *init;
    }
    loadPreset (&copy, slot, true, false);
}

int BasePlugin::getPresetSlotOfParameter (int index)
{
    // With 10 preset parameters, indices 0 to 9 give slot 0, while -1 and 10 give -1.
    return supportsPresets() && index >= 0 && index < getNumPresetParameters() ? 0 : -1;
}

PresetChangeDetector* BasePlugin::getPresetChangeDetector (int slot)
{
    return slot == 0 ? presetChangeDetector.get() : nullptr;
}

void BasePlugin::resetParameterToInit (int index)
{
    // A locked parameter keeps its value even on an explicit reset.
    if (parameterManager->isParameterLocked (index))
        return;

    const int slot = getPresetSlotOfParameter (index);
    if (slot >= 0)
        applyInitValue (index, getInitPreset (slot));
}

void BasePlugin::applyInitValue (int index, Preset* preset)
{
    if (preset == nullptr)
        return;

    ParameterValue value;
    {
        // Covers the lookup only; the parameter is set after the lock is released.
        const juce::ScopedLock lock (initPresetLock);
        value = preset->findValueByIndex (index);
    }
    // A result with another index means the preset holds no value for this parameter, which then
    // stays as it is.
    if (value.index == index)
        parameterManager->setParameterText (index, value.text);
}

//==================================================================================================
BasePlugin::ContentChangeNotificator::ContentChangeNotificator (BasePlugin& owner) : plugin (owner)
{
    for (auto& flag : changed)
        flag.store (0);
}

BasePlugin::ContentChangeNotificator::~ContentChangeNotificator()
{
    // Keeps a queued update from reaching a destroyed object.
    cancelPendingUpdate();
}

void BasePlugin::ContentChangeNotificator::notifySlotChanged (int slot)
{
    if (! isValidSlot (slot))
        return;
    // The flag is set before the update is triggered, so the handler finds it. Several changes of
    // a slot before the handler runs give one callback.
    changed[(size_t) slot].exchange (1);
    triggerAsyncUpdate();
}

bool BasePlugin::ContentChangeNotificator::isPending (int slot) const
{
    return isValidSlot (slot) && changed[(size_t) slot].load() != 0;
}

void BasePlugin::ContentChangeNotificator::handleAsyncUpdate()
{
    // Each flag is cleared before its callback runs, so a change made inside the callback is
    // flagged anew and reported by a later update. isPending is therefore already false for that
    // slot during the callback, unless it changed again. Without a callback the flags are cleared
    // all the same.
    for (int slot = 0; slot < numPresetSlots; ++slot)
        if (changed[(size_t) slot].exchange (0) == 1 && plugin.contentChangedCallback)
            plugin.contentChangedCallback (slot);
}
