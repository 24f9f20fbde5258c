// The built bundle's objects as a host sees them through the VST3 interfaces alone: one identity
// per object (every interface it answers answers the same FUnknown, and the same object for each
// interface), whatever interface the host made it by, one factory object, one entry point, and
// reference counts that return to zero.
#include "tests/support/RawVst3Instance.h"

#include <gtest/gtest.h>

#include <pluginterfaces/base/iupdatehandler.h>
#include <pluginterfaces/vst/ivstautomationstate.h>
#include <pluginterfaces/vst/ivstchannelcontextinfo.h>
#include <pluginterfaces/vst/ivstmidilearn.h>
#include <pluginterfaces/vst/ivstnoteexpression.h>
#include <pluginterfaces/vst/ivstparameterfunctionname.h>
#include <pluginterfaces/vst/ivstphysicalui.h>
#include <pluginterfaces/vst/ivstprefetchablesupport.h>
#include <pluginterfaces/vst/ivstrepresentation.h>
#include <pluginterfaces/vst/ivstunits.h>

#include <cstring>
#include <vector>

using namespace Steinberg;

namespace
{
struct Interface
{
    const char* name;
    const int8* iid;
};

// Every interface a plug-in's factory, component or controller may answer.
const Interface interfaces[] = {
    { "FUnknown", FUnknown_iid },
    { "IPluginBase", IPluginBase_iid },
    { "IPluginFactory", IPluginFactory_iid },
    { "IPluginFactory2", IPluginFactory2_iid },
    { "IPluginFactory3", IPluginFactory3_iid },
    { "IDependent", IDependent_iid },
    { "IComponent", Vst::IComponent_iid },
    { "IAudioProcessor", Vst::IAudioProcessor_iid },
    { "IProcessContextRequirements", Vst::IProcessContextRequirements_iid },
    { "IAudioPresentationLatency", Vst::IAudioPresentationLatency_iid },
    { "IPrefetchableSupport", Vst::IPrefetchableSupport_iid },
    { "IEditController", Vst::IEditController_iid },
    { "IEditController2", Vst::IEditController2_iid },
    { "IEditControllerHostEditing", Vst::IEditControllerHostEditing_iid },
    { "IConnectionPoint", Vst::IConnectionPoint_iid },
    { "IUnitInfo", Vst::IUnitInfo_iid },
    { "IUnitData", Vst::IUnitData_iid },
    { "IProgramListData", Vst::IProgramListData_iid },
    { "IMidiMapping", Vst::IMidiMapping_iid },
    { "IMidiLearn", Vst::IMidiLearn_iid },
    { "IInfoListener", Vst::ChannelContext::IInfoListener_iid },
    { "INoteExpressionController", Vst::INoteExpressionController_iid },
    { "IKeyswitchController", Vst::IKeyswitchController_iid },
    { "INoteExpressionPhysicalUIMapping", Vst::INoteExpressionPhysicalUIMapping_iid },
    { "IXmlRepresentationController", Vst::IXmlRepresentationController_iid },
    { "IParameterFunctionName", Vst::IParameterFunctionName_iid },
    { "IAutomationState", Vst::IAutomationState_iid },
};

/** The interface the object answers for that id, as a new reference; null when none. */
FUnknown* asked (FUnknown& object, const int8* iid)
{
    void* answer = nullptr;
    if (object.queryInterface (iid, &answer) != kResultOk)
        return nullptr;
    return static_cast<FUnknown*> (answer);
}

/** The failures of the identity rule on one object: each interface it answers must answer the
    same FUnknown, and the same pointer for every interface id, as the object itself does. */
std::vector<std::string> identityFaults (FUnknown& object)
{
    std::vector<std::string> faults;
    std::vector<std::pair<const Interface*, FUnknown*>> answered;
    for (const auto& interface : interfaces)
        if (auto* answer = asked (object, interface.iid))
            answered.push_back ({ &interface, answer });

    for (const auto& [from, answer] : answered)
        for (const auto& [to, expected] : answered)
        {
            auto* reached = asked (*answer, to->iid);
            if (reached != expected)
                faults.push_back (std::string (to->name) + " through " + from->name);
            if (reached != nullptr)
                reached->release();
        }
    for (const auto& [interface, answer] : answered)
        answer->release();
    return faults;
}

std::vector<const Interface*> answeredBy (FUnknown& object)
{
    std::vector<const Interface*> answered;
    for (const auto& interface : interfaces)
        if (auto* answer = asked (object, interface.iid))
        {
            answered.push_back (&interface);
            answer->release();
        }
    return answered;
}

struct ClassIds
{
    TUID component {}, controller {};
};

ClassIds classIdsOf (IPluginFactory& factory)
{
    ClassIds ids;
    for (int32 i = 0; i < factory.countClasses(); ++i)
    {
        PClassInfo info;
        if (factory.getClassInfo (i, &info) != kResultOk)
            continue;
        if (std::strcmp (info.category, kVstAudioEffectClass) == 0)
            std::memcpy (ids.component, info.cid, sizeof (TUID));
        else if (std::strcmp (info.category, kVstComponentControllerClass) == 0)
            std::memcpy (ids.controller, info.cid, sizeof (TUID));
    }
    return ids;
}

FUnknown* made (IPluginFactory& factory, const TUID classId, const int8* iid)
{
    void* object = nullptr;
    if (factory.createInstance (classId, iid, &object) != kResultOk)
        return nullptr;
    return static_cast<FUnknown*> (object);
}
} // namespace

TEST (Vst3Identity, TheComponentAndTheControllerEachHaveOneIdentityAndTheirCountsReturnToZero)
{
    BundleModule module;
    ASSERT_NE (module.factory, nullptr);
    const auto ids = classIdsOf (*module.factory);

    for (const auto* classId : { ids.component, ids.controller })
    {
        auto* object = made (*module.factory, classId, FUnknown_iid);
        ASSERT_NE (object, nullptr);
        const auto answered = answeredBy (*object);
        EXPECT_GE (answered.size(), 3u);
        for (const auto& fault : identityFaults (*object))
            ADD_FAILURE() << "the object answers another " << fault;
        EXPECT_EQ (object->release(), 0u);
    }
}

// Whatever interface a host asks the controller class for, it gets the one controller object
// that interface belongs to, answering for itself as above.
TEST (Vst3Identity, TheControllerMadeByAnyOfItsInterfacesIsTheObjectThatInterfaceBelongsTo)
{
    BundleModule module;
    ASSERT_NE (module.factory, nullptr);
    const auto ids = classIdsOf (*module.factory);
    auto* probe = made (*module.factory, ids.controller, Vst::IEditController_iid);
    ASSERT_NE (probe, nullptr);
    const auto answered = answeredBy (*probe);
    EXPECT_EQ (probe->release(), 0u);

    for (const auto* interface : answered)
    {
        auto* object = made (*module.factory, ids.controller, interface->iid);
        ASSERT_NE (object, nullptr) << interface->name;
        auto* again = asked (*object, interface->iid);
        EXPECT_EQ (again, object) << interface->name;
        auto* controller = asked (*object, Vst::IEditController_iid);
        EXPECT_NE (controller, nullptr) << interface->name;
        for (const auto& fault : identityFaults (*object))
            ADD_FAILURE() << "made as " << interface->name << ", it answers another " << fault;
        for (auto* reference : { again, controller })
            if (reference != nullptr)
                reference->release();
        EXPECT_EQ (object->release(), 0u) << interface->name;
    }
}

TEST (Vst3Identity, TheModuleExportsOneEntryPointThatAnswersWithOneFactoryObject)
{
    BundleModule module;
    ASSERT_NE (module.factory, nullptr);
    auto* again = module.callGetPluginFactory();
    EXPECT_EQ (again, module.factory);
    for (const auto& fault : identityFaults (*module.factory))
        ADD_FAILURE() << "the factory answers another " << fault;
    if (again != nullptr)
        again->release();

    juce::ChildProcess nm;
    const auto binary = juce::File (KORVALIN_VST3_BUNDLE_PATH).getChildFile ("Contents/x86_64-linux/Korvalin.so");
    ASSERT_TRUE (nm.start (juce::StringArray { "nm", "-D", "--defined-only", binary.getFullPathName() }));
    juce::StringArray entryPoints;
    for (const auto& line : juce::StringArray::fromLines (nm.readAllProcessOutput()))
    {
        // The module's C entry points, and any other function that hands out a factory.
        const auto symbol = line.fromLastOccurrenceOf (" ", false, false);
        if (! symbol.startsWith ("_Z") && (symbol.contains ("Factory") || symbol.startsWith ("Module")))
            entryPoints.add (symbol);
    }
    entryPoints.sort (false);
    EXPECT_EQ (entryPoints.joinIntoString (" "), "GetPluginFactory ModuleEntry ModuleExit");
}
