#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** An open hand for dragging a view around, drawn here rather than taken from the toolkit: on X11
    the toolkit builds its own from a built-in GIF that its decoder reads outside its buffer. */
namespace DraggingHandCursor
{
    /** The 16 x 16 picture: a white hand with a black outline on a clear ground. */
    juce::Image makeImage();
    /** The cursor, its hot spot in the palm. It creates a cursor of the windowing system at once:
        make it only when a window asks for it. */
    juce::MouseCursor make();
}
