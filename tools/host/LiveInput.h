#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>
#include <memory>

/** Keeps a plug-in playing silence in real time while its editor is open, and feeds it what
    arrives on standard input, one command a line:
        cc C V      MIDI controller C set to V (channel 1) in the next block
        state FILE  writes the plug-in's state to FILE as the host would store it now
        quit        closes the editor
    so a script can drive the editor and the plug-in's MIDI input together (MIDI learn). Each
    command is answered on standard output once its block has been processed ("cc done C V"),
    a state once it is written ("state written FILE").
    Message thread, except the reader of standard input. */
class LiveInput : private juce::Timer
{
public:
    /** writeState writes the plug-in's state to a file and says whether it could. */
    LiveInput (juce::AudioPluginInstance& plugin, double sampleRate, int blockSize,
               std::function<bool (const juce::File&)> writeState);
    ~LiveInput() override;

private:
    struct Reader;

    void timerCallback() override;
    void command (const juce::String& line);

    juce::AudioPluginInstance& plugin;
    const double sampleRate;
    const int blockSize;
    std::function<bool (const juce::File&)> writeState;
    juce::AudioBuffer<float> block;
    juce::MidiBuffer midi;
    juce::StringArray announcements;
    double startMs = 0.0;
    juce::int64 samplesDone = 0;
    std::unique_ptr<Reader> reader;
};
