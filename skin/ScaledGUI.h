#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The GUI scale: how much larger than the editor's base width the installed skin is. The
    windows, tooltips and menus shown outside the skin tree use it to match the skin.

    Each editor has a scale of its own (two instances may show skins of different sizes), so a
    component asks for the scale of the editor it lies in (getScaleFor); the shared instance's
    `scale` is only the answer for components that lie in no editor. Message thread only. */
class ScaledGUI : public juce::DeletedAtShutdown
{
public:
    /** Whatever owns a scaled skin (the editor shell): the components inside it take its scale. */
    class Source
    {
    public:
        virtual ~Source() = default;
        virtual float getGuiScale() const = 0;
    };

    /** The scale of the Source that c is or lies in; the shared scale when there is none. */
    static float getScaleFor (const juce::Component* c);

    /** The operations below at an explicit scale. */
    static void applyTransform (juce::Component& c, float scale);
    static void setBoundsScaled (juce::Component& c, juce::Rectangle<int> area, float scale);
    static int getScaledWidth (const juce::Component& c, float scale);

    ~ScaledGUI() override;

    /** The shared instance, created with scale 1.0 on first use (and again after the toolkit's
        shutdown deletion). */
    static ScaledGUI* getInstance();

    /** Gives c a uniform scale transform by `scale`. */
    void applyTransform (juce::Component& c) const;

    /** Makes c cover area of its parent once the scale transform is applied: the area divided
        by the scale, x and y rounded down, the right and bottom edges rounded up. */
    void setBoundsScaled (juce::Component& c, juce::Rectangle<int> area) const;

    /** The width of c times the scale, rounded up. */
    int getScaledWidth (const juce::Component& c) const;

    /** An invisible component laid over target inside the editor and scaled like the skin; as a
        popup menu's target component it makes the menu open next to target at the GUI scale.
        Built on the stack around PopupMenu::showMenuAsync and gone when that returns. */
    class PopupMenuTargetComponent : public juce::Component
    {
    public:
        explicit PopupMenuTargetComponent (juce::Component* target);
    };

    float scale = 1.0f;

private:
    ScaledGUI() = default;

    JUCE_DECLARE_NON_COPYABLE (ScaledGUI)
};
