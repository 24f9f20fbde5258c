/*
 * Finds the GUI scale that applies to a component and sizes components so that they cover a given
 * area once scaled. The member forms pass their own scale to the static forms, while
 * PopupMenuTargetComponent calls those with its editor's scale.
 */
#include "skin/ScaledGUI.h"

#include <cmath>

#include "core/state/EditorShell.h"

static ScaledGUI* sharedScaledGui = nullptr;

ScaledGUI::~ScaledGUI()
{
    // Clearing the pointer lets getInstance create a new object after shutdown deletion instead of
    // returning a dangling one.
    if (sharedScaledGui == this)
        sharedScaledGui = nullptr;
}

ScaledGUI* ScaledGUI::getInstance()
{
    if (sharedScaledGui == nullptr)
        sharedScaledGui = new ScaledGUI();

    return sharedScaledGui;
}

float ScaledGUI::getScaleFor (const juce::Component* c)
{
    // Starts at c itself, so a Source gets its own scale; the nearest one outwards wins.
    for (; c != nullptr; c = c->getParentComponent())
        if (auto* source = dynamic_cast<const Source*> (c))
            return source->getGuiScale();
    return getInstance()->scale;
}

void ScaledGUI::applyTransform (juce::Component& c) const
{
    applyTransform (c, scale);
}

void ScaledGUI::applyTransform (juce::Component& c, float s)
{
    c.setTransform (juce::AffineTransform::scale (s));
}

void ScaledGUI::setBoundsScaled (juce::Component& c, juce::Rectangle<int> area) const
{
    setBoundsScaled (c, area, scale);
}

void ScaledGUI::setBoundsScaled (juce::Component& c, juce::Rectangle<int> area, float scale)
{
    // The transform multiplies position and size, so both are divided first. At scale 1.5, x 10
    // and width 25 become 6.67 to 23.33, widened to 6 and 24, which shows as 9 to 36. The scale
    // must not be zero.
    const auto scaled = area.toFloat() / scale;
    const auto left = (int) std::floor (scaled.getX());
    const auto top = (int) std::floor (scaled.getY());
    const auto right = (int) std::ceil (scaled.getRight());
    const auto bottom = (int) std::ceil (scaled.getBottom());

    c.setBounds (left, top, right - left, bottom - top);
    applyTransform (c, scale);
}

int ScaledGUI::getScaledWidth (const juce::Component& c) const
{
    return getScaledWidth (c, scale);
}

int ScaledGUI::getScaledWidth (const juce::Component& c, float scale)
{
    return (int) std::ceil ((float) c.getWidth() * scale);
}

ScaledGUI::PopupMenuTargetComponent::PopupMenuTargetComponent (juce::Component* target)
{
    if (target == nullptr)
        return;

    // The editor shell is the component the skin's scale applies to: menus are laid over it.
    juce::Component* editor = nullptr;

    // Starts at the parent; without a shell above the target, this component stays unparented and
    // has no bounds.
    for (auto* c = target->getParentComponent(); c != nullptr; c = c->getParentComponent())
    {
        if (dynamic_cast<EditorShell*> (c) != nullptr)
        {
            editor = c;
            break;
        }
    }

    if (editor == nullptr)
        return;

    // The target's bounds are converted to the shell's coordinates because this component becomes
    // the shell's child.
    const auto area = editor->getLocalArea (target, target->getLocalBounds());
    ScaledGUI::setBoundsScaled (*this, area, ScaledGUI::getScaleFor (editor));
    editor->addAndMakeVisible (this, -1);
    setInterceptsMouseClicks (false, false);
}
