#pragma once

#include <atomic>

#include <X11/Xlib.h>

/** Drags the knob at (x, y) of `window` up and down with X test events, on an X connection of its
    own, until `stop`: a user's drag, paced as a hand moves. Counts the strokes. Its own thread. */
void dragKnob (Window window, int x, int y, const std::atomic<bool>& stop, std::atomic<int>& strokes);
