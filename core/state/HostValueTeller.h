#pragma once

/** How the plug-in object tells the host a value it holds in place of one the host wrote (the
    step of a stepped parameter): the host bridge's one way of telling it, installed for the
    plug-in's life (without one there is no host, and nothing is told).

    The plug-in object tells the host at once on a thread accepted here (the message thread and
    the host's own). A value written on any other thread (the audio thread, where nothing is told
    from inside the host's process call, or a host thread of its own) is told by whichever comes
    first: the host's next call on an accepted thread, or the message thread, so that a host that
    edits elsewhere still hears it.
*/
class HostValueTeller
{
public:
    virtual ~HostValueTeller() = default;

    /** Any thread but an audio thread: whether the host may be told on the calling thread. The
        message thread must be accepted. */
    virtual bool isHostThread() const = 0;

    /** Tells the host the value its parameter `slot` holds, so that it reads back that value.
        Called only on a thread isHostThread() accepts. False when this way cannot tell that
        slot on this thread; the message thread then tells it (where it must answer true). */
    virtual bool tellHost (int slot, float value) = 0;
};
