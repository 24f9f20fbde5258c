#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>
#include <memory>

/** Keeps a plug-in playing in real time while its editor is open, on an audio thread of its own
    ("LiveAudio", as a host's audio thread), silence or with noise a steady noise at -12 dBFS
    peak, and feeds it what arrives on standard input, one command a line:
        cc C V      MIDI controller C set to V (channel 1) in the next block
        state FILE  writes the plug-in's state to FILE as the host would store it now
        quit        closes the editor
    and hands other lines to the host's other commands (setOtherCommands).
    so a script can drive the editor and the plug-in's MIDI input together (MIDI learn). Each
    command is answered on standard output once its block has been processed ("cc done C V"),
    a state once it is written ("state written FILE").
    Made and deleted on the message thread. */
class LiveInput : private juce::Thread
{
public:
    /** writeState writes the plug-in's state to a file and says whether it could. */
    LiveInput (juce::AudioPluginInstance& plugin, double sampleRate, int blockSize, bool noise,
               std::function<bool (const juce::File&)> writeState);
    ~LiveInput() override;

    /** Lines that are none of the commands above go here first (another part of the host's,
        such as InstanceSet::command); it answers false when they are not its own either. */
    void setOtherCommands (std::function<bool (const juce::String&)> handler) { otherCommands = std::move (handler); }

private:
    struct Reader;

    void run() override;
    void command (const juce::String& line);

    juce::AudioPluginInstance& plugin;
    const double sampleRate;
    const int blockSize;
    const bool noise;
    std::function<bool (const juce::File&)> writeState;
    std::function<bool (const juce::String&)> otherCommands;
    juce::AudioBuffer<float> block;
    juce::MidiBuffer midi;
    juce::CriticalSection pendingLock; // commands handed from the message thread to the audio thread
    juce::MidiBuffer pendingMidi;
    juce::StringArray pendingAnnouncements;
    std::unique_ptr<Reader> reader;
};
