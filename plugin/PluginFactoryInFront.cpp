/*
 * Wraps the toolkit's factory so that a host gets edit controllers only behind a front object. The
 * entry point moves its toolkit reference into a new wrapper, whose count starts at one for the
 * caller. Creation goes to the toolkit first, and only a result that answers as an edit controller
 * is replaced.
 */
#include "plugin/PluginFactoryInFront.h"

#include <pluginterfaces/vst/ivsteditcontroller.h>

#include "plugin/EditControllerInFront.h"
#include "plugin/QueriedInterface.h"

using namespace Steinberg;

// The toolkit's entry point, renamed where the toolkit's VST3 layer is compiled.
extern "C" IPluginFactory* PLUGIN_API korvalinToolkitPluginFactory();

extern "C" SMTG_EXPORT_SYMBOL IPluginFactory* PLUGIN_API GetPluginFactory()
{
    auto* toolkit = korvalinToolkitPluginFactory();
    if (toolkit == nullptr)
        return nullptr;
    return new PluginFactoryInFront (*toolkit);
}

PluginFactoryInFront::PluginFactoryInFront (IPluginFactory& toolkitFactory) noexcept : toolkit (&toolkitFactory)
{
    // Stays null when the toolkit's factory lacks this interface; otherwise it is a second
    // reference, released separately in the destructor.
    toolkit3 = queriedInterface<IPluginFactory3> (*toolkit);
}

PluginFactoryInFront::~PluginFactoryInFront()
{
    if (toolkit3 != nullptr)
        toolkit3->release();
    toolkit->release();
}

tresult PLUGIN_API PluginFactoryInFront::createInstance (FIDString classId, FIDString interfaceId, void** object)
{
    if (object == nullptr)
        return kInvalidArgument;
    void* made = nullptr;
    const auto result = toolkit->createInstance (classId, interfaceId, &made);
    *object = made;
    if (result != kResultOk || made == nullptr)
        return result;

    // Whatever interface the host asked for, the object made is an edit controller or not.
    auto* asked = static_cast<FUnknown*> (made);
    auto* controller = queriedInterface<Vst::IEditController> (*asked);
    if (controller == nullptr)
        return result;
    // The query above added a reference, so the controller outlives the release of the one from
    // creation.
    asked->release();
    auto* inFront = new EditControllerInFront (*controller);
    *object = nullptr;
    // The front object answers for the interface the host asked for, so a refusal reaches the host
    // as the result.
    const auto answer = inFront->queryInterface (interfaceId, object);
    inFront->release();
    return answer;
}

tresult PLUGIN_API PluginFactoryInFront::queryInterface (const TUID wanted, void** object)
{
    if (object == nullptr)
        return kInvalidArgument;
    // Both newer interfaces depend on the toolkit offering the third; without it the host is left
    // with the basic one.
    const bool three = FUnknownPrivate::iidEqual (wanted, IPluginFactory3::iid) || FUnknownPrivate::iidEqual (wanted, IPluginFactory2::iid);
    if ((three && toolkit3 != nullptr) || FUnknownPrivate::iidEqual (wanted, IPluginFactory::iid)
        || FUnknownPrivate::iidEqual (wanted, FUnknown::iid))
    {
        addRef();
        *object = static_cast<IPluginFactory3*> (this);
        return kResultOk;
    }
    *object = nullptr;
    return kNoInterface;
}

uint32 PLUGIN_API PluginFactoryInFront::release()
{
    // Kept in a local because the member is gone after the delete.
    const auto left = --references;
    if (left == 0)
        delete this;
    return left;
}
