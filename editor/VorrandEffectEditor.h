#pragma once

#include "editor/BasePluginEditor.h"

class ImageStripComponent;
class VorrandEffect;

/** The product line's editor: skins drawn for a base width of 1180 pixels, the two output level
    meters ("LeftVUMeter", "RightVUMeter") fed from the effect's core on every timer tick, and the
    area below the skin where the preset browser docks (the editor grows while it is open).
    Message thread. */
class VorrandEffectEditor : public BasePluginEditor
{
public:
    static constexpr int productBaseWidth = 1180;
    /** How fast the meters fall once the effect no longer plays: a full level is gone in about
        a third of a second at the 25 ms tick. */
    static constexpr float releaseFactor = 0.675f;
    /** Below this a falling level shows as silence. */
    static constexpr float releaseFloor = 0.01f;
    /** The docked browser's height is the skin's, rounded down to whole rows of this many pixels. */
    static constexpr int browserRowHeight = 20;
    /** The editor with the docked browser must fit a screen of this many lines per unit of the
        skin's scale (1920 x 1080 at 100 %, 3840 x 2160 at 200 %) ... */
    static constexpr int screenHeightAtBaseScale = 1080;
    /** ... less this many for the host window's title bar and the desktop's task bar. */
    static constexpr int windowChromeAtBaseScale = 80;

    /** The docked browser's height under a skin skinHeight pixels high drawn at guiScale: the
        skin's height in whole rows, lowered to the most rows with which the editor still fits
        the screen above (never below 0). */
    static int getDockedBrowserHeight (int skinHeight, float guiScale);

    explicit VorrandEffectEditor (VorrandEffect& effect);

    float getLeftLevel() const noexcept { return leftLevel; }
    float getRightLevel() const noexcept { return rightLevel; }
    /** The editor's height when the current skin was installed: the skin's own height. */
    int getBaseHeight() const noexcept { return baseHeight; }
    /** Where the preset browser docks, in the editor's coordinates: directly below the skin. */
    juce::Rectangle<int> getBrowserArea() const noexcept { return browserArea; }

    /** A click on the preset name docks the preset browser below the skin, or closes it (as
        accepted) when it is open; every other action is the shell's. */
    void presetNameDisplayAction (PresetNameDisplay* display, int action) override;
    using BasePluginEditor::presetNameDisplayAction;

protected:
    int getBaseWidth() const override { return productBaseWidth; }
    void presetBrowserMade (ContentBrowser& browser) override;
    void editorTimerTick (bool editorVisible) override;
    void skinInitialized (Skin& skin, const juce::String& sizeName, const juce::String& theme) override;

private:
    VorrandEffect& effect;
    juce::Rectangle<int> browserArea;
    int baseHeight = 0;
    float leftLevel = 0.0f, rightLevel = 0.0f;
    ImageStripComponent* leftMeter = nullptr;
    ImageStripComponent* rightMeter = nullptr;
};
