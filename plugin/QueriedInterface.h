#pragma once

#include <pluginterfaces/base/funknown.h>

/** The interface an object offers, with a reference the caller releases; null when it offers none.
    Any thread the object may be asked on. */
template <typename Interface>
Interface* queriedInterface (Steinberg::FUnknown& object)
{
    void* found = nullptr;
    if (object.queryInterface (Interface::iid, &found) != Steinberg::kResultOk)
        return nullptr;
    return static_cast<Interface*> (found);
}
