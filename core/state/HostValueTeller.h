#pragma once

/** How the plug-in object tells the host a value it holds in place of one the host wrote (the
    step of a stepped parameter).

    Without one, the host parameter's listeners hear it on the message thread, which suits a host
    whose own thread runs that loop. A host bridge whose host wants such edits on a thread of the
    host's own installs one: the plug-in object then tells the host at once on a thread accepted
    here. A value written on any other thread (the audio thread, or a host thread other than the
    one accepted) is told by whichever comes first: the host's next call on its thread, or the
    message thread through the host parameter's listeners, so that a host that edits elsewhere
    still hears it.
*/
class HostValueTeller
{
public:
    virtual ~HostValueTeller() = default;

    /** Any thread: whether the host may be told on the calling thread. */
    virtual bool isHostThread() const = 0;

    /** Tells the host the value its parameter `slot` holds, so that it reads back that value.
        Called only on a thread isHostThread() accepts. False when this way cannot tell that
        slot; the message thread then tells it. */
    virtual bool tellHost (int slot, float value) = 0;
};
