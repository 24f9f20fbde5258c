// The editor shell's system scale, its "Editor" element of the plug-in state, and what it says
// of a state the plug-in refused.
#include "editor/BasePluginEditor.h"

#include <cmath>

#include "core/parameters/NumberText.h"
#include "core/state/BasePlugin.h"
#include "windows/TimeLimitedAlert.h"

float BasePluginEditor::sanitiseSystemScale (double scale)
{
    if (! std::isfinite (scale))
        return 1.0f;
    const auto clamped = juce::jlimit ((double) minimumSystemScale, (double) maximumSystemScale, scale);
    return (float) (std::round (clamped / systemScaleStep) * systemScaleStep);
}

void BasePluginEditor::setSystemScale (bool isRevert, bool noConfirm, float requested)
{
    const auto scale = sanitiseSystemScale (requested);
    if (scale == systemScale.load())
        return;

    previousSystemScale = systemScale.load();
    // Stored before the transform: the host window reads it when the transform tells it to resize.
    systemScale.store (scale);
    setTransform (juce::AffineTransform::scale (1.0f / scale));

    if (isRevert || noConfirm)
        return;
    systemScaleAlert.reset();
    systemScaleAlert = std::make_unique<Zunt::TimeLimitedAlert> (
        this, "System scale was changed", "Do you want to keep this settings?\n\nPrevious scale will be restored in",
        systemScaleSeconds, nullptr);
}

//==================================================================================================
std::unique_ptr<juce::XmlElement> BasePluginEditor::createEditorState (bool)
{
    // Runs on the host's saving thread: only atomics and copies kept under the locks are read.
    auto state = std::make_unique<juce::XmlElement> (getStateTagName());
    state->setAttribute ("systemScale", (double) systemScale.load());

    {
        const juce::ScopedLock lock (skinLock);
        // The requested skin: a state saved while a change is still being built names what was asked for.
        auto* skin = state->createNewChildElement ("Skin");
        skin->setAttribute ("theme", requestedSkin.theme);
        skin->setAttribute ("name", requestedSkin.size);
    }

    if (auto preset = plugin.createPresetXml (editorPresetSlot))
        state->addChildElement (preset.release());

    const juce::ScopedLock lock (stateLock);
    if (browsersStateCopy != nullptr)
        state->addChildElement (new juce::XmlElement (*browsersStateCopy));
    return state;
}

void BasePluginEditor::restoreEditorState (const juce::XmlElement& state)
{
    if (! isEditorStateElement (state))
        return;

    // From outside: NaN, 0 or 99 must still give a scale the editor can be drawn at.
    setSystemScale (false, true, sanitiseSystemScale (NumberText::leadingNumber (state.getStringAttribute ("systemScale", "1"))));

    if (auto* skin = state.getChildByName ("Skin"))
        setSkinIfInstalled (SkinDesc (skin->getStringAttribute ("theme", getDefaultSkinTheme()), skin->getStringAttribute ("name")));

    plugin.loadPresetSlotXml (state.getChildByName ("Preset"), editorPresetSlot);

    if (auto* browsers = state.getChildByName ("Browsers"))
        restoreBrowsersState (juce::ValueTree::fromXml (*browserStatesToRead (*browsers)));

    editorStateRestored();
}

bool BasePluginEditor::isEditorStateElement (const juce::XmlElement& element) const
{
    return element.hasTagName (getStateTagName());
}

//==================================================================================================
bool BasePluginEditor::storeBrowsersState()
{
    auto tree = writeBrowsersState();
    if (tree.getNumChildren() == 0)
        return false;
    auto xml = tree.createXml();
    const juce::ScopedLock lock (stateLock);
    browsersStateCopy = std::move (xml);
    return true;
}

void BasePluginEditor::browsersStateChanged()
{
    storeBrowsersState();
    // The browsers' layouts have no host parameter: the host is told directly, also in Live.
    plugin.updateHostDisplay();
}

void BasePluginEditor::showRefusal (const juce::String& title, const juce::String& message)
{
    messageAlert.reset();
    messageAlert = Zunt::AlertWindow::showMessage (this, title, message, nullptr);
}
