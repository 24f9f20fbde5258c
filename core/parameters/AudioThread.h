#pragma once

/** Which threads run the host's audio callback.

    A change a parameter announces on such a thread is recorded there without a lock, an
    allocation or a toolkit message, and delivered from the message thread. A thread counts as
    one for the length of a process call: the host's whole call where the plug-in sees it (the
    toolkit's VST3 layer sets the values the host automates there before the plug-in's
    processing) and the plug-in's own block. Outside its process calls the same thread takes the
    ordinary way: a host that loads a state or sets a value on the thread it processes on is then
    answered as on any other thread of its own (the toolkit keeps a state's values from echoing
    back to the host only while it loads the state). The message thread (as looked up when a
    plug-in is made and at each prepare and release) never counts, so a host or test that
    processes on it keeps the ordinary way throughout. */
namespace AudioThread
{
/** Audio thread, around a process call: the calling thread counts as an audio thread until the
    outermost one ends, unless it is the message thread forgetCurrent() last found. Lock-free and
    without an allocation of its own (a new thread's first call touches thread-local storage,
    which the system loader sets up for it). */
class ProcessCall
{
public:
    ProcessCall() noexcept;
    ~ProcessCall();

    ProcessCall (const ProcessCall&) = delete;
    ProcessCall& operator= (const ProcessCall&) = delete;
};

/** Outside processing (prepare, release), any thread: looks up which thread is the message thread
    now (a host's run loop may have taken that role over since), for the process calls that
    follow. Takes the toolkit's lock on that identity; never on the audio thread. */
void forgetCurrent() noexcept;

/** Any thread, lock-free: whether the calling thread is inside a process call, and not the
    message thread. */
bool isCurrent() noexcept;
} // namespace AudioThread
