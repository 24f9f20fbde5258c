/*
 * Wraps the views that the toolkit's controller creates, and answers the basic controller
 * interfaces itself so that the host keeps calling through this object.
 */
#include "plugin/EditControllerInFront.h"

#include "plugin/ViewCallsUnderMessageLock.h"

using namespace Steinberg;

IPlugView* PLUGIN_API EditControllerInFront::createView (FIDString name)
{
    auto* view = toolkit->createView (name);
    if (view == nullptr)
        return nullptr;
    return new ViewCallsUnderMessageLock (*view);
}

tresult PLUGIN_API EditControllerInFront::queryInterface (const TUID wanted, void** object)
{
    if (object == nullptr)
        return kInvalidArgument;
    // Were these passed on, the toolkit could answer with its own controller, and views created
    // there would go out unwrapped.
    if (FUnknownPrivate::iidEqual (wanted, Vst::IEditController::iid) || FUnknownPrivate::iidEqual (wanted, IPluginBase::iid)
        || FUnknownPrivate::iidEqual (wanted, FUnknown::iid))
    {
        addRef();
        *object = static_cast<Vst::IEditController*> (this);
        return kResultOk;
    }
    return toolkit->queryInterface (wanted, object);
}

uint32 PLUGIN_API EditControllerInFront::release()
{
    // Kept in a local, since the member is gone after the delete.
    const auto left = --references;
    if (left == 0)
        delete this;
    return left;
}
