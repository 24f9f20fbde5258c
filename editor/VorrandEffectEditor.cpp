#include "editor/VorrandEffectEditor.h"

#include "effect/VorrandEffect.h"
#include "effect/VorrandEffectCore.h"
#include "skin/Skin.h"
#include "widgets/ImgAnim.h"

// Defined here, where both the effect and its editor are visible, so the effect builds without
// the GUI layers.
EditorShell* VorrandEffect::createEditor()
{
    return new VorrandEffectEditor (*this);
}

VorrandEffectEditor::VorrandEffectEditor (VorrandEffect& owner) : BasePluginEditor (owner), effect (owner) {}

void VorrandEffectEditor::skinInitialized (Skin& skin, const juce::String&, const juce::String&)
{
    // The shell has just taken the new panel's size.
    baseHeight = getHeight();
    leftMeter = skin.findComponent<ImgAnim> ("LeftVUMeter");
    rightMeter = skin.findComponent<ImgAnim> ("RightVUMeter");
    browserArea = { 0, baseHeight, getWidth(), (baseHeight / browserRowHeight) * browserRowHeight };
}

void VorrandEffectEditor::editorTimerTick (bool)
{
    auto* core = effect.getEffectCore();
    if (effect.isPrepared() && core != nullptr)
    {
        leftLevel = core->getLeftMeterLevel();
        rightLevel = core->getRightMeterLevel();
    }
    else
        for (auto* level : { &leftLevel, &rightLevel })
            if (*level > 0.0f)
                *level = *level > releaseFloor ? *level * releaseFactor : 0.0f;

    if (leftMeter != nullptr)
        leftMeter->setFrameFromValue (leftLevel);
    if (rightMeter != nullptr)
        rightMeter->setFrameFromValue (rightLevel);
}
