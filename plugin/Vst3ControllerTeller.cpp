#include "plugin/Vst3ControllerTeller.h"

#undef JUCE_VST3HEADERS_INCLUDE_HEADERS_ONLY
#define JUCE_VST3HEADERS_INCLUDE_HEADERS_ONLY 1
#include <juce_audio_processors/format_types/juce_VST3Headers.h>
#undef JUCE_VST3HEADERS_INCLUDE_HEADERS_ONLY

bool Vst3ControllerTeller::controllerListens (juce::AudioProcessorListener* listener)
{
    auto* editController = dynamic_cast<Steinberg::Vst::EditController*> (listener);
    if (editController == nullptr)
        return false;
    hostThread.store (std::this_thread::get_id());
    controller.store (editController);
    return true;
}

bool Vst3ControllerTeller::controllerLeaves (juce::AudioProcessorListener* listener)
{
    auto* editController = dynamic_cast<Steinberg::Vst::EditController*> (listener);
    if (editController == nullptr || editController != controller.load())
        return false;
    controller.store (nullptr);
    return true;
}

bool Vst3ControllerTeller::isHostThread() const
{
    return controller.load() != nullptr && hostThread.load() == std::this_thread::get_id();
}

void Vst3ControllerTeller::tellHost (int slot, float value)
{
    auto* editController = controller.load();
    if (editController == nullptr || slot < 0 || slot >= editController->getParameterCount())
        return;

    // The toolkit lists the processor's parameters first and in their order, so the slot is the
    // controller's parameter index.
    Steinberg::Vst::ParameterInfo info {};
    if (editController->getParameterInfo (slot, info) != Steinberg::kResultOk)
        return;

    // The controller's value is what the host reads back, and a host may check an edit against
    // it, so it changes first.
    editController->setParamNormalized (info.id, value);
    if (auto* handler = editController->getComponentHandler())
    {
        handler->beginEdit (info.id);
        handler->performEdit (info.id, value);
        handler->endEdit (info.id);
    }
}
