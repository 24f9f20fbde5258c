#pragma once

/** Which threads run the host's audio callback.

    A change a parameter announces on such a thread is recorded there without a lock, an
    allocation or a toolkit message, and delivered from the message thread. A thread counts as
    one for the length of a process call: the host's whole call where the plug-in sees it (the
    toolkit's VST3 layer sets the values the host automates there before the plug-in's
    processing) and the plug-in's own block. Outside its process calls the same thread takes the
    ordinary way: a host that loads a state or sets a value on the thread it processes on is then
    answered as on any other thread of its own (the toolkit keeps a state's values from echoing
    back to the host only while it loads the state). The message thread never counts, so a host
    or test that processes on it keeps the ordinary way throughout. */
namespace AudioThread
{
/** Audio thread, around a process call: the calling thread counts as an audio thread until the
    outermost one ends. Lock-free after the first call on a thread. */
class ProcessCall
{
public:
    ProcessCall() noexcept;
    ~ProcessCall();

    ProcessCall (const ProcessCall&) = delete;
    ProcessCall& operator= (const ProcessCall&) = delete;
};

/** Outside processing (prepare, release): whether the calling thread is the message thread is
    asked again at its next process call (a host may have made it the message thread since). */
void forgetCurrent() noexcept;

/** Any thread, lock-free: whether the calling thread is inside a process call, and not the
    message thread. */
bool isCurrent() noexcept;
} // namespace AudioThread
