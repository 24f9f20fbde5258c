#include "EditorWindow.h"

#include <atomic>
#include <csignal>
#include <iostream>

namespace
{
// Set by SIGTERM or SIGINT: the loop ends at the next tick and the host closes the plug-in as a
// DAW does, so nothing the plug-in cleans up at its end is left behind.
std::atomic<bool> askedToQuit { false };

extern "C" void askToQuit (int) { askedToQuit.store (true); }

class Window : public juce::DocumentWindow
{
public:
    Window (const juce::String& title, juce::Component* editor, juce::Point<int> topLeft = { 40, 40 })
        : juce::DocumentWindow (title, juce::Colours::black, juce::DocumentWindow::closeButton)
    {
        setUsingNativeTitleBar (true);
        setContentOwned (editor, true);
        setResizable (false, false);
        setTopLeftPosition (topLeft);
        setVisible (true);
    }

    void closeButtonPressed() override { juce::MessageManager::getInstance()->stopDispatchLoop(); }
};

/** Reports the editor's size once it shows, and ends the loop when the time is up. */
class Watch : public juce::Timer
{
public:
    /** With reportAgain, the sizes are reported again once they hold after afterShown (which
        may change them); else only their later changes are. */
    Watch (juce::Component& e, juce::Component& w, double seconds, double asked, std::function<void()> then,
           std::function<void()> timeUp, bool reportAgain = true)
        : editor (e), window (w), afterShown (std::move (then)), whenTimeIsUp (std::move (timeUp)), againAfterShown (reportAgain),
          askedMs (asked),
          end (juce::Time::getMillisecondCounterHiRes() + seconds * 1000.0)
    {
        startTimer (2);
    }

    void timerCallback() override
    {
        // Polled finely until the editor is on screen: its window mapped with the editor in it.
        if (! onScreen && editor.isShowing())
        {
            onScreen = true;
            std::cout << "editor on screen in " << juce::String (juce::Time::getMillisecondCounterHiRes() - askedMs, 1)
                      << " ms (" << editor.getWidth() << " x " << editor.getHeight() << ")" << std::endl;
            startTimer (50);
        }
        if (! onScreen && juce::Time::getMillisecondCounterHiRes() < end)
            return;

        if (reported)
            reportResize();
        if (! reported && editor.isShowing() && editor.getWidth() > 0)
        {
            // The plug-in resizes its view once its skin is in; report when the size has held
            // for a second and a half, so the last paint has reached the screen.
            if (editor.getBounds() != lastBounds)
            {
                lastBounds = editor.getBounds();
                showingTicks = 0;
            }
            if (++showingTicks == 30)
            {
                reported = true;
                report ("editor shown ");
                reportedBounds = pendingBounds = editor.getScreenBounds();
                if (auto then = std::exchange (afterShown, nullptr))
                {
                    then();
                    reported = ! againAfterShown;
                    showingTicks = 0;
                }
            }
        }
        if (juce::Time::getMillisecondCounterHiRes() >= end || askedToQuit.load())
        {
            stopTimer();
            whenTimeIsUp();
        }
    }

private:
    void report (const char* what) const
    {
        const auto screen = editor.getScreenBounds();
        std::cout << what << editor.getWidth() << " x " << editor.getHeight() << " at " << screen.getX() << " "
                  << screen.getY() << std::endl;
        std::cout << "window " << window.getWidth() << " x " << window.getHeight() << std::endl;
    }

    /** The plug-in changes its size while it is used (a docked browser, another skin): each size
        that has held for half a second is reported, so a script can wait for it. */
    void reportResize()
    {
        const auto now = editor.getScreenBounds();
        if (now != pendingBounds)
        {
            pendingBounds = now;
            resizeTicks = 0;
        }
        if (now != reportedBounds && ++resizeTicks == 10)
        {
            reportedBounds = now;
            report ("editor resized ");
        }
    }

    juce::Component& editor;
    juce::Component& window;
    std::function<void()> afterShown, whenTimeIsUp;
    const bool againAfterShown;
    double askedMs, end;
    bool reported = false, onScreen = false;
    int showingTicks = 0;
    juce::Rectangle<int> lastBounds, reportedBounds, pendingBounds;
    int resizeTicks = 0;
};
} // namespace

namespace EditorWindow
{
bool show (juce::AudioPluginInstance& plugin, double seconds, std::function<void()> afterShown,
           std::function<juce::AudioPluginInstance*()> nextPlugin, double openAfterSeconds)
{
    std::signal (SIGTERM, askToQuit);
    std::signal (SIGINT, askToQuit);

    std::unique_ptr<Window> window;
    std::unique_ptr<Watch> watch;
    std::function<bool (juce::AudioPluginInstance&)> open;

    // Each window closes when its time is up, after the timer callback that noticed it; then the
    // next plug-in's editor opens in the same message loop (the toolkit's loop runs only once).
    auto timeUp = [&]
    {
        juce::MessageManager::callAsync ([&]
        {
            watch.reset();
            window.reset();
            auto* next = nextPlugin && ! askedToQuit.load() ? nextPlugin() : nullptr;
            if (next == nullptr || ! open (*next))
                juce::MessageManager::getInstance()->stopDispatchLoop();
        });
    };

    open = [&] (juce::AudioPluginInstance& p)
    {
        // Opening the editor builds its first skin on this thread: the time a user waits for it.
        const auto started = juce::Time::getMillisecondCounterHiRes();
        auto* editor = p.createEditorIfNeeded();
        if (editor == nullptr)
            return false;
        std::cout << "editor created in " << juce::String (juce::Time::getMillisecondCounterHiRes() - started, 1) << " ms"
                  << std::endl;
        window = std::make_unique<Window> (p.getName(), editor);
        watch = std::make_unique<Watch> (*editor, *window, seconds, started, std::exchange (afterShown, nullptr), timeUp);
        return true;
    };

    bool hasEditor = true;
    if (openAfterSeconds > 0.0)
    {
        // The plug-in's own work goes on in the loop meanwhile, as in a DAW.
        juce::Timer::callAfterDelay (juce::roundToInt (openAfterSeconds * 1000.0), [&]
        {
            hasEditor = open (plugin);
            if (! hasEditor)
                juce::MessageManager::getInstance()->stopDispatchLoop();
        });
    }
    else if (! open (plugin))
    {
        return false;
    }
    juce::MessageManager::getInstance()->runDispatchLoop();
    watch.reset();
    window.reset();
    return hasEditor;
}

struct Beside::Parts
{
    std::unique_ptr<Window> window;
    std::unique_ptr<Watch> watch;
};

std::unique_ptr<Beside> Beside::open (juce::AudioPluginInstance& plugin, juce::Point<int> topLeft, std::function<void()> afterShown)
{
    const auto started = juce::Time::getMillisecondCounterHiRes();
    auto* editor = plugin.createEditorIfNeeded();
    if (editor == nullptr)
        return nullptr;
    auto parts = std::make_unique<Parts>();
    parts->window = std::make_unique<Window> (plugin.getName(), editor, topLeft);
    // Open until deleted: its time never runs out.
    parts->watch = std::make_unique<Watch> (*editor, *parts->window, 1.0e9, started, std::move (afterShown), [] {}, false);
    return std::unique_ptr<Beside> (new Beside (std::move (parts)));
}

Beside::Beside (std::unique_ptr<Parts> p) : parts (std::move (p)) {}

Beside::~Beside()
{
    parts->watch.reset();
    parts->window.reset();
}

void showEmpty (int width, int height, double seconds)
{
    std::signal (SIGTERM, askToQuit);
    std::signal (SIGINT, askToQuit);

    const auto started = juce::Time::getMillisecondCounterHiRes();
    auto* content = new juce::Component();
    content->setSize (width, height);
    Window window ("Empty", content);
    Watch watch (*content, window, seconds, started, {},
                 [] { juce::MessageManager::callAsync ([] { juce::MessageManager::getInstance()->stopDispatchLoop(); }); });
    juce::MessageManager::getInstance()->runDispatchLoop();
}
} // namespace EditorWindow
