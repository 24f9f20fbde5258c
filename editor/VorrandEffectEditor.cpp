#include "editor/VorrandEffectEditor.h"

#include "effect/VorrandEffect.h"
#include "effect/VorrandEffectCore.h"
#include "skin/Skin.h"
#include "widgets/ImageStripComponent.h"

// Defined here, where both the effect and its editor are visible, so the effect builds without
// the GUI layers.
EditorShell* VorrandEffect::createEditor()
{
    return new VorrandEffectEditor (*this);
}

VorrandEffectEditor::VorrandEffectEditor (VorrandEffect& owner) : BasePluginEditor (owner), effect (owner) {}

void VorrandEffectEditor::skinInitialized (Skin& skin, const juce::String&, const juce::String&)
{
    leftMeter = skin.findComponent<ImageStripComponent> ("LeftVUMeter");
    rightMeter = skin.findComponent<ImageStripComponent> ("RightVUMeter");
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
                *level = *level > 0.01f ? *level * releaseFactor : 0.0f;

    if (leftMeter != nullptr)
        leftMeter->setFrameFromValue (leftLevel);
    if (rightMeter != nullptr)
        rightMeter->setFrameFromValue (rightLevel);
}
