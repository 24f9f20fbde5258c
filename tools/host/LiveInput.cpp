#include "LiveInput.h"

#include <iostream>
#include <mutex>
#include <string>

struct LiveInput::Reader : juce::Thread
{
    explicit Reader (LiveInput& input) : juce::Thread ("stdin"), owner (input) {}

    void run() override
    {
        std::string line;
        while (! threadShouldExit() && std::getline (std::cin, line))
        {
            juce::WeakReference<Reader> self (this);
            const juce::String text (line);
            // A line that arrives once the input is closed is dropped: the toolkit may be shutting
            // down by then, and a message posted into it would race its teardown.
            const std::lock_guard<std::mutex> lock (gateLock);
            if (! open)
                break;
            juce::MessageManager::callAsync ([self, text]
            {
                if (auto* reader = self.get())
                    reader->owner.command (text);
            });
        }
    }

    /** Message thread, before the input goes: no line is handed on after this returns. */
    void close()
    {
        const std::lock_guard<std::mutex> lock (gateLock);
        open = false;
    }

    LiveInput& owner;
    std::mutex gateLock;
    bool open = true;
    JUCE_DECLARE_WEAK_REFERENCEABLE (Reader)
};

LiveInput::LiveInput (juce::AudioPluginInstance& instance, double rate, int size, bool withNoise,
                      std::function<bool (const juce::File&)> stateWriter)
    : juce::Thread ("LiveAudio"), plugin (instance), sampleRate (rate), blockSize (size), noise (withNoise),
      writeState (std::move (stateWriter))
{
    const int channels = juce::jmax (plugin.getTotalNumInputChannels(), plugin.getTotalNumOutputChannels(), 1);
    plugin.setNonRealtime (false);
    plugin.setPlayConfigDetails (plugin.getTotalNumInputChannels(), plugin.getTotalNumOutputChannels(), sampleRate, blockSize);
    plugin.prepareToPlay (sampleRate, blockSize);
    block.setSize (channels, blockSize);
    startThread (juce::Thread::Priority::highest);
    reader = std::make_unique<Reader> (*this);
    reader->startThread();
}

LiveInput::~LiveInput()
{
    stopThread (1000);
    // The reader may sit in a read that never returns; it is left to end with the process, and
    // hands on nothing more.
    reader->close();
    reader->signalThreadShouldExit();
    if (! reader->waitForThreadToExit (100))
        reader.release();
    plugin.releaseResources();
}

void LiveInput::command (const juce::String& line)
{
    const auto words = juce::StringArray::fromTokens (line.trim(), " ", "");
    if (words[0] == "cc" && words.size() == 3)
    {
        const auto controller = juce::jlimit (0, 127, words[1].getIntValue());
        const auto value = juce::jlimit (0, 127, words[2].getIntValue());
        const juce::ScopedLock lock (pendingLock);
        pendingMidi.addEvent (juce::MidiMessage::controllerEvent (1, controller, value), 0);
        pendingAnnouncements.add ("cc done " + juce::String (controller) + " " + juce::String (value));
    }
    else if (words[0] == "state" && words.size() >= 2)
    {
        // On the message thread, between the editor's own messages: what a host saving its
        // project would store at this moment.
        const auto path = line.trim().fromFirstOccurrenceOf (" ", false, false).trim();
        const auto written = writeState != nullptr && writeState (juce::File::getCurrentWorkingDirectory().getChildFile (path));
        std::cout << (written ? "state written " : "state not written ") << path << std::endl;
    }
    else if (words[0] == "quit")
    {
        juce::MessageManager::getInstance()->stopDispatchLoop();
    }
    else if (words.size() > 0 && (otherCommands == nullptr || ! otherCommands (line)))
    {
        std::cout << "unknown command: " << line << std::endl;
    }
}

void LiveInput::run()
{
    // Blocks go out as the wall clock asks for them, so the plug-in plays in real time.
    const auto startMs = juce::Time::getMillisecondCounterHiRes();
    juce::int64 samplesDone = 0;
    juce::Random random (1);
    juce::StringArray announcements;

    while (! threadShouldExit())
    {
        const auto due = (juce::int64) ((juce::Time::getMillisecondCounterHiRes() - startMs) * 0.001 * sampleRate);
        {
            const juce::ScopedLock lock (pendingLock);
            midi.addEvents (pendingMidi, 0, -1, 0);
            pendingMidi.clear();
            announcements.addArray (pendingAnnouncements);
            pendingAnnouncements.clear();
        }

        while (samplesDone + blockSize <= due || ! midi.isEmpty())
        {
            block.clear();
            if (noise)
                for (int ch = 0; ch < block.getNumChannels(); ++ch)
                    for (int i = 0; i < blockSize; ++i)
                        block.setSample (ch, i, (random.nextFloat() * 2.0f - 1.0f) * 0.25f);
            plugin.processBlock (block, midi);
            midi.clear();
            samplesDone += blockSize;
            for (const auto& text : announcements)
                std::cout << text << std::endl;
            announcements.clear();
        }
        wait (juce::jmax (1, (int) (500.0 * blockSize / sampleRate)));
    }
}
