#pragma once

#include <atomic>

#include <pluginterfaces/gui/iplugview.h>
#include <pluginterfaces/gui/iplugviewcontentscalesupport.h>

/**
    The editor view a host talks to: the toolkit's own, called on one thread at a time.

    A host that offers no run loop (a JUCE-based host, a validator) calls the view on its own
    thread while the plug-in's toolkit runs its message thread beside it, building, painting and
    timing the editor inside that view. The toolkit's VST3 layer takes the message manager's lock
    only while it makes and deletes the window's content; putting it on the screen, sizing it and
    reading its size run unlocked on the host's thread, against the message thread's work on the
    same components. So each call from a thread other than the message thread runs holding the
    message manager's lock, which keeps the message thread between two of its messages meanwhile.

    A host that offers a run loop with its frame gets no lock for attaching: the toolkit makes the
    host's thread its message thread there, stopping its own, which the lock would keep waiting.
    Releasing the view never takes the lock either: the last view to go may stop the toolkit's
    message thread.

    The host is handed a frame of this view's own, so that what the toolkit asks of the host's
    frame names this view (a host answers only the view it holds) and the host's answers come
    back through the lock.

    Made on the host's thread by the controller's createView; its reference count is its own.
*/
class ViewCallsUnderMessageLock final : public Steinberg::IPlugView,
                                        public Steinberg::IPlugViewContentScaleSupport
{
public:
    /** Takes over the reference to the toolkit's view. */
    explicit ViewCallsUnderMessageLock (Steinberg::IPlugView& toolkitView) noexcept;

    Steinberg::tresult PLUGIN_API isPlatformTypeSupported (Steinberg::FIDString type) override;
    Steinberg::tresult PLUGIN_API attached (void* parent, Steinberg::FIDString type) override;
    Steinberg::tresult PLUGIN_API removed() override;
    Steinberg::tresult PLUGIN_API onWheel (float distance) override;
    Steinberg::tresult PLUGIN_API onKeyDown (Steinberg::char16 key, Steinberg::int16 keyCode, Steinberg::int16 modifiers) override;
    Steinberg::tresult PLUGIN_API onKeyUp (Steinberg::char16 key, Steinberg::int16 keyCode, Steinberg::int16 modifiers) override;
    Steinberg::tresult PLUGIN_API getSize (Steinberg::ViewRect* size) override;
    Steinberg::tresult PLUGIN_API onSize (Steinberg::ViewRect* newSize) override;
    Steinberg::tresult PLUGIN_API onFocus (Steinberg::TBool state) override;
    Steinberg::tresult PLUGIN_API setFrame (Steinberg::IPlugFrame* frame) override;
    Steinberg::tresult PLUGIN_API canResize() override;
    Steinberg::tresult PLUGIN_API checkSizeConstraint (Steinberg::ViewRect* rect) override;
    Steinberg::tresult PLUGIN_API setContentScaleFactor (ScaleFactor factor) override;

    Steinberg::tresult PLUGIN_API queryInterface (const Steinberg::TUID wanted, void** object) override;
    Steinberg::uint32 PLUGIN_API addRef() override;
    Steinberg::uint32 PLUGIN_API release() override;

private:
    ~ViewCallsUnderMessageLock();

    /** The frame the toolkit's view gets: the host's, answering with this view. */
    class FrameNamingThisView final : public Steinberg::IPlugFrame
    {
    public:
        explicit FrameNamingThisView (ViewCallsUnderMessageLock& owner) noexcept : view (owner) {}

        Steinberg::tresult PLUGIN_API resizeView (Steinberg::IPlugView* view, Steinberg::ViewRect* newSize) override;
        Steinberg::tresult PLUGIN_API queryInterface (const Steinberg::TUID wanted, void** object) override;
        /** Lives as long as its view: the toolkit's view never outlives it. */
        Steinberg::uint32 PLUGIN_API addRef() override { return 1; }
        Steinberg::uint32 PLUGIN_API release() override { return 1; }

    private:
        ViewCallsUnderMessageLock& view;
    };

    bool hostFrameOffersRunLoop() const;

    Steinberg::IPlugView* toolkit;
    Steinberg::IPlugViewContentScaleSupport* toolkitScale = nullptr;
    Steinberg::IPlugFrame* hostFrame = nullptr;
    FrameNamingThisView frame { *this };
    std::atomic<Steinberg::uint32> references { 1 };
};
