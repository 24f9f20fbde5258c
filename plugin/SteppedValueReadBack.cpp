#include "plugin/SteppedValueReadBack.h"

// The toolkit's plug-in options, which decide how it numbers the parameters for VST3.
#include <juce_audio_plugin_client/juce_audio_plugin_client.h>

#undef JUCE_VST3HEADERS_INCLUDE_HEADERS_ONLY
#define JUCE_VST3HEADERS_INCLUDE_HEADERS_ONLY 1
#include <juce_audio_processors/format_types/juce_VST3Headers.h>
#undef JUCE_VST3HEADERS_INCLUDE_HEADERS_ONLY

namespace
{
/** The VST3 identity the toolkit's wrapper gives the host parameter with this identifier, at this
    place in the processor's list. */
Steinberg::Vst::ParamID vst3IdentityOf (const juce::String& parameterId, int index)
{
   #if JUCE_FORCE_USE_LEGACY_PARAM_IDS
    juce::ignoreUnused (parameterId);
    return static_cast<Steinberg::Vst::ParamID> (index);
   #else
    juce::ignoreUnused (index);
    auto identity = static_cast<Steinberg::Vst::ParamID> (parameterId.hashCode());
    #if JUCE_USE_STUDIO_ONE_COMPATIBLE_PARAMETERS
    identity &= ~(static_cast<Steinberg::Vst::ParamID> (1) << (sizeof (Steinberg::Vst::ParamID) * 8 - 1));
    #endif
    return identity;
   #endif
}

/** The place of the slot's host parameter in the processor's list; -1 when none has its identifier. */
int placeOfSlot (const juce::AudioProcessor& processor, int slot)
{
    const auto parameterId = hostParameterIdOfSlot (slot);
    const auto& hostParameters = processor.getParameters();
    for (int i = 0; i < hostParameters.size(); ++i)
        if (auto* withId = dynamic_cast<const juce::AudioProcessorParameterWithID*> (hostParameters.getUnchecked (i)))
            if (withId->getParameterID() == parameterId)
                return i;
    return -1;
}

/** The controller's identity of the slot's host parameter; none when it does not list it at the
    slot's place. */
std::optional<Steinberg::Vst::ParamID> identityAtController (Steinberg::Vst::EditController& editController,
                                                             const juce::AudioProcessor& processor, int slot)
{
    // The toolkit lists the processor's parameters in the processor's order; the slot's host
    // parameter is found by its identifier, and the controller's parameter at that place must
    // carry the identity the toolkit derives from it, or an edit would reach another parameter.
    const int index = placeOfSlot (processor, slot);
    Steinberg::Vst::ParameterInfo info {};
    if (index < 0 || index >= editController.getParameterCount()
        || editController.getParameterInfo (index, info) != Steinberg::kResultOk
        || info.id != vst3IdentityOf (hostParameterIdOfSlot (slot), index))
        return std::nullopt;
    return info.id;
}
} // namespace

bool SteppedValueReadBack::controllerListens (juce::AudioProcessorListener* listener)
{
    auto* editController = dynamic_cast<Steinberg::Vst::EditController*> (listener);
    if (editController == nullptr)
        return false;
    hostThread.store (std::this_thread::get_id());
    controller.store (editController);
    return true;
}

bool SteppedValueReadBack::controllerLeaves (juce::AudioProcessorListener* listener)
{
    auto* editController = dynamic_cast<Steinberg::Vst::EditController*> (listener);
    if (editController == nullptr || editController != controller.load())
        return false;
    controller.store (nullptr);
    return true;
}

bool SteppedValueReadBack::isHostThread() const
{
    if (controller.load() != nullptr && hostThread.load() == std::this_thread::get_id())
        return true;
    return juce::MessageManager::existsAndIsCurrentThread();
}

bool SteppedValueReadBack::tellHost (int slot, float value)
{
    if (auto* editController = controller.load(); editController != nullptr && tellController (*editController, slot, value))
        return true;
    if (! juce::MessageManager::existsAndIsCurrentThread())
        return false;

    // No controller to tell: the host parameter's listeners hear it, as the toolkit tells them.
    const auto& hostParameters = hostProcessor.getParameters();
    if (slot >= 0 && slot < hostParameters.size())
        hostParameters.getUnchecked (slot)->sendValueChangedMessageToListeners (value);
    return true;
}

std::optional<float> SteppedValueReadBack::controllerValueOf (int slot) const
{
    auto* editController = controller.load();
    if (editController == nullptr)
        return std::nullopt;
    const auto identity = identityAtController (*editController, hostProcessor, slot);
    if (! identity)
        return std::nullopt;
    return (float) editController->getParamNormalized (*identity);
}

bool SteppedValueReadBack::tellController (Steinberg::Vst::EditController& editController, int slot, float value)
{
    const auto identity = identityAtController (editController, hostProcessor, slot);
    if (! identity)
        return false;

    // The controller's value is what the host reads back, and a host may check an edit against
    // it, so it changes first.
    editController.setParamNormalized (*identity, value);
    if (auto* handler = editController.getComponentHandler())
    {
        handler->beginEdit (*identity);
        handler->performEdit (*identity, value);
        handler->endEdit (*identity);
    }
    return true;
}
