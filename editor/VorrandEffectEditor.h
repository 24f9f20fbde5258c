#pragma once

#include "editor/BasePluginEditor.h"

class ImageStripComponent;
class VorrandEffect;

/** The product line's editor: skins drawn for a base width of 1180 pixels, and the two output
    level meters ("LeftVUMeter", "RightVUMeter") fed from the effect's core on every timer tick.
    Message thread. */
class VorrandEffectEditor : public BasePluginEditor
{
public:
    static constexpr int productBaseWidth = 1180;
    /** How fast the meters fall once the effect no longer plays: a full level is gone in about
        a third of a second at the 25 ms tick. */
    static constexpr float releaseFactor = 0.675f;

    explicit VorrandEffectEditor (VorrandEffect& effect);

    float getLeftLevel() const noexcept { return leftLevel; }
    float getRightLevel() const noexcept { return rightLevel; }

protected:
    int getBaseWidth() const override { return productBaseWidth; }
    void editorTimerTick (bool editorVisible) override;
    void skinInitialized (Skin& skin, const juce::String& sizeName, const juce::String& theme) override;

private:
    VorrandEffect& effect;
    float leftLevel = 0.0f, rightLevel = 0.0f;
    ImageStripComponent* leftMeter = nullptr;
    ImageStripComponent* rightMeter = nullptr;
};
