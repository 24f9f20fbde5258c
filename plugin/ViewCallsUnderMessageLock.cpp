/*
 * Passes a host's calls on an editor view through to the toolkit's view, taking the message
 * manager's lock around those that need it. The host's frame is kept here and the toolkit gets a
 * substitute, so requests going the other way also pass through this object. Attaching depends on
 * the frame set before it, because that decides whether the lock is taken. Both toolkit references
 * are held until the host's last release deletes the view.
 */
#include "plugin/ViewCallsUnderMessageLock.h"

#include "plugin/QueriedInterface.h"

#include <optional>

#include <juce_events/juce_events.h>

using namespace Steinberg;

namespace
{
/** The message manager's lock, held for one call when it comes from another thread than the
    message thread (on the message thread there is nothing to keep out). */
class LockedOffTheMessageThread
{
public:
    LockedOffTheMessageThread()
    {
        if (! juce::MessageManager::existsAndIsCurrentThread())
            lock.emplace();
    }

private:
    // Stays empty on the message thread. Otherwise it gives the lock back when the enclosing
    // call's scope ends.
    std::optional<juce::MessageManagerLock> lock;
};

bool sameInterface (const TUID a, const TUID b) { return FUnknownPrivate::iidEqual (a, b); }
} // namespace

// The scale pointer is null when the toolkit's view has no such interface, and every later use
// depends on that check.
ViewCallsUnderMessageLock::ViewCallsUnderMessageLock (IPlugView& toolkitView) noexcept
    : toolkit (&toolkitView), toolkitScale (queriedInterface<IPlugViewContentScaleSupport> (toolkitView))
{
}

ViewCallsUnderMessageLock::~ViewCallsUnderMessageLock()
{
    // Not under the lock: the toolkit's last view stops its message thread as it goes.
    if (toolkitScale != nullptr)
        toolkitScale->release();
    toolkit->release();
}

bool ViewCallsUnderMessageLock::hostFrameOffersRunLoop() const
{
    // A successful query hands over a reference. Only the presence of the interface matters here,
    // so it is released again below.
    auto* runLoop = hostFrame != nullptr ? queriedInterface<Linux::IRunLoop> (*hostFrame) : nullptr;
    if (runLoop == nullptr)
        return false;
    runLoop->release();
    return true;
}

tresult PLUGIN_API ViewCallsUnderMessageLock::isPlatformTypeSupported (FIDString type)
{
    return toolkit->isPlatformTypeSupported (type);
}

tresult PLUGIN_API ViewCallsUnderMessageLock::attached (void* parent, FIDString type)
{
    // With the host's run loop the toolkit moves its message thread onto the calling thread here.
    if (hostFrameOffersRunLoop())
        return toolkit->attached (parent, type);
    // Without a frame, or with one that has no run loop, attaching is locked like the other calls.
    // The guard needs its name: an unnamed temporary would unlock before the toolkit is called.
    const LockedOffTheMessageThread lock;
    return toolkit->attached (parent, type);
}

tresult PLUGIN_API ViewCallsUnderMessageLock::removed()
{
    const LockedOffTheMessageThread lock;
    return toolkit->removed();
}

tresult PLUGIN_API ViewCallsUnderMessageLock::onWheel (float distance)
{
    const LockedOffTheMessageThread lock;
    return toolkit->onWheel (distance);
}

tresult PLUGIN_API ViewCallsUnderMessageLock::onKeyDown (char16 key, int16 keyCode, int16 modifiers)
{
    const LockedOffTheMessageThread lock;
    return toolkit->onKeyDown (key, keyCode, modifiers);
}

tresult PLUGIN_API ViewCallsUnderMessageLock::onKeyUp (char16 key, int16 keyCode, int16 modifiers)
{
    const LockedOffTheMessageThread lock;
    return toolkit->onKeyUp (key, keyCode, modifiers);
}

tresult PLUGIN_API ViewCallsUnderMessageLock::getSize (ViewRect* size)
{
    const LockedOffTheMessageThread lock;
    return toolkit->getSize (size);
}

tresult PLUGIN_API ViewCallsUnderMessageLock::onSize (ViewRect* newSize)
{
    const LockedOffTheMessageThread lock;
    return toolkit->onSize (newSize);
}

tresult PLUGIN_API ViewCallsUnderMessageLock::onFocus (TBool state)
{
    const LockedOffTheMessageThread lock;
    return toolkit->onFocus (state);
}

tresult PLUGIN_API ViewCallsUnderMessageLock::setFrame (IPlugFrame* newFrame)
{
    const LockedOffTheMessageThread lock;
    // Stored before the toolkit is told, because the toolkit may query the substitute frame during
    // setFrame and that query is answered from this pointer. No reference is taken, so the host's
    // frame must stay alive until it is replaced or cleared.
    hostFrame = newFrame;
    return toolkit->setFrame (newFrame != nullptr ? &frame : nullptr);
}

tresult PLUGIN_API ViewCallsUnderMessageLock::canResize()
{
    const LockedOffTheMessageThread lock;
    return toolkit->canResize();
}

tresult PLUGIN_API ViewCallsUnderMessageLock::checkSizeConstraint (ViewRect* rect)
{
    const LockedOffTheMessageThread lock;
    return toolkit->checkSizeConstraint (rect);
}

tresult PLUGIN_API ViewCallsUnderMessageLock::setContentScaleFactor (ScaleFactor factor)
{
    if (toolkitScale == nullptr)
        return kResultFalse;
    const LockedOffTheMessageThread lock;
    return toolkitScale->setContentScaleFactor (factor);
}

tresult PLUGIN_API ViewCallsUnderMessageLock::queryInterface (const TUID wanted, void** object)
{
    if (object == nullptr)
        return kInvalidArgument;
    // Both bases derive from FUnknown, so the cast names one of them and FUnknown queries keep
    // giving the same pointer.
    if (sameInterface (wanted, IPlugView::iid) || sameInterface (wanted, FUnknown::iid))
        *object = static_cast<IPlugView*> (this);
    else if (sameInterface (wanted, IPlugViewContentScaleSupport::iid) && toolkitScale != nullptr)
        *object = static_cast<IPlugViewContentScaleSupport*> (this);
    else
    {
        *object = nullptr;
        return kNoInterface;
    }
    addRef();
    return kResultOk;
}

uint32 PLUGIN_API ViewCallsUnderMessageLock::addRef()
{
    return ++references;
}

uint32 PLUGIN_API ViewCallsUnderMessageLock::release()
{
    // The count is copied to a local because the member is gone after the delete. From 2, one
    // release returns 1 and the next deletes the view and returns 0.
    const auto left = --references;
    if (left == 0)
        delete this;
    return left;
}

tresult PLUGIN_API ViewCallsUnderMessageLock::FrameNamingThisView::resizeView (IPlugView*, ViewRect* newSize)
{
    auto* host = view.hostFrame;
    // The toolkit's own view argument is ignored and this view is named instead. With no frame
    // set, the resize is refused.
    return host != nullptr ? host->resizeView (&view, newSize) : kResultFalse;
}

tresult PLUGIN_API ViewCallsUnderMessageLock::FrameNamingThisView::queryInterface (const TUID wanted, void** object)
{
    if (object == nullptr)
        return kInvalidArgument;
    if (sameInterface (wanted, IPlugFrame::iid) || sameInterface (wanted, FUnknown::iid))
    {
        *object = static_cast<IPlugFrame*> (this);
        // No reference is added, since this frame is a member of the view and its count is
        // constant.
        return kResultOk;
    }
    // Whatever else the host's frame offers (its run loop) is the host's own.
    auto* host = view.hostFrame;
    if (host == nullptr)
    {
        *object = nullptr;
        return kNoInterface;
    }
    return host->queryInterface (wanted, object);
}
