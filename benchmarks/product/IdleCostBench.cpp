// What instances cost while nothing happens: CPU (user + system, in percent of one core) and
// wakeups (context switches a second, voluntary and not) of this whole process, over a window of
// seconds (KORVALIN_IDLE_SECONDS, default 30), while the message thread runs its loop as a host's
// does. Run through scripts/bench-idle.sh, which gives it an X display for the editor:
// - idleInstances: 16 instances, no editor, no process call;
// - idleEditorAtRest/0: one instance with its editor open and untouched;
// - idleEditorAtRest/1: the same with the instance's message-thread drain stopped, so the
//   difference is what the drain costs an editor at rest.
#include "benchmarks/product/BenchFolders.h"
#include "core/parameters/ParameterManager.h"
#include "core/state/BasePlugin.h"
#include "plugin/PluginAudioProcessor.h"
#include "tests/support/MessagePump.h"

#include <benchmark/benchmark.h>

namespace juce
{
// The Linux message queue's own dispatcher: the loops that wrap it are not compiled in this build.
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
} // namespace juce

#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <chrono>
#include <thread>
#include <string>
#include <unistd.h>
#include <vector>

namespace
{
struct ProcessTimes
{
    double cpuSeconds = 0.0;
    double switches = 0.0;
};

/** The sum over this process's threads now. A thread that ends while it is read is left out. */
ProcessTimes readProcessTimes()
{
    ProcessTimes times;
    const auto ticksPerSecond = (double) ::sysconf (_SC_CLK_TCK);
    for (const auto& task : juce::File ("/proc/self/task").findChildFiles (juce::File::findDirectories, false))
    {
        std::ifstream stat (task.getChildFile ("stat").getFullPathName().toStdString());
        std::string line;
        if (! std::getline (stat, line))
            continue;
        // The fields after the command's closing parenthesis; utime and stime are the 12th and 13th.
        std::istringstream fields (line.substr (line.rfind (')') + 2));
        std::string field;
        double user = 0.0, system = 0.0;
        for (int i = 1; i <= 13 && fields >> field; ++i)
        {
            if (i == 12)
                user = std::stod (field);
            if (i == 13)
                system = std::stod (field);
        }
        times.cpuSeconds += (user + system) / ticksPerSecond;

        std::ifstream status (task.getChildFile ("status").getFullPathName().toStdString());
        while (std::getline (status, line))
            if (line.rfind ("voluntary_ctxt_switches:", 0) == 0 || line.rfind ("nonvoluntary_ctxt_switches:", 0) == 0)
                times.switches += std::stod (line.substr (line.find (':') + 1));
    }
    return times;
}

double idleSeconds()
{
    const auto* text = std::getenv ("KORVALIN_IDLE_SECONDS");
    const auto seconds = text != nullptr ? std::atof (text) : 30.0;
    return seconds > 0.0 ? seconds : 30.0;
}

/** Runs the message loop as a host's does, waiting for each message without polling, until the
    given time has passed (a thread of its own sleeps that long and posts the end). */
void runMessageLoopFor (double seconds)
{
    bool over = false;
    std::thread clock ([&over, seconds]
    {
        std::this_thread::sleep_for (std::chrono::duration<double> (seconds));
        juce::MessageManager::callAsync ([&over] { over = true; });
    });
    while (! over)
        juce::dispatchNextMessageOnSystemQueue (false);
    clock.join();
}

/** Runs the message loop for the window and reports the process's CPU and wakeups over it. */
void measureAtRest (benchmark::State& state)
{
    // Whatever the making of the instances left to do is done before the window opens.
    runMessageLoopFor (3.0);
    const auto seconds = idleSeconds();
    const auto before = readProcessTimes();
    runMessageLoopFor (seconds);
    const auto after = readProcessTimes();
    state.counters["cpu_percent"] = 100.0 * (after.cpuSeconds - before.cpuSeconds) / seconds;
    state.counters["wakeups_per_s"] = (after.switches - before.switches) / seconds;
}

struct IdleInstances
{
    explicit IdleInstances (int count)
    {
        useBuildContentFolders (userData);
        for (int i = 0; i < count; ++i)
            processors.push_back (std::make_unique<PluginAudioProcessor>());
    }

    ~IdleInstances()
    {
        editor.reset();
        processors.clear();
        userData.deleteRecursively();
    }

    juce::File userData { juce::File::createTempFile ("korvalin-idle-bench") };
    std::vector<std::unique_ptr<PluginAudioProcessor>> processors;
    std::unique_ptr<juce::AudioProcessorEditor> editor;
};

void idleInstances (benchmark::State& state)
{
    for (auto _ : state)
    {
        IdleInstances instances (16);
        measureAtRest (state);
    }
}
BENCHMARK (idleInstances)->Iterations (1)->Unit (benchmark::kSecond)->UseRealTime();

/** The argument: 1 stops the instance's drain before the window opens. */
void idleEditorAtRest (benchmark::State& state)
{
    for (auto _ : state)
    {
        IdleInstances instances (1);
        auto& processor = *instances.processors.front();
        pumpPendingMessages();
        instances.editor.reset (processor.createEditorIfNeeded());
        if (instances.editor == nullptr)
        {
            state.SkipWithError ("no editor");
            return;
        }
        instances.editor->setVisible (true);
        instances.editor->addToDesktop (0);
        if (state.range (0) == 1)
            processor.getPlugin().getParameterManager().getMessageThreadDrain().stop();
        measureAtRest (state);
        instances.editor->removeFromDesktop();
    }
}
BENCHMARK (idleEditorAtRest)->Arg (0)->Arg (1)->Iterations (1)->Unit (benchmark::kSecond)->UseRealTime();
} // namespace
