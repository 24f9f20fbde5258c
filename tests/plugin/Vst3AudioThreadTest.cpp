// What the thread that calls process() does inside the built bundle, driven through the bare VST3
// interfaces and counted at the C library: heap calls, pthread_mutex_lock (a lock that waits),
// write() (a toolkit message post is one write() under a lock), while the host automates, writes
// between a parameter's steps, sends SysEx, toggles bypass and loads a state on its own thread.
#include "tests/support/AllocationCounter.h"
#include "tests/support/RawVst3Instance.h"

#include <gtest/gtest.h>
#include <pluginterfaces/base/ibstream.h>
#include <pluginterfaces/vst/ivstevents.h>
#include <pluginterfaces/vst/ivstparameterchanges.h>

#include <array>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstring>
#include <thread>
#include <vector>

using namespace Steinberg;

namespace
{
constexpr int blockSize = 256;
constexpr int countedBlocks = 200;

// What the toolkit's own VST3 layer (JUCE 7.0.5) does on the calling thread, left out of the
// count by name; nothing of the plug-in's own is:
// - every call copies its map of each input bus, a std::vector inside (`const auto mapping =
//   map[busIndex]`, juce_VST3Common.h ~693): one allocation and its free;
constexpr std::size_t toolkitHeapCallsPerCall = 2;
// - every SysEx event becomes a message through MidiMessage::createSysExMessage (toMidiMessage,
//   juce_VST3Common.h ~1537): a scratch block and the message's own copy, each allocated and freed;
constexpr std::size_t toolkitHeapCallsPerSysEx = 4;
// - every call holds the processor's callback lock around the processing (processAudio);
constexpr std::size_t toolkitLocksPerCall = 1;
// - every value the host writes is set through setValueNotifyingHost, which tells the host
//   parameter's listeners under that parameter's listener lock.
constexpr std::size_t toolkitLocksPerWrittenValue = 1;

/** One parameter's changes for a block, in fixed storage: the host's side allocates nothing on the
    counted thread either. */
class ValueQueue : public Vst::IParamValueQueue
{
public:
    void set (Vst::ParamID idToUse, Vst::ParamValue valueToUse)
    {
        id = idToUse;
        value = valueToUse;
    }

    Vst::ParamID PLUGIN_API getParameterId() override { return id; }
    int32 PLUGIN_API getPointCount() override { return 1; }
    tresult PLUGIN_API getPoint (int32 index, int32& sampleOffset, Vst::ParamValue& pointValue) override
    {
        if (index != 0)
            return kResultFalse;
        sampleOffset = 0;
        pointValue = value;
        return kResultTrue;
    }
    tresult PLUGIN_API addPoint (int32, Vst::ParamValue, int32&) override { return kResultFalse; }
    tresult PLUGIN_API queryInterface (const TUID, void** object) override
    {
        *object = nullptr;
        return kNoInterface;
    }
    uint32 PLUGIN_API addRef() override { return 1; }
    uint32 PLUGIN_API release() override { return 1; }

private:
    Vst::ParamID id = 0;
    Vst::ParamValue value = 0.0;
};

class BlockChanges : public Vst::IParameterChanges
{
public:
    void clear() { count = 0; }
    void add (Vst::ParamID id, Vst::ParamValue value) { queues[(size_t) count++].set (id, value); }
    int size() const { return count; }

    int32 PLUGIN_API getParameterCount() override { return count; }
    Vst::IParamValueQueue* PLUGIN_API getParameterData (int32 index) override
    {
        return index >= 0 && index < count ? &queues[(size_t) index] : nullptr;
    }
    Vst::IParamValueQueue* PLUGIN_API addParameterData (const Vst::ParamID&, int32&) override { return nullptr; }
    tresult PLUGIN_API queryInterface (const TUID, void** object) override
    {
        *object = nullptr;
        return kNoInterface;
    }
    uint32 PLUGIN_API addRef() override { return 1; }
    uint32 PLUGIN_API release() override { return 1; }

private:
    std::array<ValueQueue, 8> queues;
    int count = 0;
};

class BlockEvents : public Vst::IEventList
{
public:
    void clear() { count = 0; }
    void add (const Vst::Event& event) { events[(size_t) count++] = event; }

    int32 PLUGIN_API getEventCount() override { return count; }
    tresult PLUGIN_API getEvent (int32 index, Vst::Event& out) override
    {
        if (index < 0 || index >= count)
            return kResultFalse;
        out = events[(size_t) index];
        return kResultOk;
    }
    tresult PLUGIN_API addEvent (Vst::Event&) override { return kResultFalse; }
    tresult PLUGIN_API queryInterface (const TUID, void** object) override
    {
        *object = nullptr;
        return kNoInterface;
    }
    uint32 PLUGIN_API addRef() override { return 1; }
    uint32 PLUGIN_API release() override { return 1; }

private:
    std::array<Vst::Event, 8> events {};
    int count = 0;
};

/** A state chunk held in memory, read and written as the host's stream. */
class MemoryStream : public IBStream
{
public:
    tresult PLUGIN_API read (void* buffer, int32 numBytes, int32* numBytesRead) override
    {
        const auto available = (int32) juce::jmin ((size_t) juce::jmax (0, numBytes), bytes.size() - position);
        std::memcpy (buffer, bytes.data() + position, (size_t) available);
        position += (size_t) available;
        if (numBytesRead != nullptr)
            *numBytesRead = available;
        return kResultOk;
    }
    tresult PLUGIN_API write (void* buffer, int32 numBytes, int32* numBytesWritten) override
    {
        const auto* data = static_cast<const char*> (buffer);
        bytes.insert (bytes.begin() + (std::ptrdiff_t) position, data, data + numBytes);
        position += (size_t) numBytes;
        if (numBytesWritten != nullptr)
            *numBytesWritten = numBytes;
        return kResultOk;
    }
    tresult PLUGIN_API seek (int64 to, int32 mode, int64* result) override
    {
        const auto base = mode == IBStream::kIBSeekSet ? 0 : (mode == IBStream::kIBSeekCur ? (int64) position : (int64) bytes.size());
        position = (size_t) juce::jlimit ((int64) 0, (int64) bytes.size(), base + to);
        if (result != nullptr)
            *result = (int64) position;
        return kResultOk;
    }
    tresult PLUGIN_API tell (int64* result) override
    {
        if (result != nullptr)
            *result = (int64) position;
        return kResultOk;
    }
    tresult PLUGIN_API queryInterface (const TUID wanted, void** object) override
    {
        if (FUnknownPrivate::iidEqual (wanted, IBStream::iid) || FUnknownPrivate::iidEqual (wanted, FUnknown::iid))
        {
            *object = this;
            return kResultOk;
        }
        *object = nullptr;
        return kNoInterface;
    }
    uint32 PLUGIN_API addRef() override { return 1; }
    uint32 PLUGIN_API release() override { return 1; }

    void rewind() { position = 0; }

private:
    std::vector<char> bytes;
    size_t position = 0;
};

/** What one kind of host input does in each block. */
struct Inputs
{
    const char* name;
    bool automateFx = false;
    bool writeTiltBetweenSteps = false;
    bool sendSysEx = false;
    bool toggleBypass = false;
    bool loadStateMeanwhile = false;
};

/** The counts of one process call. */
struct Counts
{
    std::size_t heapCalls = 0, locks = 0, writes = 0;
};

class Vst3AudioThreadTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (! ScopedAllocationCounter::countsTheCLibrary())
            GTEST_SKIP() << "a sanitizer build counts with its own allocator";
        ASSERT_NE (module.factory, nullptr);
        instance = std::make_unique<RawInstance> (*module.factory, "Counting Host");
        ASSERT_TRUE (instance->isReady());
        auto& controller = instance->getController();
        controller.setComponentHandler (&host);
        fx = idOfParameterTitled (controller, "FX");
        tiltActive = idOfParameterTitled (controller, "Tilt EQ Active");
        bypass = idOfParameterTitled (controller, "Bypass");
        instance->start (44100.0, blockSize);
        instance->getComponent().getState (&state);

        for (int channel = 0; channel < 2; ++channel)
        {
            input[(size_t) channel].assign (blockSize, 0.0f);
            output[(size_t) channel].assign (blockSize, 0.0f);
            for (int i = 0; i < blockSize; ++i)
                input[(size_t) channel][(size_t) i] = 0.25f * (float) std::sin (0.05 * i + channel);
        }
        // The body between 0xf0 and 0xf7, which VST3 passes without them: 24 bytes in all.
        sysEx = { 0x7d };
        while (sysEx.size() < 22)
            sysEx.push_back ((juce::uint8) sysEx.size());
    }

    void TearDown() override
    {
        if (instance != nullptr)
            instance->getController().setComponentHandler (nullptr);
        instance.reset();
    }

    /** One block with this block's share of the inputs; returns the counts of the call alone, and
        how many values the host wrote and SysEx messages it sent. */
    Counts processBlock (const Inputs& inputs, int block, std::size_t& writtenValues, std::size_t& sysExSent)
    {
        changes.clear();
        events.clear();
        if (inputs.automateFx)
            changes.add (fx, 0.2 + 0.6 * ((block * 37) % 100) / 100.0);
        if (inputs.writeTiltBetweenSteps)
            changes.add (tiltActive, (block % 2) == 0 ? 0.6071 : 0.3);
        if (inputs.toggleBypass && block % 8 == 0)
            changes.add (bypass, (block / 8) % 2 == 0 ? 1.0 : 0.0);
        if (inputs.sendSysEx)
        {
            Vst::Event event {};
            event.type = Vst::Event::kDataEvent;
            event.sampleOffset = 17;
            event.data.type = Vst::DataEvent::kMidiSysEx;
            event.data.size = (uint32) sysEx.size();
            event.data.bytes = sysEx.data();
            events.add (event);
        }
        writtenValues = (std::size_t) changes.size();
        sysExSent = inputs.sendSysEx ? 1 : 0;

        float* ins[] = { input[0].data(), input[1].data() };
        float* outs[] = { output[0].data(), output[1].data() };
        Vst::AudioBusBuffers in {}, out {};
        in.numChannels = 2;
        in.channelBuffers32 = ins;
        out.numChannels = 2;
        out.channelBuffers32 = outs;
        Vst::ProcessData data {};
        data.processMode = Vst::kRealtime;
        data.symbolicSampleSize = Vst::kSample32;
        data.numSamples = blockSize;
        data.numInputs = 1;
        data.numOutputs = 1;
        data.inputs = &in;
        data.outputs = &out;
        data.inputParameterChanges = &changes;
        data.inputEvents = &events;

        Counts counts;
        {
            const ScopedAllocationCounter counter;
            instance->getProcessor().process (data);
            counts = { counter.getHeapCalls(), counter.getLocks(), counter.getWrites() };
        }
        return counts;
    }

    BundleModule module;
    std::unique_ptr<RawInstance> instance;
    EditLog host;
    Vst::ParamID fx = 0, tiltActive = 0, bypass = 0;
    MemoryStream state;
    BlockChanges changes;
    BlockEvents events;
    std::array<std::vector<float>, 2> input, output;
    std::vector<juce::uint8> sysEx;
};
} // namespace

TEST_F (Vst3AudioThreadTest, TheThreadCallingProcessNeverAllocatesLocksOrPosts)
{
    const Inputs all { "all at once", true, true, true, true, true };
    const Inputs table[] = {
        { "nothing" },
        { "FX automated every block", true },
        { "Tilt EQ Active written between its steps", false, true },
        { "a 24-byte SysEx every block", false, false, true },
        { "Bypass toggled", false, false, false, true },
        { "a state loaded on the host's thread meanwhile", false, false, false, false, true },
        all,
    };

    // The warm-up: every buffer at its working size, the thread known as an audio thread.
    std::size_t written = 0, sysExSent = 0;
    for (int block = 0; block < 50; ++block)
        processBlock (all, block, written, sysExSent);

    for (const auto& inputs : table)
    {
        std::atomic<bool> loading { inputs.loadStateMeanwhile };
        std::thread loader ([&]
        {
            while (loading.load())
            {
                state.rewind();
                instance->getComponent().setState (&state);
            }
        });

        Counts worst, total;
        int faultyBlocks = 0;
        for (int block = 0; block < countedBlocks; ++block)
        {
            const auto counts = processBlock (inputs, block, written, sysExSent);
            const bool faulty = counts.heapCalls != toolkitHeapCallsPerCall + sysExSent * toolkitHeapCallsPerSysEx
                                || counts.writes != 0
                                || counts.locks > toolkitLocksPerCall + written * toolkitLocksPerWrittenValue;
            faultyBlocks += faulty ? 1 : 0;
            total.heapCalls += counts.heapCalls;
            total.locks += counts.locks;
            total.writes += counts.writes;
            if (faulty && worst.heapCalls + worst.locks + worst.writes < counts.heapCalls + counts.locks + counts.writes)
                worst = counts;
            // The message thread gets its turn between blocks, as in a host.
            std::this_thread::yield();
        }
        loading.store (false);
        loader.join();

        EXPECT_EQ (faultyBlocks, 0) << inputs.name << ": over " << countedBlocks << " blocks " << total.heapCalls
                                    << " heap calls, " << total.locks << " locks, " << total.writes
                                    << " writes; worst block " << worst.heapCalls << " / " << worst.locks << " / "
                                    << worst.writes;
    }
}

TEST_F (Vst3AudioThreadTest, AStepWrittenOnTheAudioThreadReachesTheHostFromOutsideProcess)
{
    // This host connected the controller on the thread it processes on: the step the parameter
    // took must reach it, but never from inside its own process call.
    std::size_t written = 0, sysExSent = 0;
    for (int block = 0; block < 4; ++block)
        processBlock ({ "warm-up" }, block, written, sysExSent);
    const Inputs tilt { "tilt", false, true };
    processBlock (tilt, 0, written, sysExSent); // 0.6071: the step is 1

    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds (20);
    std::vector<EditLog::Edit> edits;
    while (edits.empty() && std::chrono::steady_clock::now() < deadline)
    {
        for (const auto& edit : host.taken())
            if (edit.id == tiltActive)
                edits.push_back (edit);
        std::this_thread::sleep_for (std::chrono::milliseconds (2));
    }
    ASSERT_FALSE (edits.empty()) << "the host never heard the step of a value it wrote on its audio thread";
    EXPECT_EQ (edits.back().value, 1.0);
    EXPECT_NE (edits.back().thread, std::this_thread::get_id()) << "told inside the host's process call";
    EXPECT_EQ (instance->getController().getParamNormalized (tiltActive), 1.0);
}

TEST_F (Vst3AudioThreadTest, TheFirstBlockAfterAPrepareOnANewThreadTakesNoLockOfThePlugInsOwn)
{
    // A host may prepare again and go on processing on a thread it has just made. That block
    // finds out whether its thread is the message thread without a lock; the heap calls of a new
    // thread's first touch of the module's thread-local storage are the system loader's and not
    // counted against it.
    std::size_t written = 0, sysExSent = 0;
    for (int block = 0; block < 4; ++block)
        processBlock ({ "warm-up" }, block, written, sysExSent);

    for (const double rate : { 44100.0, 48000.0, 96000.0 })
    {
        instance->stop();
        instance->start (rate, blockSize);
        Counts first;
        std::thread audio ([&] { first = processBlock ({ "first block" }, 0, written, sysExSent); });
        audio.join();
        EXPECT_LE (first.locks, toolkitLocksPerCall) << "at " << rate << " Hz; heap calls " << first.heapCalls;
        EXPECT_EQ (first.writes, 0u) << "at " << rate << " Hz";
    }
}
