#pragma once

#include <juce_core/juce_core.h>

#include <sys/types.h>

/** What a command-line tool printed (stdout and stderr together) and its exit code. */
struct ToolRun
{
    int exitCode = -1;
    juce::String output;
};

/**
    A child program whose output (stdout and stderr together) is read without ever waiting past a
    deadline. A plain read of a child's output waits until every process holding the pipe has
    closed it, which a grandchild left running (a helper the child forked) may never do; here the
    child runs in a process group of its own, and when it has ended with the pipe still held, or its
    time is up, the group is stopped (SIGTERM, then SIGKILL) and the pipe let go.

    Not thread-safe: one thread (the test's) starts, polls and finishes it.
*/
class BoundedChild
{
public:
    BoundedChild() = default;
    /** Stops what is left of a child that was not finished. */
    ~BoundedChild();

    /** Starts the program with its arguments (empty arguments are left out, as the toolkit's
        ChildProcess leaves them out); false when it could not be started. */
    bool start (const juce::StringArray& command);

    /** Takes in what the child wrote so far, without waiting; true once it has ended (or was
        never started). For a caller that runs its message loop while the child runs. */
    bool poll();

    /** Waits at most timeoutMs for the child to end, reading its output meanwhile; a child still
        running then is stopped with all it started, and its output says so. */
    ToolRun finish (int timeoutMs);

private:
    void readAvailable();
    bool hasExited() const;
    void endGroup (bool stopFirst);

    pid_t pid = -1;
    int pipe = -1;
    bool ended = false;
    int exitCode = -1;
    juce::MemoryOutputStream output;

    JUCE_DECLARE_NON_COPYABLE (BoundedChild)
};

/** Runs a program with its arguments and waits for it (a minute at most). */
inline ToolRun runCommand (const juce::StringArray& command, int timeoutMs = 60000)
{
    BoundedChild child;
    if (! child.start (command))
        return {};
    return child.finish (timeoutMs);
}

/** Runs one of the project's tools, built next to the test runner, as the build or a user would. */
inline ToolRun runTool (const juce::String& toolName, const juce::StringArray& arguments)
{
    auto tool = juce::File::getSpecialLocation (juce::File::currentExecutableFile).getSiblingFile (toolName);
    juce::StringArray command { tool.getFullPathName() };
    command.addArray (arguments);
    return runCommand (command);
}
