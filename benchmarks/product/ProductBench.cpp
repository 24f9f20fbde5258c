// The product as a host runs it: a fresh instance with its built-in default state and the factory
// reverb models, rendering noise at FX 100 %, asleep on silence, rebuilding its room, a block marked
// offline after real-time ones, and the memory one instance holds. Run: build/korvalin_product_bench
// (one core: taskset -c N; the rebuild-wait case needs a second core for its audio thread:
// taskset -c N,M).
#include "benchmarks/product/BenchFolders.h"
#include "core/parameters/Parameter.h"
#include "core/parameters/ParameterManager.h"
#include "core/state/BasePlugin.h"
#include "effect/ShortHoldLock.h"
#include "effect/KorvalinCore.h"
#include "plugin/PluginAudioProcessor.h"

#include <benchmark/benchmark.h>
#include <juce_events/juce_events.h>
#include <juce_graphics/juce_graphics.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <malloc.h>
#include <random>
#include <thread>
#include <time.h>
#include <vector>

namespace
{
bool anInstanceWasCreated = false;

struct ProductInstance
{
    ProductInstance()
    {
        useBuildContentFolders (userData);
        processor = std::make_unique<PluginAudioProcessor>();
        anInstanceWasCreated = true;
    }

    ~ProductInstance()
    {
        processor.reset();
        userData.deleteRecursively();
    }

    Parameter& parameter (int index) { return *processor->getPlugin().getParameterManager().getParameter (index); }

    juce::File userData { juce::File::createTempFile ("korvalin-bench") };
    std::unique_ptr<PluginAudioProcessor> processor;
};

juce::AudioBuffer<float> makeInput (int length, bool loud)
{
    juce::AudioBuffer<float> input (2, length);
    input.clear();
    if (loud)
    {
        std::mt19937 random (7);
        std::uniform_real_distribution<float> noise (-0.5f, 0.5f);
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < length; ++i)
                input.setSample (ch, i, noise (random));
    }
    return input;
}

/** Renders one second of noise (or silence) at FX 100 % in host blocks of blockSize, per
    iteration; the counter gives seconds of stereo audio rendered per CPU second ("realtime x"). */
void renderSeconds (benchmark::State& state, ProductInstance& product, double rate, int blockSize, bool loud)
{
    product.parameter (KorvalinCore::fx).setValue (100.0f, true);
    product.processor->prepareToPlay (rate, blockSize);

    const int length = (int) rate;
    const auto input = makeInput (length, loud);
    juce::AudioBuffer<float> buffer (2, length);
    juce::MidiBuffer midi;

    for (auto _ : state)
    {
        state.PauseTiming();
        buffer.makeCopyOf (input);
        state.ResumeTiming();

        for (int start = 0; start < length; start += blockSize)
        {
            juce::AudioBuffer<float> block (buffer.getArrayOfWritePointers(), 2, start, std::min (blockSize, length - start));
            product.processor->processBlock (block, midi);
        }
        benchmark::DoNotOptimize (buffer.getReadPointer (0));
    }
    state.counters["realtime x"] = benchmark::Counter ((double) state.iterations(), benchmark::Counter::kIsRate);
}

/** The first instance a process creates, as a host that has just loaded the bundle does; only
    meaningful as the first case of a run (it is registered first, and refuses to run after any
    other): what it builds once per process is paid here. */
void productCreateFirst (benchmark::State& state)
{
    if (anInstanceWasCreated)
    {
        state.SkipWithError ("an instance was created before; run this case on its own");
        return;
    }
    for (auto _ : state)
    {
        const auto start = juce::Time::getMillisecondCounterHiRes();
        ProductInstance product;
        state.counters["first instance ms"] = juce::Time::getMillisecondCounterHiRes() - start;
    }
}
BENCHMARK (productCreateFirst)->Iterations (1)->Unit (benchmark::kMillisecond)->UseRealTime();

/** In host blocks of 512, noise (arg 1 = 1) or silence. */
void productOneSecond (benchmark::State& state)
{
    ProductInstance product;
    renderSeconds (state, product, (double) state.range (0), 512, state.range (1) != 0);
}
BENCHMARK (productOneSecond)->ArgsProduct ({ { 44100, 48000 }, { 1, 0 } })->Unit (benchmark::kMillisecond);

/** Seconds of stereo noise rendered per CPU second in the block sizes hosts use while recording
    (32, 128) and mixing (512), at the common rates, with the default state (arg 2 = 0) or the
    cathedral model, the library's longest room (arg 2 = 1). */
void productHostBlocks (benchmark::State& state)
{
    ProductInstance product;
    if (state.range (2) != 0)
        product.processor->getPlugin().loadPresetByName ("Cathedral - S1 M2 L-R", 1);
    renderSeconds (state, product, (double) state.range (0), (int) state.range (1), true);
}
BENCHMARK (productHostBlocks)
    ->ArgNames ({ "rate", "block", "cathedral" })
    ->ArgsProduct ({ { 44100, 48000, 96000 }, { 32, 128, 512 }, { 0, 1 } })
    ->Unit (benchmark::kMillisecond);

/** Creating an instance as a host does: the plug-in with its built-in default state. */
void productCreate (benchmark::State& state)
{
    for (auto _ : state)
    {
        auto product = std::make_unique<ProductInstance>();
        state.PauseTiming();
        product.reset();
        state.ResumeTiming();
    }
}
BENCHMARK (productCreate)->Unit (benchmark::kMillisecond)->UseRealTime();

/** How long the audio thread waits for the core while the room rebuilds: an audio thread renders
    blocks of 32 at 96 kHz back to back while this thread changes the room width 200 times. Before
    each block the audio thread takes and drops the core lock as the plug-in's audio path does
    (ShortHoldLock) and records whether it found the lock taken and how long it waited.

    The wait is counted twice. In wall time it includes every pause the machine adds (the audio
    thread itself preempted), so on a loaded machine its maximum says more about the machine than
    about the plug-in. In the audio thread's own CPU time, a wait counts only while the thread ran
    and found the lock taken: the time the other thread held the lock, which machine load does
    not lengthen unless it preempts that holder. Waits only happen in the blocks that found the
    lock taken ("found taken"); the others cost nothing.

    The change (arg): 0 the room width, a rebuild each time; 1 the direct volume, which rebuilds
    nothing: the wait every parameter change costs, for comparison; 2 a reverb-model load (40
    instead of 200, alternating two factory models), which clears the room's memory and rebuilds;
    3 a preset load that keeps its reverb model (100, alternating two factory presets of one
    model): a preset's values applied one by one inside the load; 4 a preset load that changes the
    model (100), the preset's load with the model's nested in it. "change us" is the changing
    thread's mean time per change (a load's whole bracket, room included).

    Preemption is what makes long waits, so run it on a busy machine too: a few `yes >/dev/null`
    pinned to the same cores as the benchmark. */
void productRebuildWait (benchmark::State& state)
{
    ProductInstance product;
    product.parameter (KorvalinCore::fx).setValue (100.0f, true);
    constexpr int blockSize = 32;
    product.processor->prepareToPlay (96000.0, blockSize);
    const auto change = state.range (0);
    auto& changed = product.parameter (change == 0 ? KorvalinCore::roomWidth : KorvalinCore::directVolume);
    auto& coreLock = product.processor->getPlugin().getCoreLock();

    const auto threadMicroseconds = []
    {
        timespec now {};
        clock_gettime (CLOCK_THREAD_CPUTIME_ID, &now);
        return (double) now.tv_sec * 1.0e6 + (double) now.tv_nsec * 1.0e-3;
    };

    for (auto _ : state)
    {
        std::atomic<bool> stop { false };
        std::vector<double> wallWaits, cpuWaits;
        wallWaits.reserve (1 << 16);
        cpuWaits.reserve (1 << 16);
        long blocks = 0;

        std::thread audio ([&]
        {
            const auto input = makeInput (blockSize, true);
            juce::AudioBuffer<float> buffer (2, blockSize);
            juce::MidiBuffer midi;
            while (! stop.load())
            {
                buffer.makeCopyOf (input, true);
                const auto cpuStart = threadMicroseconds();
                const auto start = std::chrono::steady_clock::now();
                bool taken = false;
                {
                    const ShortHoldLock lock (coreLock);
                    taken = lock.foundTaken();
                }
                if (taken && wallWaits.size() < wallWaits.capacity())
                {
                    wallWaits.push_back (std::chrono::duration<double, std::micro> (std::chrono::steady_clock::now() - start).count());
                    cpuWaits.push_back (threadMicroseconds() - cpuStart);
                }
                product.processor->processBlock (buffer, midi);
                ++blocks;
            }
        });

        std::this_thread::sleep_for (std::chrono::milliseconds (20));
        const float values[2][2] = { { 7.0f, 7.5f }, { -1.0f, -2.0f } };
        const char* const content[][2] = { {}, {},
                                            { "Cathedral - S1 M2 L-R", "Chamber Hall - S1 M2 L-R" },
                                            { "Clean Stage", "Session Vocal" },
                                            { "Cathedral Pad", "Tight Vocal Booth" } };
        const int changes = change == 2 ? 40 : (change >= 3 ? 100 : 200);
        double changing = 0.0;
        for (int i = 0; i < changes; ++i)
        {
            const auto start = std::chrono::steady_clock::now();
            if (change >= 2)
                product.processor->getPlugin().loadPresetByName (content[change][i & 1], change == 2 ? 1 : 0);
            else
                changed.setValue (values[change][i & 1], true);
            changing += std::chrono::duration<double, std::micro> (std::chrono::steady_clock::now() - start).count();
            std::this_thread::sleep_for (std::chrono::microseconds (300));
        }
        stop = true;
        audio.join();
        if (change >= 2 && product.processor->getPlugin().getPresetSlotName (change == 2 ? 1 : 0) != content[change][(changes - 1) & 1])
            state.SkipWithError ("the factory content did not load (is build/content there?)");

        const auto share = [] (std::vector<double> waits, double part)
        {
            std::sort (waits.begin(), waits.end());
            return waits.empty() ? 0.0 : waits[std::min (waits.size() - 1, (size_t) ((double) waits.size() * part))];
        };
        const auto over50 = [] (const std::vector<double>& waits) { return (double) std::count_if (waits.begin(), waits.end(), [] (double w) { return w > 50.0; }); };
        state.counters["blocks"] = (double) blocks;
        state.counters["found taken"] = (double) wallWaits.size();
        state.counters["median wait us"] = share (wallWaits, 0.5);
        state.counters["longest wait us"] = share (wallWaits, 1.0);
        state.counters["longest wait cpu us"] = share (cpuWaits, 1.0);
        state.counters["over 50 us"] = over50 (wallWaits);
        state.counters["over 50 cpu us"] = over50 (cpuWaits);
        state.counters["change us"] = changing / changes;
    }
}
BENCHMARK (productRebuildWait)->ArgName ("change")->DenseRange (0, 4)->Iterations (1)->Unit (benchmark::kMillisecond)->UseRealTime();

/** One room rebuild, as a change of the room width from the message thread causes it. */
void productRoomRebuild (benchmark::State& state)
{
    ProductInstance product;
    product.processor->prepareToPlay (48000.0, 512);
    auto& width = product.parameter (KorvalinCore::roomWidth);
    const float widths[] = { 7.0f, 7.5f };
    int i = 0;
    for (auto _ : state)
        width.setValue (widths[i++ & 1], true);
}
BENCHMARK (productRoomRebuild)->Unit (benchmark::kMicrosecond);

/** The audio thread's CPU time per second of audio (48 kHz, blocks of 512, noise at FX 100 %) as
    a host runs it on a thread of its own: without automation (arg 0), and with the host writing
    FX and Late Volume before every block (arg 1), through the host parameters as the toolkit's
    VST3 layer does. "audio cpu ms per s" is the thread's own CPU time; the changes' share of it is
    what the automation costs the audio thread. */
void productAutomatedSecond (benchmark::State& state)
{
    ProductInstance product;
    product.parameter (KorvalinCore::fx).setValue (100.0f, true);
    constexpr int blockSize = 512;
    constexpr double rate = 48000.0;
    product.processor->prepareToPlay (rate, blockSize);
    const bool automated = state.range (0) != 0;
    auto& plugin = product.processor->getPlugin();
    auto* fx = product.processor->getParameters()[plugin.getHostSlotOfId (KorvalinCore::fx)];
    auto* late = product.processor->getParameters()[plugin.getHostSlotOfId (KorvalinCore::lateVolume)];
    const auto input = makeInput ((int) rate, true);

    const auto threadMilliseconds = []
    {
        timespec now {};
        clock_gettime (CLOCK_THREAD_CPUTIME_ID, &now);
        return (double) now.tv_sec * 1.0e3 + (double) now.tv_nsec * 1.0e-6;
    };

    double cpu = 0.0;
    int seconds = 0;
    for (auto _ : state)
    {
        std::thread audio ([&]
        {
            juce::AudioBuffer<float> buffer (2, (int) rate);
            buffer.makeCopyOf (input, true);
            juce::MidiBuffer midi;
            const auto start = threadMilliseconds();
            int block = 0;
            for (int position = 0; position + blockSize <= (int) rate; position += blockSize, ++block)
            {
                if (automated)
                {
                    fx->setValueNotifyingHost (0.5f + 0.4f * (float) ((block * 37) % 100) / 100.0f);
                    late->setValueNotifyingHost (0.3f + 0.2f * (float) ((block * 53) % 100) / 100.0f);
                }
                juce::AudioBuffer<float> view (buffer.getArrayOfWritePointers(), 2, position, blockSize);
                product.processor->processBlock (view, midi);
            }
            cpu += threadMilliseconds() - start;
        });
        audio.join();
        ++seconds;
    }
    state.counters["audio cpu ms per s"] = cpu / seconds;
}
BENCHMARK (productAutomatedSecond)->ArgName ("automated")->Arg (0)->Arg (1)->Unit (benchmark::kMillisecond)->UseRealTime();

/** Heap bytes one prepared instance holds, from glibc's allocator statistics. */
void productMemory (benchmark::State& state)
{
    const auto heapInUse = [] { const auto info = mallinfo2(); return (double) (info.uordblks + info.hblkhd); };
    for (auto _ : state)
    {
        const auto before = heapInUse();
        {
            ProductInstance product;
            product.processor->prepareToPlay (48000.0, 512);
            state.counters["MB per instance"] = (heapInUse() - before) / (1024.0 * 1024.0);
        }
    }
}
BENCHMARK (productMemory)->Iterations (1)->Unit (benchmark::kMillisecond);

/** A host's transport that plays on by the samples of each block. */
class PlayingTransport : public juce::AudioPlayHead
{
public:
    juce::Optional<PositionInfo> getPosition() const override
    {
        PositionInfo info;
        info.setTimeInSamples (position);
        info.setIsPlaying (true);
        return info;
    }

    juce::int64 position = 0;
};

/** The CPU of a block of 512 at 48 kHz that the host marks offline right after one in real time,
    noise at FX 100 %: per iteration the real-time block goes untimed, then the offline one is
    timed. Arg 0: the transport plays on (a host that flips the flag as it plays); arg 1: it
    locates back to the start there, as an export begins. */
void productOfflineBlockAfterRealTime (benchmark::State& state)
{
    ProductInstance product;
    PlayingTransport transport;
    product.processor->setPlayHead (&transport);
    product.parameter (KorvalinCore::fx).setValue (100.0f, true);
    constexpr int blockSize = 512;
    product.processor->setNonRealtime (false);
    product.processor->prepareToPlay (48000.0, blockSize);

    const auto input = makeInput (blockSize, true);
    juce::AudioBuffer<float> buffer (2, blockSize);
    juce::MidiBuffer midi;
    for (auto _ : state)
    {
        state.PauseTiming();
        product.processor->setNonRealtime (false);
        buffer.makeCopyOf (input);
        product.processor->processBlock (buffer, midi);
        transport.position = state.range (0) != 0 ? 0 : transport.position + blockSize;
        product.processor->setNonRealtime (true);
        buffer.makeCopyOf (input);
        state.ResumeTiming();

        product.processor->processBlock (buffer, midi);
        benchmark::DoNotOptimize (buffer.getReadPointer (0));

        state.PauseTiming();
        transport.position += blockSize;
        state.ResumeTiming();
    }
    product.processor->setPlayHead (nullptr);
}
BENCHMARK (productOfflineBlockAfterRealTime)->Arg (0)->Arg (1)->Unit (benchmark::kMicrosecond);
} // namespace

int main (int argc, char** argv)
{
    juce::ScopedJuceInitialiser_GUI juce;
    benchmark::Initialize (&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
