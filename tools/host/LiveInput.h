#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

/** Keeps a plug-in playing silence in real time while its editor is open, and feeds it what
    arrives on standard input, one command a line:
        cc C V      MIDI controller C set to V (channel 1) in the next block
        quit        closes the editor
    so a script can drive the editor and the plug-in's MIDI input together (MIDI learn). Each
    command is answered on standard output once its block has been processed ("cc done C V").
    Message thread, except the reader of standard input. */
class LiveInput : private juce::Timer
{
public:
    LiveInput (juce::AudioPluginInstance& plugin, double sampleRate, int blockSize);
    ~LiveInput() override;

private:
    struct Reader;

    void timerCallback() override;
    void command (const juce::String& line);

    juce::AudioPluginInstance& plugin;
    const double sampleRate;
    const int blockSize;
    juce::AudioBuffer<float> block;
    juce::MidiBuffer midi;
    juce::StringArray announcements;
    double startMs = 0.0;
    juce::int64 samplesDone = 0;
    std::unique_ptr<Reader> reader;
};
