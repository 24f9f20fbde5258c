#pragma once

/** Which threads run the host's audio callback.

    A change a parameter announces on such a thread is recorded there without a lock, an
    allocation or a toolkit message, and delivered from the message thread. A thread is known once
    it has run one process call, until processing is prepared or released on it: the toolkit's VST3
    layer sets the values the host automates before it calls the plug-in's processing, so the
    first call of a thread still takes the ordinary way (a host warms its audio threads up before
    it plays). The message thread never counts as one, so a host or test that processes on it
    keeps the ordinary way throughout. */
namespace AudioThread
{
/** Audio thread, at every process call: marks the calling thread. Lock-free after the first
    call on a thread. */
void markCurrent() noexcept;

/** Outside processing (prepare, release): the calling thread is not processing now; a host that
    processes on its own main thread gets the ordinary way there again until its next process call. */
void forgetCurrent() noexcept;

/** Any thread, lock-free: whether the calling thread was marked. */
bool isCurrent() noexcept;
} // namespace AudioThread
