#include "KnobDrag.h"

#include <X11/extensions/XTest.h>

#include <chrono>
#include <thread>

void dragKnob (Window window, int x, int y, const std::atomic<bool>& stop, std::atomic<int>& strokes)
{
    auto* display = XOpenDisplay (nullptr);
    if (display == nullptr)
        return;
    while (! stop.load())
    {
        // Where the knob is on the screen now: the window manager may still move the window.
        int rootX = 0, rootY = 0;
        Window child = None;
        XTranslateCoordinates (display, window, DefaultRootWindow (display), x, y, &rootX, &rootY, &child);
        XTestFakeMotionEvent (display, -1, rootX, rootY, CurrentTime);
        XTestFakeButtonEvent (display, 1, True, CurrentTime);
        XSync (display, False);
        for (int step = 1; step <= 60 && ! stop.load(); ++step)
        {
            // Up 30 steps of 2 pixels, then down again.
            const int offset = 2 * (step <= 30 ? step : 60 - step);
            XTestFakeMotionEvent (display, -1, rootX, rootY - offset, CurrentTime);
            XSync (display, False);
            std::this_thread::sleep_for (std::chrono::milliseconds (3));
        }
        XTestFakeButtonEvent (display, 1, False, CurrentTime);
        XSync (display, False);
        ++strokes;
    }
    XCloseDisplay (display);
}
