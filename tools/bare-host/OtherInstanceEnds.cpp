/*
 * Judges by screen pixels and by edit counts whether editors still work after another instance has
 * ended. Each editor's settled picture is stored at the same index as its instance. After the end,
 * each remaining window is captured until it matches its picture again, and then a second thread
 * drags its knob while this one waits for the handler's count to rise. The ended instance leaves a
 * null slot behind, so the two vectors stay aligned.
 */
#include "OtherInstanceEnds.h"

#include <X11/Xutil.h>

#include <algorithm>
#include <atomic>
#include <iostream>
#include <memory>
#include <thread>
#include <vector>

#include "HostedInstance.h"
#include "KnobDrag.h"

using namespace Steinberg;

namespace
{
using Pixels = std::vector<unsigned long>;

// Viewable means that the window and all its ancestors are mapped, so a window just asked to map
// may not pass yet.
bool isViewable (Display* display, Window window)
{
    XWindowAttributes attributes {};
    return XGetWindowAttributes (display, window, &attributes) != 0 && attributes.map_state == IsViewable;
}

/** The window's pixels as the screen shows them (the plug-in's window inside included); empty
    while it is not viewable. */
Pixels capture (Display* display, Window window)
{
    XWindowAttributes attributes {};
    // XGetImage raises an X error on a window that is not viewable, so the state is checked first.
    if (XGetWindowAttributes (display, window, &attributes) == 0 || attributes.map_state != IsViewable)
        return {};
    auto* image = XGetImage (display, window, 0, 0, (unsigned int) attributes.width, (unsigned int) attributes.height, AllPlanes, ZPixmap);
    if (image == nullptr)
        return {};
    Pixels pixels;
    pixels.reserve ((size_t) attributes.width * (size_t) attributes.height);
    // Row by row, so two captures of the same size can be compared index by index.
    for (int y = 0; y < attributes.height; ++y)
        for (int x = 0; x < attributes.width; ++x)
            pixels.push_back (XGetPixel (image, x, y));
    XDestroyImage (image);
    return pixels;
}

/** Whether the picture has more than a handful of colours: an editor, not a cleared window. */
bool looksDrawn (const Pixels& pixels)
{
    // Samples every 7th pixel and stops at 16 different colours, which also keeps the linear
    // search short. A window of one flat colour ends with one entry and fails.
    std::vector<unsigned long> seen;
    for (size_t i = 0; i < pixels.size() && seen.size() < 16; i += 7)
        if (std::find (seen.begin(), seen.end(), pixels[i]) == seen.end())
            seen.push_back (pixels[i]);
    return seen.size() >= 16;
}

// Empty or differently sized pictures count as wholly different, so a hidden or resized window
// never matches. For 400 x 300 pixels, a result of 0.9 means 12,000 of the 120,000 differ.
double sameFraction (const Pixels& a, const Pixels& b)
{
    if (a.empty() || a.size() != b.size())
        return 0.0;
    size_t same = 0;
    for (size_t i = 0; i < a.size(); ++i)
        same += a[i] == b[i] ? 1u : 0u;
    return (double) same / (double) a.size();
}

/** The editor's picture once it is drawn and has stayed so for a moment. */
Pixels steadyPicture (Display* display, Window window, HostWaits& wait)
{
    // Empty at first, so the first capture cannot be steady: at least two are needed, taken 100 ms
    // or more apart.
    Pixels last;
    wait.until ([&] {
        auto now = capture (display, window);
        const bool steady = looksDrawn (now) && sameFraction (now, last) > 0.99;
        last = std::move (now);
        if (! steady)
            wait.forMilliseconds (100.0);
        return steady;
    }, std::chrono::seconds (60));
    // After a timeout, a picture that is drawn but still changing is accepted; empty tells the
    // caller that nothing was drawn.
    return looksDrawn (last) ? last : Pixels();
}

// Compares against the count taken before the drag, so earlier edits do not pass for new ones. The
// drag has its own thread because this one must keep waiting on the host's side meanwhile.
bool takesADrag (HostedInstance& instance, int x, int y, HostWaits& wait)
{
    const auto before = instance.getHandler().getNumEdits();
    std::atomic<bool> stop { false };
    std::atomic<int> strokes { 0 };
    std::thread dragger ([&] { dragKnob (instance.getWindow(), x, y, stop, strokes); });
    wait.until ([&] { return instance.getHandler().getNumEdits() > before; }, std::chrono::seconds (30));
    stop.store (true);
    // The thread holds references to stop and strokes on this stack, so it must end before they
    // do. dragKnob releases the mouse button on its way out, even in mid-stroke.
    dragger.join();
    return instance.getHandler().getNumEdits() > before;
}
} // namespace

// check.ending must lie between 1 and check.instances, since it indexes the vector without a check
// here; readOptions in main.cpp refuses other values.
bool runOtherInstanceEndsCheck (IPluginFactory& factory, const TUID componentId, Display* display, HostRunLoop* runLoop,
                                const OtherInstanceEnds& check)
{
    HostWaits wait (runLoop);
    std::vector<std::unique_ptr<HostedInstance>> instances;
    std::vector<Pixels> pictures;
    for (int i = 1; i <= check.instances; ++i)
    {
        instances.push_back (std::make_unique<HostedInstance> (factory, componentId, runLoop));
        auto& instance = *instances.back();
        if (! instance.isLoaded() || ! instance.openEditor (display, wait))
        {
            std::cerr << "editor " << i << " never opened\n";
            return false;
        }
        pictures.push_back (steadyPicture (display, instance.getWindow(), wait));
        if (pictures.back().empty())
        {
            std::cerr << "editor " << i << " never drawn\n";
            return false;
        }
        std::cout << "editor " << i << " shown" << std::endl;
    }

    for (int i = 1; i <= check.instances; ++i)
        if (i != check.ending)
            XUnmapWindow (display, instances[(size_t) i - 1]->getWindow());
    // Has the server process the unmap requests before the instance ends.
    XSync (display, False);

    // A DAW removes the view and then ends the instance in one go when it deletes an instance
    // whose editor is open.
    auto& ending = instances[(size_t) check.ending - 1];
    if (check.closedBeforeEnd)
    {
        // Leaves half a second between the closing and the end. The closeEditor below then finds
        // no open editor and does nothing.
        ending->closeEditor (display, wait, false);
        wait.forMilliseconds (500.0);
    }
    ending->closeEditor (display, wait, false);
    ending.reset();
    std::cout << "instance " << check.ending << " ended" << std::endl;

    // One failure does not stop the loop, so every remaining editor gets its own report.
    bool allServed = true;
    for (int i = 1; i <= check.instances; ++i)
    {
        if (i == check.ending)
            continue;
        auto& instance = *instances[(size_t) i - 1];
        XMapWindow (display, instance.getWindow());
        XSync (display, False);
        const bool painted = wait.until ([&] {
            // A window not yet viewable gives an empty capture and so 0.0, which keeps the wait
            // going.
            if (sameFraction (capture (display, instance.getWindow()), pictures[(size_t) i - 1]) >= 0.9)
                return true;
            wait.forMilliseconds (50.0);
            return false;
        }, std::chrono::seconds (30));
        std::cout << "editor " << i << (painted ? " painted again" : " never painted again") << std::endl;
        // The test events go to a place on the screen, not to a window, so an editor that is not
        // viewable is not dragged.
        const bool dragged = isViewable (display, instance.getWindow()) && takesADrag (instance, check.knobX, check.knobY, wait);
        if (dragged)
            std::cout << "editor " << i << " took a drag: edits " << instance.getHandler().getNumEdits() << std::endl;
        else
            std::cout << "editor " << i << " took no drag" << std::endl;
        allServed = allServed && painted && dragged;
    }

    // Editors are closed before clear() destroys their instances, as the destructor of
    // HostedInstance requires.
    for (auto& instance : instances)
        if (instance != nullptr)
            instance->closeEditor (display, wait, false);
    instances.clear();
    return allServed;
}
