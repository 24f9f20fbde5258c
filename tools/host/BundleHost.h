#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <functional>
#include <vector>

// Loads one VST3 bundle through JUCE's VST3 hosting and drives it offline: parameters, state,
// MIDI controllers and rendering. Message thread only.
class BundleHost
{
public:
    struct ControllerEvent
    {
        int controller = 0;
        int value = 0;
        int64_t samplePosition = 0;
    };

    // Returns an empty string on success, otherwise what went wrong.
    juce::String load (const juce::File& bundle);

    juce::AudioPluginInstance* plugin() const { return instance.get(); }

    // What the plug-in wrote to the standard error while it was made (it is also passed on there):
    // the problems it reports, such as a refused factory package.
    const juce::StringArray& startUpMessages() const { return pluginMessages; }

    // Any of the plug-in's host parameters, automatable or not; null when none has this name.
    juce::AudioProcessorParameter* findParameter (const juce::String& name) const;

    // The parameters a host may automate: the plug-in's own and its bypass, without the
    // parameters a VST3 plug-in adds to receive MIDI controllers.
    juce::Array<juce::AudioProcessorParameter*> automatableParameters() const;

    // "Name=text" goes through the parameter's own text conversion; "Name=#0.25" sets the
    // normalised value directly. The text is a number or, for a stepped parameter, one of the
    // texts it shows; anything else is refused with an example, and nothing changes.
    // A number past the parameter's range sets the end it passed, and notice (when given) says so.
    juce::String applySetting (const juce::String& assignment, juce::String* notice = nullptr);

    bool readStateFile (const juce::File& file, juce::String& error);
    // A device, pipe or open descriptor ("/dev/null", "/dev/stdout") gets the state written into
    // it; an ordinary file is replaced safely.
    bool writeStateFile (const juce::File& file) const;

    // Rewrites the plug-in's state so that its editor asks for this skin when it first opens (the
    // "Skin" child of the state's "Editor" element). False when the state holds no such element.
    bool requestSkin (const juce::String& theme, const juce::String& sizeName);

    // Applies a preset document (root "Preset") as the plug-in's main preset, handing it over as a
    // state that holds nothing else. A preset without a name takes its file's name.
    bool applyPresetFile (const juce::File& file, juce::String& error);

    // Processes `input` (any channel count; missing channels are silent) in blocks of
    // `blockSize` at `sampleRate` and returns the plug-in's output. The controllers go to the
    // plug-in as MIDI with the block that holds their sample position; JUCE's VST3 hosting turns
    // them into changes of the plug-in's controller parameters, which act from the block's start,
    // the last value of a controller in a block winning. With ringOut the output runs on after
    // the input for as long as the plug-in reports its tail at this rate. With compensateLatency
    // the output is moved earlier by the latency the plug-in reports, as a host does, so it lines
    // up with the input; its length stays the same.
    juce::AudioBuffer<float> render (const juce::AudioBuffer<float>& input, double sampleRate, int blockSize,
                                     const std::vector<ControllerEvent>& controllers, bool ringOut = false,
                                     bool compensateLatency = true);

    // Exports the input `exports` times from one instance, as a DAW exports a session again and
    // again: the plug-in is prepared once in real time; before each export `restoreSession` puts
    // the session back as saved, and then, on a thread of its own, the input plays in real time
    // from its start (its output dropped) and the export processes it from the start again with
    // every call marked offline. While the
    // session plays, this thread makes `changeWhilePlaying` (a user's change, a preset load
    // say), and the export starts once it is made; meanwhile and during the export this thread
    // serves the host's messages. Both return an error text, or an empty one; either may be
    // null. Returns the exports, lined up as render does; empty when a change failed (`error`).
    std::vector<juce::AudioBuffer<float>> renderExports (const juce::AudioBuffer<float>& input, double sampleRate,
                                                         int blockSize, const std::vector<ControllerEvent>& controllers,
                                                         bool ringOut, bool compensateLatency, int exports,
                                                         const std::function<juce::String()>& restoreSession,
                                                         const std::function<juce::String()>& changeWhilePlaying,
                                                         juce::String& error);

    // The tail the plug-in reported at the last render's rate, in seconds.
    double lastTailSeconds() const { return tailSeconds; }
    // The latency the plug-in reported for the last render, and the part of it that render
    // compensated (0 when it did not), in samples.
    int lastReportedLatency() const { return reportedLatency; }
    int lastCompensatedLatency() const { return latency; }

private:
    static void deliverPendingMessages();
    // Prepares the plug-in for this rate and block size, marked offline or in real time, and
    // delivers what it tells the host meanwhile (its latency).
    void prepare (double sampleRate, int blockSize, bool offline);
    // Reads the tail and latency the prepared plug-in reports and returns the samples to process.
    int measureRender (const juce::AudioBuffer<float>& input, double sampleRate, bool ringOut, bool compensateLatency);
    // Processes `processed` samples of the input (silence past its end) in blocks, with the
    // controllers, and keeps `length` output samples after the compensated latency.
    juce::AudioBuffer<float> processBlocks (const juce::AudioBuffer<float>& input, int length, int processed,
                                            int blockSize, const std::vector<ControllerEvent>& controllers);
    int askLatency() const;
    static juce::StringArray stepTexts (juce::AudioProcessorParameter& parameter);
    static juce::String exampleSetting (juce::AudioProcessorParameter& parameter, const juce::String& name);

    // The host's transport as the plug-in reads it: it plays each pass through the input from the
    // input's start, so an export starts where the transport is located to the start.
    class Transport : public juce::AudioPlayHead
    {
    public:
        juce::Optional<PositionInfo> getPosition() const override;
        std::atomic<juce::int64> position { 0 };
    };

    juce::AudioPluginFormatManager formats;
    Transport transport;
    std::unique_ptr<juce::AudioPluginInstance> instance;
    juce::StringArray pluginMessages;
    double tailSeconds = 0.0;
    int latency = 0, reportedLatency = 0;
};
