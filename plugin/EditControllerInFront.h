#pragma once

#include <atomic>

#include <pluginterfaces/vst/ivsteditcontroller.h>

/**
    The edit controller a host creates: the toolkit's own, whose editor views it hands out as
    `ViewCallsUnderMessageLock`, so that a host calling them on its own thread never meets the
    plug-in's message thread inside the editor.

    Every other call, and every other interface the host asks this object for (the connection
    point, MIDI mapping, units), is the toolkit controller's as it stands.

    Made on the host's thread by the plug-in factory; its reference count is its own, and it holds
    one reference to the toolkit's controller.
*/
class EditControllerInFront final : public Steinberg::Vst::IEditController
{
public:
    /** Takes over the reference to the toolkit's controller. */
    explicit EditControllerInFront (Steinberg::Vst::IEditController& toolkitController) noexcept : toolkit (&toolkitController) {}

    Steinberg::IPlugView* PLUGIN_API createView (Steinberg::FIDString name) override;

    Steinberg::tresult PLUGIN_API initialize (Steinberg::FUnknown* context) override { return toolkit->initialize (context); }
    Steinberg::tresult PLUGIN_API terminate() override { return toolkit->terminate(); }
    Steinberg::tresult PLUGIN_API setComponentState (Steinberg::IBStream* state) override { return toolkit->setComponentState (state); }
    Steinberg::tresult PLUGIN_API setState (Steinberg::IBStream* state) override { return toolkit->setState (state); }
    Steinberg::tresult PLUGIN_API getState (Steinberg::IBStream* state) override { return toolkit->getState (state); }
    Steinberg::int32 PLUGIN_API getParameterCount() override { return toolkit->getParameterCount(); }
    Steinberg::tresult PLUGIN_API getParameterInfo (Steinberg::int32 index, Steinberg::Vst::ParameterInfo& info) override
    {
        return toolkit->getParameterInfo (index, info);
    }
    Steinberg::tresult PLUGIN_API getParamStringByValue (Steinberg::Vst::ParamID id, Steinberg::Vst::ParamValue value,
                                                         Steinberg::Vst::String128 text) override
    {
        return toolkit->getParamStringByValue (id, value, text);
    }
    Steinberg::tresult PLUGIN_API getParamValueByString (Steinberg::Vst::ParamID id, Steinberg::Vst::TChar* text,
                                                         Steinberg::Vst::ParamValue& value) override
    {
        return toolkit->getParamValueByString (id, text, value);
    }
    Steinberg::Vst::ParamValue PLUGIN_API normalizedParamToPlain (Steinberg::Vst::ParamID id, Steinberg::Vst::ParamValue value) override
    {
        return toolkit->normalizedParamToPlain (id, value);
    }
    Steinberg::Vst::ParamValue PLUGIN_API plainParamToNormalized (Steinberg::Vst::ParamID id, Steinberg::Vst::ParamValue value) override
    {
        return toolkit->plainParamToNormalized (id, value);
    }
    Steinberg::Vst::ParamValue PLUGIN_API getParamNormalized (Steinberg::Vst::ParamID id) override { return toolkit->getParamNormalized (id); }
    Steinberg::tresult PLUGIN_API setParamNormalized (Steinberg::Vst::ParamID id, Steinberg::Vst::ParamValue value) override
    {
        return toolkit->setParamNormalized (id, value);
    }
    Steinberg::tresult PLUGIN_API setComponentHandler (Steinberg::Vst::IComponentHandler* handler) override
    {
        return toolkit->setComponentHandler (handler);
    }

    Steinberg::tresult PLUGIN_API queryInterface (const Steinberg::TUID wanted, void** object) override;
    Steinberg::uint32 PLUGIN_API addRef() override { return ++references; }
    Steinberg::uint32 PLUGIN_API release() override;

private:
    ~EditControllerInFront() { toolkit->release(); }

    Steinberg::Vst::IEditController* toolkit;
    std::atomic<Steinberg::uint32> references { 1 };
};
