#pragma once

#include <juce_core/juce_core.h>
#include <pluginterfaces/base/ipluginbase.h>
#include <pluginterfaces/vst/ivstaudioprocessor.h>
#include <pluginterfaces/vst/ivstcomponent.h>
#include <pluginterfaces/vst/ivsteditcontroller.h>
#include <pluginterfaces/vst/ivsthostapplication.h>
#include <pluginterfaces/vst/ivstmessage.h>

#include <string>
#include <vector>

// The built bundle driven through the bare VST3 interfaces, in the order and on the threads a
// test chooses: what hosts that are not built on the toolkit do.

/** The host's description of itself: a name, which the plug-in must not act on. */
class NamedHost : public Steinberg::Vst::IHostApplication
{
public:
    explicit NamedHost (const char* hostName) : name (hostName) {}

    Steinberg::tresult PLUGIN_API getName (Steinberg::Vst::String128 out) override;
    Steinberg::tresult PLUGIN_API createInstance (Steinberg::TUID, Steinberg::TUID, void** object) override;
    Steinberg::tresult PLUGIN_API queryInterface (const Steinberg::TUID wanted, void** object) override;
    Steinberg::uint32 PLUGIN_API addRef() override { return 1; }
    Steinberg::uint32 PLUGIN_API release() override { return 1; }

private:
    std::string name;
};

/** The bundle's module, opened as a host opens it (with the test run's temporary data folders). */
class BundleModule
{
public:
    BundleModule();
    ~BundleModule();

    Steinberg::IPluginFactory* factory = nullptr;

private:
    juce::DynamicLibrary library;
    bool entered = false;
};

/** One instance: its component and edit controller, initialised with the named host. */
class RawInstance
{
public:
    /** Without connectAtOnce the edit controller reaches the plug-in only at connect(). */
    RawInstance (Steinberg::IPluginFactory& factory, const char* hostName, bool connectAtOnce = true);
    ~RawInstance();

    bool isReady() const { return processor != nullptr; }
    void connect();

    /** The host's arrangement call; returns what the plug-in answered. */
    Steinberg::tresult arrange (Steinberg::Vst::SpeakerArrangement input);

    void start (double sampleRate, int blockSize);
    void stop();
    /** After stop(): the buses activated again and processing on, with the component itself
        activated again only when asked (some hosts restart by the buses alone). */
    void restart (bool activateComponent);

    /** Passes the given input channels and fills the two output channels of one block. */
    void process (std::vector<float*> inputs, float* left, float* right, int numSamples);

    Steinberg::Vst::IEditController& getController() const { return *controller; }

private:
    NamedHost host;
    Steinberg::Vst::IComponent* component = nullptr;
    Steinberg::Vst::IEditController* controller = nullptr;
    Steinberg::Vst::IConnectionPoint* componentPoint = nullptr;
    Steinberg::Vst::IConnectionPoint* controllerPoint = nullptr;
    Steinberg::Vst::IAudioProcessor* processor = nullptr;
    bool connected = false;
};
