#pragma once

#include <csignal>
#include <sys/resource.h>

/** Runs body with this process's file writes limited to a few hundred bytes, as on a full disk:
    a write past the limit fails half way instead of raising SIGXFSZ. */
template <typename Body>
void withFullDisk (Body&& body)
{
    const auto oldHandler = std::signal (SIGXFSZ, SIG_IGN);
    rlimit oldLimit {};
    ::getrlimit (RLIMIT_FSIZE, &oldLimit);
    rlimit smallLimit = oldLimit;
    smallLimit.rlim_cur = 256;
    ::setrlimit (RLIMIT_FSIZE, &smallLimit);
    body();
    ::setrlimit (RLIMIT_FSIZE, &oldLimit);
    std::signal (SIGXFSZ, oldHandler);
}
