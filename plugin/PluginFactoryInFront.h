#pragma once

#include <atomic>

#include <pluginterfaces/base/ipluginbase.h>

/**
    The plug-in factory a host loads (the module's entry point returns it): the toolkit's own,
    except that an edit controller it makes reaches the host as `EditControllerInFront`.

    The toolkit's VST3 layer defines its entry point under another name for this one to call.
    Its reference count is its own, and it holds one reference to the toolkit's factory.
*/
class PluginFactoryInFront final : public Steinberg::IPluginFactory3
{
public:
    /** Takes over the reference to the toolkit's factory. */
    explicit PluginFactoryInFront (Steinberg::IPluginFactory& toolkitFactory) noexcept;

    Steinberg::tresult PLUGIN_API createInstance (Steinberg::FIDString classId, Steinberg::FIDString interfaceId, void** object) override;

    Steinberg::tresult PLUGIN_API getFactoryInfo (Steinberg::PFactoryInfo* info) override { return toolkit->getFactoryInfo (info); }
    Steinberg::int32 PLUGIN_API countClasses() override { return toolkit->countClasses(); }
    Steinberg::tresult PLUGIN_API getClassInfo (Steinberg::int32 index, Steinberg::PClassInfo* info) override
    {
        return toolkit->getClassInfo (index, info);
    }
    Steinberg::tresult PLUGIN_API getClassInfo2 (Steinberg::int32 index, Steinberg::PClassInfo2* info) override
    {
        return toolkit3 != nullptr ? toolkit3->getClassInfo2 (index, info) : Steinberg::kNotImplemented;
    }
    Steinberg::tresult PLUGIN_API getClassInfoUnicode (Steinberg::int32 index, Steinberg::PClassInfoW* info) override
    {
        return toolkit3 != nullptr ? toolkit3->getClassInfoUnicode (index, info) : Steinberg::kNotImplemented;
    }
    Steinberg::tresult PLUGIN_API setHostContext (Steinberg::FUnknown* context) override
    {
        return toolkit3 != nullptr ? toolkit3->setHostContext (context) : Steinberg::kNotImplemented;
    }

    Steinberg::tresult PLUGIN_API queryInterface (const Steinberg::TUID wanted, void** object) override;
    Steinberg::uint32 PLUGIN_API addRef() override { return ++references; }
    Steinberg::uint32 PLUGIN_API release() override;

private:
    ~PluginFactoryInFront();

    Steinberg::IPluginFactory* toolkit;
    Steinberg::IPluginFactory3* toolkit3 = nullptr;
    std::atomic<Steinberg::uint32> references { 1 };
};
