#pragma once

#include "effect/Korvalin.h"

#include <memory>

/** The product's plug-in object started as the host bridge starts it (environment, product,
    finished initialisation), its pending messages run. Message thread. */
std::unique_ptr<Korvalin> startKorvalin();
