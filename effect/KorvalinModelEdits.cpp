// The room the user shapes over a loaded reverb model (moving a microphone or a speaker in the
// room view): the model's name carries the modified marker while the room differs from the model
// as it was loaded, and the main preset (a saved preset, the host's state) keeps the room's
// values beside the model's name, to lay them over the model again when it loads.
#include "effect/Korvalin.h"

#include "core/content/ComparingChangeDetector.h"
#include "core/content/ContentSource.h"
#include "core/parameters/ParameterManager.h"
#include "core/state/ShownName.h"

namespace
{
const char* const missingModelTitle = "Reverb model missing";

bool sameValues (const Preset& first, const Preset& second)
{
    const auto& a = first.getValues();
    const auto& b = second.getValues();
    if (a.size() != b.size())
        return false;
    for (int i = 0; i < a.size(); ++i)
        if (a.getReference (i).index != b.getReference (i).index || a.getReference (i).text != b.getReference (i).text)
            return false;
    return true;
}
} // namespace

void Korvalin::createReverbModelChangeDetector()
{
    PresetSlot slot;
    slot.parameters = getPresetSlotParameters (reverbModelSlot);
    slot.presetNameParameterId = reverbModelNameId;
    reverbModelChangeDetector = std::make_unique<ComparingChangeDetector> (slot, getParameterManager(),
                                                                           [this] { return isReverbModelEdited(); });
}

bool Korvalin::isReverbModelEdited()
{
    Preset room;
    BasePlugin::capturePreset (&room, reverbModelSlot);

    const juce::ScopedLock lock (loadedReverbModelLock);
    // Before any model loaded there is nothing to differ from.
    return loadedReverbModel.getNumValues() > 0 && ! sameValues (room, loadedReverbModel);
}

void Korvalin::capturePreset (Preset* preset, int slot)
{
    VorrandEffect::capturePreset (preset, slot);
    if (preset == nullptr || slot != 0)
        return;

    auto values = preset->getValues();
    for (auto& value : values)
        if (value.index == reverbModelNameId)
            value.text = PresetChangeDetector::withoutMarker (value.text);
    preset->setValues (values);

    if (! isReverbModelEdited())
        return;

    auto room = std::make_shared<Preset>();
    BasePlugin::capturePreset (room.get(), reverbModelSlot);
    room->name = PresetChangeDetector::withoutMarker (room->name);
    room->setInfo ({}); // the model's tags and path are the model's, not the room's
    preset->nestedEdit = std::move (room);
}

void Korvalin::applyPreset (Preset* preset, int slot, bool storeInit)
{
    BasePlugin::applyPreset (preset, slot, storeInit);
    if (preset == nullptr || slot != 0)
        return;

    // A preset without the value leaves the model as it is; one whose value is empty names a
    // model no source holds, so that it sounds the same whatever played before.
    const auto& named = preset->findValueByIndex (reverbModelNameId);
    if (named.index != reverbModelNameId)
        return;
    const auto model = named.text;
    if (model.isEmpty() || ! loadPresetByName (model, reverbModelSlot))
        playInPlaceOfMissingModel (model);

    // Only over the model the room was shaped on: a preset edited by hand may name another.
    if (const auto room = preset->nestedEdit; room != nullptr && model.isNotEmpty() && room->name == model)
        applyReverbModelEdit (*room);
}

juce::String Korvalin::getBuiltInDefaultModelName()
{
    const auto* data = static_cast<const char*> (getDefaultStateData());
    const auto size = getDefaultStateSize();
    const auto state = data != nullptr && size > 0 ? juce::parseXML (juce::String::fromUTF8 (data, size)) : nullptr;
    const auto* parameters = state != nullptr ? state->getChildByName ("ParametersState") : nullptr;
    const auto* values = parameters != nullptr && parameters->getChildByName ("Preset") != nullptr
                             ? parameters->getChildByName ("Preset")->getChildByName ("Parameters")
                             : nullptr;
    if (values != nullptr)
        for (const auto* value : values->getChildWithTagNameIterator ("param"))
            if (value->getStringAttribute ("name") == getParameterManager().getParameterName (reverbModelNameId))
                return value->getStringAttribute ("value");
    return {};
}

void Korvalin::playInPlaceOfMissingModel (const juce::String& missing)
{
    // What played before must not decide what this preset sounds like: the room of the model the
    // built-in default state names (the parameter table's room when that one is missing too)
    // plays, as loaded under the missing name. The preset keeps naming its model, so it plays
    // once its package is back, and a save stores no room that was never the model's.
    const auto standIn = getBuiltInDefaultModelName();
    auto* models = getFactoryContent (reverbModelSlot);
    const auto text = models != nullptr && standIn.isNotEmpty() && models->containsItem (standIn) ? models->getItemText (standIn)
                                                                                                   : juce::String();
    Preset room = text.isNotEmpty() ? Preset (text, getParameterManager(), false, missing) : Preset();
    const bool standInFound = room.getNumValues() > 0;
    if (! standInFound)
        room = tableRoom;
    room.name = missing;
    room.setInfo ({});
    loadPreset (&room, reverbModelSlot, true, false);

    // The name comes from outside (a state, a preset) and may be of any length: the log line and
    // the message show it cut.
    const auto heard = standInFound ? "the room of " + standIn.quoted() : juce::String ("the default room");
    const auto shown = shownName (missing).quoted();
    reportProblem ((missing.isEmpty() ? juce::String ("the preset names no reverb model")
                                      : "the reverb model " + shown + " is not installed")
                   + "; " + heard + " plays in its place");
    // The default model itself missing means no model package is there at all (every instance
    // starts on it): the package's absence or refusal is told where the packages are listed, and a
    // message in every editor that opens would only repeat it.
    if (missing.equalsIgnoreCase (standIn))
        return;
    const auto heardAtStart = heard.substring (0, 1).toUpperCase() + heard.substring (1);
    showMessageInEditor (missingModelTitle,
                         missing.isEmpty() ? "The preset names no reverb model. " + heardAtStart + " plays in its place."
                                           : "The reverb model " + shown + " is not installed. " + heardAtStart
                                                 + " plays in its place; the model plays again once it is installed.");
}

void Korvalin::endContentChange (Preset* preset, int slot, bool storeInit)
{
    // Taken before the detector is reset: a comparison on the message thread must never see the
    // new model's values against the previous model.
    if (slot == reverbModelSlot && storeInit)
    {
        Preset loaded;
        BasePlugin::capturePreset (&loaded, reverbModelSlot);
        if (preset != nullptr)
            loaded.setInfo (preset->info);
        {
            const juce::ScopedLock lock (loadedReverbModelLock);
            loadedReverbModel = loaded;
        }
        // Another model plays now: a missing model's message kept for the editor would no longer
        // be true when it opens. A model found missing again is told again after its stand-in loaded.
        withdrawMessageInEditor (missingModelTitle);
    }

    VorrandEffect::endContentChange (preset, slot, storeInit);
}

void Korvalin::applyReverbModelEdit (const Preset& edit)
{
    beginContentChange (reverbModelSlot);
    getParameterManager().applyParameterValues (edit.getValues(), getPresetSlotParameters (reverbModelSlot));
    // Neither the model's name and information nor the model as loaded change: the room is an
    // edit of it.
    endContentChange (nullptr, reverbModelSlot, false);
    reverbModelChangeDetector->updateNow();
}

Korvalin::ReverbModelSnapshot Korvalin::captureReverbModel()
{
    ReverbModelSnapshot snapshot;
    {
        const juce::ScopedLock lock (loadedReverbModelLock);
        snapshot.loaded = loadedReverbModel;
    }
    capturePreset (&snapshot.current, reverbModelSlot);
    return snapshot;
}

void Korvalin::restoreReverbModel (const ReverbModelSnapshot& snapshot)
{
    // Without a model loaded before, the room alone is all there is to put back.
    auto model = snapshot.loaded.getNumValues() > 0 ? snapshot.loaded : snapshot.current;
    loadPreset (&model, reverbModelSlot, true, false);
    applyReverbModelEdit (snapshot.current);
}
