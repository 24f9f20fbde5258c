#pragma once

#include <juce_core/juce_core.h>
#include <pluginterfaces/base/ipluginbase.h>
#include <pluginterfaces/vst/ivstaudioprocessor.h>
#include <pluginterfaces/vst/ivstcomponent.h>
#include <pluginterfaces/vst/ivsteditcontroller.h>
#include <pluginterfaces/vst/ivsthostapplication.h>
#include <pluginterfaces/vst/ivstmessage.h>

#include <mutex>
#include <string>
#include <thread>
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

/** The host's side of the edits the plug-in makes: each one with the thread it came on. */
class EditLog : public Steinberg::Vst::IComponentHandler
{
public:
    struct Edit
    {
        Steinberg::Vst::ParamID id;
        Steinberg::Vst::ParamValue value;
        std::thread::id thread;
    };

    Steinberg::tresult PLUGIN_API beginEdit (Steinberg::Vst::ParamID) override { return Steinberg::kResultOk; }
    Steinberg::tresult PLUGIN_API performEdit (Steinberg::Vst::ParamID id, Steinberg::Vst::ParamValue value) override;
    Steinberg::tresult PLUGIN_API endEdit (Steinberg::Vst::ParamID) override { return Steinberg::kResultOk; }
    Steinberg::tresult PLUGIN_API restartComponent (Steinberg::int32) override { return Steinberg::kResultOk; }
    Steinberg::tresult PLUGIN_API queryInterface (const Steinberg::TUID wanted, void** object) override;
    Steinberg::uint32 PLUGIN_API addRef() override { return 1; }
    Steinberg::uint32 PLUGIN_API release() override { return 1; }

    /** The edits since the last call. */
    std::vector<Edit> taken();

private:
    std::mutex mutex;
    std::vector<Edit> edits;
};

/** The identity of the controller's parameter with this title; a test failure when none has it. */
Steinberg::Vst::ParamID idOfParameterTitled (Steinberg::Vst::IEditController& controller, const juce::String& title);

/** The bundle's module, opened as a host opens it (with the test run's temporary data folders). */
class BundleModule
{
public:
    BundleModule();
    ~BundleModule();

    /** What the module's entry point answers when called again (a reference of the caller's). */
    Steinberg::IPluginFactory* callGetPluginFactory();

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
    Steinberg::Vst::IComponent& getComponent() const { return *component; }
    Steinberg::Vst::IAudioProcessor& getProcessor() const { return *processor; }

private:
    NamedHost host;
    Steinberg::Vst::IComponent* component = nullptr;
    Steinberg::Vst::IEditController* controller = nullptr;
    Steinberg::Vst::IConnectionPoint* componentPoint = nullptr;
    Steinberg::Vst::IConnectionPoint* controllerPoint = nullptr;
    Steinberg::Vst::IAudioProcessor* processor = nullptr;
    bool connected = false;
};
