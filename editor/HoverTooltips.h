#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The editor's tooltip window, there only while the mouse is over the editor.

    A toolkit tooltip window asks the system where the mouse is about ten times a second for as
    long as it exists (a round trip to the X server each time), whether or not the mouse is
    anywhere near the editor. This one is made when the mouse enters the editor or any of its
    children and deleted once it has left them all, so an editor nobody points at costs nothing.

    Listens to the editor and all of its nested children; message thread only. */
class HoverTooltips : private juce::MouseListener
{
public:
    /** Tooltips over editor's components, shown after delayMs of hovering. */
    HoverTooltips (juce::Component& editor, int delayMs);
    ~HoverTooltips() override;

    /** The tooltip window while the mouse is over the editor, else null. */
    juce::TooltipWindow* getWindow() const noexcept { return window.get(); }

private:
    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;

    juce::Component& editor;
    const int delayMs;
    std::unique_ptr<juce::TooltipWindow> window;
    std::shared_ptr<bool> alive = std::make_shared<bool> (true);
};
