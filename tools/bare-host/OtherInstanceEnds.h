#pragma once

#include <X11/Xlib.h>

#include <pluginterfaces/base/ipluginbase.h>

#include "HostRunLoop.h"

struct OtherInstanceEnds
{
    int instances = 2;
    int ending = 2;             // counted from 1
    bool closedBeforeEnd = false; // the ending instance's editor is closed just before it ends
    int knobX = 0, knobY = 0;
};

/**
    Opens the editors of several instances, each in a window of its own, and hides every window
    but the ending instance's, as a DAW hides an editor the user closes (its view stays attached).
    Ends that instance (its editor open, or closed just before), then shows each other editor
    again: it must be painted again, as it was before, and an X knob drag there must reach its
    instance's handler as edits. Prints "editor I painted again" and "editor I took a drag: edits
    E" for each; "editor I never painted again" or "editor I took no drag" when not. False when
    one did not, or an editor never opened. The host's thread.
*/
bool runOtherInstanceEndsCheck (Steinberg::IPluginFactory& factory, const Steinberg::TUID componentId, Display* display,
                                HostRunLoop* runLoop, const OtherInstanceEnds& check);
