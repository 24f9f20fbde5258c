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
    Watch (juce::Component& e, juce::Component& w, double seconds, double asked, std::function<void()> then)
        : editor (e), window (w), afterShown (std::move (then)), askedMs (asked),
          end (juce::Time::getMillisecondCounterHiRes() + seconds * 1000.0)
    {
        startTimer (2);
    }

    void timerCallback() override
    {
        // Polled finely until the editor is on screen: its window mapped and showing the editor
        // at the skin's size (a view still at the host's first 128 x 128 is not the editor yet).
        if (! onScreen && editor.isShowing() && editor.getWidth() > 128)
        {
            onScreen = true;
            std::cout << "editor on screen in " << juce::String (juce::Time::getMillisecondCounterHiRes() - askedMs, 1)
                      << " ms" << std::endl;
            startTimer (50);
        }
        if (! onScreen && juce::Time::getMillisecondCounterHiRes() < end)
            return;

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
                const auto screen = editor.getScreenBounds();
                std::cout << "editor shown " << editor.getWidth() << " x " << editor.getHeight() << " at "
                          << screen.getX() << " " << screen.getY() << std::endl;
                std::cout << "window " << window.getWidth() << " x " << window.getHeight() << std::endl;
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
    juce::Component& editor;
    juce::Component& window;
    std::function<void()> afterShown;
    double askedMs, end;
    bool reported = false, onScreen = false;
    int showingTicks = 0;
    juce::Rectangle<int> lastBounds;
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
        Watch watch (*editor, window, seconds, started, std::move (afterShown));
        juce::MessageManager::getInstance()->runDispatchLoop();
    }
    return true;
}
} // namespace EditorWindow
