#include "editor/HoverTooltips.h"

HoverTooltips::HoverTooltips (juce::Component& e, int delay) : editor (e), delayMs (delay)
{
    editor.addMouseListener (this, true);
}

HoverTooltips::~HoverTooltips()
{
    *alive = false;
    editor.removeMouseListener (this);
}

void HoverTooltips::mouseEnter (const juce::MouseEvent&)
{
    if (window != nullptr)
        return;
    // Below every other child: it only shows itself once a tip is due.
    window = std::make_unique<juce::TooltipWindow> (nullptr, delayMs);
    window->setOpaque (false);
    editor.addChildComponent (window.get(), 0);
}

void HoverTooltips::mouseExit (const juce::MouseEvent&)
{
    // Moving from one child to the next leaves the first before it enters the second: decide
    // once the move is over, and not inside the toolkit's delivery of this event, which calls the
    // window (a listener of every mouse event) next.
    juce::MessageManager::callAsync ([this, alive = std::weak_ptr<bool> (alive)]
    {
        if (alive.lock() == nullptr || window == nullptr || editor.isMouseOver (true))
            return;
        editor.removeChildComponent (window.get());
        window.reset();
    });
}
