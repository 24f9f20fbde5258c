#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

/**
    Where a host begins an export, told from its process calls.

    A render that is not in real time must owe nothing to what played before it: every export of
    a session comes out the same. Some hosts (Ardour among them) prepare in real time and mark
    only the process calls of an export offline, so the first of those calls is where the engine
    starts afresh. Other hosts mark calls offline and back while they play on (every block, or
    every few); their sound must go on as in real time, a restart there would cut it. What tells
    the two apart is the host's transport: an export starts where the host locates to its start
    or starts its transport. So in an offline stretch that followed calls in real time, the first
    call at a jump of the host's position (it is not where the previous call left it) or at a
    transport start begins an export, and no other call of that stretch does. A host that tells
    no position begins none this way (a prepare while marked offline still starts afresh).

    Audio thread, with every process call of the host, bypassed ones too.
*/
class ExportStart
{
public:
    /** Host thread, as processing starts (prepared offline or not): the calls before are forgotten. */
    void processingStarts (bool offline) noexcept;

    /** True when this call, marked offline or not, begins an export. */
    bool beginsAt (bool offline, juce::AudioPlayHead* playHead, int numSamples) noexcept;

private:
    bool lastOffline = false;
    bool awaitingStart = false;          // an offline stretch after real-time calls, not begun yet
    bool positionKnown = false;
    juce::int64 lastPosition = 0;        // samples, at the previous call's start
    bool lastPlaying = false;
    int lastSamples = 0;
};
