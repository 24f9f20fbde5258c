// The windows the editor shell opens for its actions: the About and summary windows, the value
// tooltip and the parameter info panel, and the generic preset browser's part of the preset actions.
#include "editor/BasePluginEditor.h"

#include "core/state/BasePlugin.h"

void BasePluginEditor::showAboutWindow() {}

void BasePluginEditor::showSummaryWindow() {}

void BasePluginEditor::showValueTooltip (Parameter*, juce::Component* widget)
{
    infoWidget = widget;
}

void BasePluginEditor::showParameterInfo (Parameter* parameter, juce::Component* widget)
{
    if (parameter == nullptr || widget == nullptr)
        return;
    infoWidget = widget;
    plugin.getMidiControlMap().stopLearn (false);
}

bool BasePluginEditor::isInfoPanelShowing (Parameter*) const
{
    return false;
}

void BasePluginEditor::frontWindowItemClosed (juce::Component*, juce::Component*) {}

//==================================================================================================
void BasePluginEditor::movePresetSelection (int) {}

void BasePluginEditor::togglePresetBrowser() {}

void BasePluginEditor::showPresetSaveDialog (const juce::String&) {}

void BasePluginEditor::presetInitLoaded() {}

juce::ValueTree BasePluginEditor::writeBrowsersState()
{
    return juce::ValueTree ("Browsers");
}

void BasePluginEditor::restoreBrowsersState (const juce::ValueTree& tree)
{
    if (! tree.isValid() || ! tree.hasType ("Browsers"))
        return;
    keepBrowsersState (tree);
}
