#pragma once

#include <juce_core/juce_core.h>

#include <iostream>

/** Whether the file, its links followed, is what this process's standard output is open on
    ("/dev/stdout", "/proc/self/fd/1", a pipe or file the standard output was sent to). Any thread. */
bool isStandardOutput (const juce::File& file);

/** While it lives, what the tool says on its standard output (its status lines) goes to the
    standard error instead, so that an output written into the standard output holds nothing but
    its own bytes. Main thread, before any other thread says anything. */
class StatusOnStandardError
{
public:
    StatusOnStandardError() : previous (std::cout.rdbuf (std::cerr.rdbuf())) {}
    ~StatusOnStandardError() { std::cout.rdbuf (previous); }

    StatusOnStandardError (const StatusOnStandardError&) = delete;
    StatusOnStandardError& operator= (const StatusOnStandardError&) = delete;

private:
    std::streambuf* previous;
};
