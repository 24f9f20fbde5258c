#pragma once

#include "core/parameters/Parameter.h"

/** Counts the synchronous change announcements of the parameters it listens to. */
struct CountingListener : Parameter::Listener
{
    void parameterChanged (Parameter&) override { ++changes; }
    int changes = 0;
};
