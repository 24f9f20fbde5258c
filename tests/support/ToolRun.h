#pragma once

#include <juce_core/juce_core.h>

/** What a command-line tool printed (stdout and stderr together) and its exit code. */
struct ToolRun
{
    int exitCode = -1;
    juce::String output;
};

/** Runs a program with its arguments and waits for it (a minute at most). */
inline ToolRun runCommand (const juce::StringArray& command)
{
    juce::ChildProcess process;
    ToolRun run;

    if (! process.start (command, juce::ChildProcess::wantStdOut | juce::ChildProcess::wantStdErr))
        return run;

    run.output = process.readAllProcessOutput();
    process.waitForProcessToFinish (60000);
    run.exitCode = (int) process.getExitCode();
    return run;
}

/** Runs one of the project's tools, built next to the test runner, as the build or a user would. */
inline ToolRun runTool (const juce::String& toolName, const juce::StringArray& arguments)
{
    auto tool = juce::File::getSpecialLocation (juce::File::currentExecutableFile).getSiblingFile (toolName);
    juce::StringArray command { tool.getFullPathName() };
    command.addArray (arguments);
    return runCommand (command);
}
