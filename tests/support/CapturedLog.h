#pragma once

#include <juce_core/juce_core.h>

/** The toolkit's log while it lives: each line the plug-in writes there, kept in order. Message
    thread; one at a time. */
struct CapturedLog : juce::Logger
{
    CapturedLog() { juce::Logger::setCurrentLogger (this); }
    ~CapturedLog() override { juce::Logger::setCurrentLogger (nullptr); }
    void logMessage (const juce::String& message) override { lines.add (message); }
    juce::StringArray lines;
};
