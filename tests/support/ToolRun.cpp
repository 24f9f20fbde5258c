#include "tests/support/ToolRun.h"

#include <cerrno>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

BoundedChild::~BoundedChild()
{
    if (pid > 0 && ! ended)
        endGroup (true);
    if (pipe >= 0)
        ::close (pipe);
}

bool BoundedChild::start (const juce::StringArray& command)
{
    std::vector<juce::String> kept;
    for (const auto& argument : command)
        if (argument.isNotEmpty())
            kept.push_back (argument);
    if (kept.empty())
        return false;
    std::vector<char*> argv;
    for (auto& argument : kept)
        argv.push_back (const_cast<char*> (argument.toRawUTF8()));
    argv.push_back (nullptr);

    int ends[2];
    if (::pipe2 (ends, O_CLOEXEC) != 0)
        return false;

    // Spawned, not forked: the child of a forked threaded test program could stop in an allocator
    // lock another thread held at the fork before it ever reached the program.
    posix_spawn_file_actions_t actions;
    posix_spawnattr_t attributes;
    posix_spawn_file_actions_init (&actions);
    posix_spawn_file_actions_adddup2 (&actions, ends[1], STDOUT_FILENO);
    posix_spawn_file_actions_adddup2 (&actions, ends[1], STDERR_FILENO);
    posix_spawnattr_init (&attributes);
    posix_spawnattr_setflags (&attributes, POSIX_SPAWN_SETPGROUP);
    posix_spawnattr_setpgroup (&attributes, 0);

    pid_t spawned = -1;
    const auto failed = posix_spawnp (&spawned, argv[0], &actions, &attributes, argv.data(), environ);
    posix_spawn_file_actions_destroy (&actions);
    posix_spawnattr_destroy (&attributes);
    ::close (ends[1]);

    if (failed != 0)
    {
        ::close (ends[0]);
        return false;
    }

    pid = spawned;
    pipe = ends[0];
    ::fcntl (pipe, F_SETFL, ::fcntl (pipe, F_GETFL) | O_NONBLOCK);
    return true;
}

void BoundedChild::readAvailable()
{
    char buffer[65536];
    while (pipe >= 0)
    {
        const auto got = ::read (pipe, buffer, sizeof (buffer));
        if (got > 0)
        {
            output.write (buffer, (size_t) got);
            continue;
        }
        if (got < 0 && errno == EINTR)
            continue;
        if (got == 0)
        {
            // Every holder closed it: nothing more can come.
            ::close (pipe);
            pipe = -1;
        }
        return;
    }
}

bool BoundedChild::hasExited() const
{
    // Looked at without reaping it: while the child is not reaped its process group stays its
    // own, so killing that group never reaches another program that took the number since.
    siginfo_t info {};
    while (::waitid (P_PID, (id_t) pid, &info, WEXITED | WNOWAIT | WNOHANG) != 0)
        if (errno != EINTR)
            return true;
    return info.si_pid == pid;
}

void BoundedChild::endGroup (bool stopFirst)
{
    // Asked to stop first, as a user's Ctrl+C would, so that a program cleans up after itself
    // (a plug-in host removes its temporary folder); what has not ended a few seconds later is
    // killed.
    if (stopFirst)
    {
        ::kill (-pid, SIGTERM);
        const auto deadline = juce::Time::getMillisecondCounter() + 5000;
        while ((pipe >= 0 || ! hasExited()) && juce::Time::getMillisecondCounter() < deadline)
        {
            pollfd readable { pipe, POLLIN, 0 };
            ::poll (&readable, 1, 50);
            readAvailable();
        }
        if (pipe >= 0 || ! hasExited())
            ::kill (-pid, SIGKILL);
    }
    int status = 0;
    while (::waitpid (pid, &status, 0) < 0)
        if (errno != EINTR)
            break;
    ended = true;
    exitCode = WIFEXITED (status) ? WEXITSTATUS (status) : WIFSIGNALED (status) ? 128 + WTERMSIG (status) : -1;
}

bool BoundedChild::poll()
{
    if (pid <= 0 || ended)
        return true;
    readAvailable();
    if (! hasExited())
        return false;
    // All the child wrote is in the pipe now. A pipe still open is held by something the child
    // started and left behind, which goes now; what it left that does not hold the pipe is its
    // own to end.
    readAvailable();
    endGroup (pipe >= 0);
    return true;
}

ToolRun BoundedChild::finish (int timeoutMs)
{
    const auto deadline = juce::Time::getMillisecondCounter() + (juce::uint32) timeoutMs;
    while (! poll())
    {
        const auto now = juce::Time::getMillisecondCounter();
        if (now >= deadline)
        {
            endGroup (true);
            readAvailable();
            output << "\n(stopped after " << timeoutMs / 1000 << " s: it had not ended)\n";
            break;
        }
        pollfd readable { pipe, POLLIN, 0 };
        ::poll (&readable, 1, (int) juce::jmin<juce::uint32> (deadline - now, 100));
    }
    if (pipe >= 0)
    {
        ::close (pipe);
        pipe = -1;
    }
    return { pid > 0 ? exitCode : -1, output.toString() };
}
