#include "editor/VorrandEffectEditor.h"

#include "browser/ContentBrowser.h"
#include "effect/VorrandEffect.h"
#include "effect/VorrandEffectCore.h"
#include "skin/ScaledGUI.h"
#include "skin/Skin.h"
#include "widgets/ImgAnim.h"

// Defined here, where both the effect and its editor are visible, so the effect builds without
// the GUI layers.
EditorShell* VorrandEffect::createEditor()
{
    return new VorrandEffectEditor (*this);
}

VorrandEffectEditor::VorrandEffectEditor (VorrandEffect& pluginToEdit) : BasePluginEditor (pluginToEdit), effect (pluginToEdit) {}

void VorrandEffectEditor::presetBrowserMade (ContentBrowser& browser)
{
    BasePluginEditor::presetBrowserMade (browser);

    // Docked, the browser adds its height to the editor's while it is open.
    browser.onOpen = [this] (ContentBrowser&)
    {
        setEditorSize (getWidth(), baseHeight + browserArea.getHeight());
        takePresetSnapshot();
    };
    browser.onClose = [this] (ContentBrowser& closed, bool accepted)
    {
        restorePresetSnapshot (accepted);
        if (! closed.isVisible())
        {
            setEditorSize (getWidth(), baseHeight);
            juce::Component::unfocusAllComponents();
        }
    };

    // Made after the skin was installed: it docks where the skin put its area.
    if (baseHeight > 0)
        ScaledGUI::setBoundsScaled (browser, browserArea, getGuiScale());
}

void VorrandEffectEditor::presetNameDisplayAction (PresetNameDisplay* display, int action)
{
    auto* browser = action == PresetNameDisplay::clickAction && display == presetNameDisplay ? getPresetBrowser() : nullptr;
    if (browser == nullptr)
    {
        BasePluginEditor::presetNameDisplayAction (display, action);
        return;
    }

    if (browser->isVisible())
        browser->close (true);
    else
        browser->open (false, nullptr);
}

void VorrandEffectEditor::skinInitialized (Skin& skin, const juce::String&, const juce::String&)
{
    // The shell has just taken the new panel's size.
    baseHeight = getHeight();
    leftMeter = skin.findComponent<ImgAnim> ("LeftVUMeter");
    rightMeter = skin.findComponent<ImgAnim> ("RightVUMeter");
    browserArea = { 0, baseHeight, getWidth(), getDockedBrowserHeight (baseHeight, getGuiScale()) };
    // Drawn at the skin's scale, so the browser under a large skin is as legible as the skin.
    if (auto* browser = findPresetBrowser())
        ScaledGUI::getInstance()->setBoundsScaled (*browser, browserArea);
}

int VorrandEffectEditor::getDockedBrowserHeight (int skinHeight, float guiScale)
{
    // As high as the skin would make the 200 % editor 2560 lines high, taller than a 4K screen,
    // with the browser's OK and Cancel below its edge.
    const auto fullHeight = (juce::jmax (0, skinHeight) / browserRowHeight) * browserRowHeight;
    const auto maxEditorHeight = (int) ((float) (screenHeightAtBaseScale - windowChromeAtBaseScale) * juce::jmax (0.0f, guiScale));
    const auto room = (juce::jmax (0, maxEditorHeight - skinHeight) / browserRowHeight) * browserRowHeight;
    return juce::jmin (fullHeight, room);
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

    // A meter repaints only when its frame changes, so a fallen meter costs nothing to show.
    bool fallen = true;
    for (auto [meter, level] : { std::pair (leftMeter, leftLevel), std::pair (rightMeter, rightLevel) })
        if (meter != nullptr)
        {
            meter->setFrameFromValue (level);
            fallen = fallen && meter->getCurrentFrame() == 0;
        }

    // Both meters at the bottom: nothing moves until audio comes, which the slower ticks notice.
    setEditorTimerIdle (fallen);
}
