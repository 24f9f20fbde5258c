#include "EditorWindow.h"

#include <iostream>

namespace
{
class Window : public juce::DocumentWindow
{
public:
    Window (const juce::String& title, juce::AudioProcessorEditor* editor)
        : juce::DocumentWindow (title, juce::Colours::black, juce::DocumentWindow::closeButton)
    {
        setUsingNativeTitleBar (true);
        setContentOwned (editor, true);
        setResizable (false, false);
        setTopLeftPosition (40, 40);
        setVisible (true);
    }

    void closeButtonPressed() override { juce::MessageManager::getInstance()->stopDispatchLoop(); }
};

/** Reports the editor's size once it shows, and ends the loop when the time is up. */
class Watch : public juce::Timer
{
public:
    Watch (juce::Component& e, juce::Component& w, double seconds, std::function<void()> then)
        : editor (e), window (w), afterShown (std::move (then)), end (juce::Time::getMillisecondCounterHiRes() + seconds * 1000.0)
    {
        startTimer (50);
    }

    void timerCallback() override
    {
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
                    reported = false;
                    showingTicks = 0;
                }
            }
        }
        if (juce::Time::getMillisecondCounterHiRes() >= end)
        {
            stopTimer();
            juce::MessageManager::getInstance()->stopDispatchLoop();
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
    std::function<void()> afterShown;
    double end;
    bool reported = false;
    int showingTicks = 0;
    juce::Rectangle<int> lastBounds, reportedBounds, pendingBounds;
    int resizeTicks = 0;
};
} // namespace

namespace EditorWindow
{
bool show (juce::AudioPluginInstance& plugin, double seconds, std::function<void()> afterShown)
{
    // Opening the editor builds its first skin on this thread: the time a user waits for it.
    const auto started = juce::Time::getMillisecondCounterHiRes();
    auto* editor = plugin.createEditorIfNeeded();
    if (editor == nullptr)
        return false;
    std::cout << "editor created in " << juce::String (juce::Time::getMillisecondCounterHiRes() - started, 1) << " ms"
              << std::endl;
    {
        Window window (plugin.getName(), editor);
        Watch watch (*editor, window, seconds, std::move (afterShown));
        juce::MessageManager::getInstance()->runDispatchLoop();
    }
    return true;
}
} // namespace EditorWindow
