#pragma once

#include <functional>

// Tests run on the message thread without a modal loop, so they deliver asynchronous messages
// themselves through these helpers. Message thread only.

/** Delivers every message already waiting on the message queue, then returns. */
void pumpPendingMessages();

/** Runs the message loop for a while so that asynchronous work on both sides gets delivered. */
void pumpMessageLoop (int milliseconds);

/** Runs the message loop until condition holds or timeoutMs passes; returns the condition. */
bool pumpMessagesUntil (const std::function<bool()>& condition, int timeoutMs = 2000);
