/*
 * Lets the host's thread wait in the same way with or without a run loop: HostWaits passes the
 * wait to HostRunLoop, or sleeps when it was given null.
 */
#pragma once

#include <chrono>
#include <functional>
#include <thread>

#include "HostRunLoop.h"

/** How this host waits: serving its run loop, or idle when it offers none. The host's thread. */
class HostWaits
{
public:
    /* The loop is borrowed and must outlive this object. */
    explicit HostWaits (HostRunLoop* loop) : runLoop (loop) {}

    bool until (const std::function<bool()>& done, std::chrono::steady_clock::duration longest)
    {
        if (runLoop != nullptr)
            return runLoop->runUntil (done, longest);
        const auto deadline = std::chrono::steady_clock::now() + longest;
        /* As in HostRunLoop::runUntil(), the condition is asked before the clock, so a length of
           zero still asks once. */
        while (! done())
        {
            if (std::chrono::steady_clock::now() >= deadline)
                return false;
            std::this_thread::sleep_for (std::chrono::milliseconds (2));
        }
        return true;
    }

    void forMilliseconds (double milliseconds)
    {
        /* Keeps fractions of a millisecond as far as the clock can hold them; 2.5 does not become
           2. */
        const auto length = std::chrono::duration_cast<std::chrono::steady_clock::duration> (std::chrono::duration<double, std::milli> (milliseconds));
        if (runLoop != nullptr)
            runLoop->runFor (length);
        else
            std::this_thread::sleep_for (length);
    }

private:
    HostRunLoop* runLoop;
};
