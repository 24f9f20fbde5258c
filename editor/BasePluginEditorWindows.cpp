// The editor shell's widget windows: the parameter info panel, the value tooltip, the MIDI
// summary and the About window.

#include "editor/AboutWindow.h"
#include "editor/BasePluginEditor.h"
#include "editor/HostAutomationWindow.h"
#include "editor/ParameterTooltip.h"

#include "core/state/BasePlugin.h"
#include "skin/ScaledGUI.h"

// Takes ownership of a window and puts it out of use without destroying it here, so a caller may
// still be inside one of the window's own callbacks. Null is accepted and ignored, which lets
// callers pass a member that has already been emptied.
void BasePluginEditor::retire (std::unique_ptr<juce::Component> window)
{
    if (window == nullptr)
        return;
    if (auto* tooltip = dynamic_cast<ParameterTooltip*> (window.get()))
        tooltip->detach();
    if (auto* info = dynamic_cast<ParameterInfo*> (window.get()))
    {
        // The panel stays alive for a while after this, so its timer, its calls to this editor and
        // its parameters are cut off now rather than left to its destructor.
        info->stopTimer();
        info->removeListener (this);
        info->removeAllParameters();
    }
    window->setVisible (false);
    if (auto* parent = window->getParentComponent())
        parent->removeChildComponent (window.get());
    retiredWindows.windows.push_back (std::move (window));
    // Triggers that come before the update has run are merged into one, so the list may hold
    // several windows by then.
    retiredWindows.triggerAsyncUpdate();
}

void BasePluginEditor::dismissWidgetPopups()
{
    // If close() reaches frontWindowItemClosed() before it returns, the member is already empty
    // and the retire() below gets null and does nothing.
    if (parameterInfo != nullptr)
    {
        rememberedInfoToggle = parameterInfo->isExpanded();
        plugin.getMidiControlMap().stopLearn (false);
        close (parameterInfo.get());
        retire (std::move (parameterInfo));
    }
    if (parameterTooltip != nullptr)
    {
        close (parameterTooltip.get());
        retire (std::move (parameterTooltip));
    }
    infoWidget = nullptr;
}

//==================================================================================================
void BasePluginEditor::showParameterInfo (Parameter* parameter, juce::Component* widget)
{
    if (parameter == nullptr || widget == nullptr)
        return;

    // Set before the old panel goes. That panel is moved out of its member before close(), so
    // frontWindowItemClosed() does not match it and leaves this new widget in place.
    infoWidget = widget;
    plugin.getMidiControlMap().stopLearn (false);

    if (parameterInfo != nullptr)
    {
        // Read while the old panel still exists, so that the new one opens expanded or collapsed
        // as the user left it.
        rememberedInfoToggle = parameterInfo->isExpanded();
        auto old = std::move (parameterInfo);
        close (old.get());
        retire (std::move (old));
    }

    parameterInfo = std::make_unique<ParameterInfo> (plugin, parameter, rememberedInfoToggle);
    ScaledGUI::applyTransform (*parameterInfo, getGuiScale());
    parameterInfo->addListener (this);
    // Gives the panel its first position. The member must be assigned by now, because the call
    // ignores a panel that is not the current one.
    parameterInfoSizeChanged (parameterInfo.get());
}

// Just starts the closing: the member keeps the panel until frontWindowItemClosed() retires it.
void BasePluginEditor::closeParameterInfo()
{
    if (parameterInfo != nullptr)
        close (parameterInfo.get());
}

void BasePluginEditor::parameterInfoSizeChanged (ParameterInfo* info)
{
    if (info == nullptr || info != parameterInfo.get())
        return;

    auto* widget = infoWidget.getComponent();
    // The widget may have gone while the panel stayed open; the panel is then centred on the
    // editor.
    if (widget == nullptr)
    {
        placeAt (this, info, nullptr, juce::Justification::centred, juce::Justification::centred, {}, transientMode);
        return;
    }

    const auto skinWidth = getSkinPanel() != nullptr ? getSkinPanel()->getWidth() : getWidth();
    const auto area = getLocalArea (widget, widget->getLocalBounds());
    const auto panelWidth = ScaledGUI::getScaledWidth (*info, getGuiScale());
    constexpr int leftCentred = juce::Justification::left | juce::Justification::verticallyCentred;
    constexpr int rightCentred = juce::Justification::right | juce::Justification::verticallyCentred;

    // With a skin 600 wide and a panel 200 wide, a widget ending at 300 gives 500 and the first
    // branch; one ending at 400 gives exactly 600 and takes the other side.
    if (area.getRight() + panelWidth < skinWidth)
        placeAt (this, info, widget, leftCentred, rightCentred, { 5, 0 }, transientMode);
    else
        placeAt (this, info, widget, rightCentred, leftCentred, { -5, 0 }, transientMode);
}

void BasePluginEditor::parameterInfoCloseRequested (ParameterInfo* info)
{
    if (info != nullptr && info == parameterInfo.get())
        close (info);
}

//==================================================================================================
juce::String BasePluginEditor::getTooltipText (Parameter* parameter)
{
    return parameter != nullptr ? parameter->getDisplayText() : juce::String();
}

void BasePluginEditor::showParameterTooltip (Parameter* parameter, juce::Component* widget)
{
    if (parameter == nullptr || widget == nullptr)
        return;

    infoWidget = widget;
    closeParameterTooltip();
    parameterTooltip = std::make_unique<ParameterTooltip> (this, parameter, widget);
    auto* tooltip = parameterTooltip.get();
    // The tooltip calls this from inside its own parameter callback: it is let go of here and
    // deleted once that call has returned.
    tooltip->onClose = [this, tooltip]
    {
        // The captured pointer is compared, not dereferenced, so a late call from a replaced
        // tooltip leaves its successor alone.
        if (parameterTooltip.get() == tooltip)
            retire (std::move (parameterTooltip));
    };
}

void BasePluginEditor::closeParameterTooltip()
{
    if (parameterTooltip == nullptr)
        return;
    // Emptied before close(), so an onClose during it finds no match and the tooltip is retired
    // once, below.
    auto old = std::move (parameterTooltip);
    close (old.get());
    retire (std::move (old));
}

//==================================================================================================
void BasePluginEditor::showSummaryWindow()
{
    if (summaryWindow != nullptr)
    {
        auto old = std::move (summaryWindow);
        close (old.get());
        retire (std::move (old));
    }

    summaryWindow = std::make_unique<HostAutomationWindow> (plugin);
    summaryWindow->sendLookAndFeelChange();
    summaryWindow->getTitleLabel().setText (plugin.supportsHostAutomationMap() ? "MIDI / Automation Summary" : "MIDI Summary",
                                            juce::dontSendNotification);
    addChildComponent (summaryWindow.get());
    // Leaves 50 on each side: an 800 by 600 editor gives 700 by 500. Below 100 the size becomes 0,
    // not negative.
    const auto area = getLocalBounds().withSizeKeepingCentre (juce::jmax (getWidth(), 100) - 100, juce::jmax (getHeight(), 100) - 100);
    ScaledGUI::setBoundsScaled (*summaryWindow, area, getGuiScale());
    showItem (this, summaryWindow.get(), transientMode);
    // The keys go to it while it is in front (a popup that takes keys owns them, as a dialog
    // does), so that keys typed over it reach nothing behind it and Escape closes it.
    if (summaryWindow->isShowing())
        summaryWindow->grabKeyboardFocus();
}

std::unique_ptr<AboutWindow> BasePluginEditor::createAboutWindow()
{
    return std::make_unique<AboutWindow> (*this);
}

void BasePluginEditor::showAboutWindow()
{
    if (aboutWindow != nullptr)
    {
        auto old = std::move (aboutWindow);
        close (old.get());
        retire (std::move (old));
    }

    aboutWindow = createAboutWindow();
    // A null result means no window is shown, though the previous one has already been retired.
    if (aboutWindow == nullptr)
        return;

    aboutWindow->sendLookAndFeelChange();
    addChildComponent (aboutWindow.get());
    ScaledGUI::setBoundsScaled (*aboutWindow, getAboutWindowBounds(), getGuiScale());
    showItem (this, aboutWindow.get(), modalCoveredMode);
    // The keys go to it, so that Escape closes it.
    if (aboutWindow->isShowing())
        aboutWindow->grabKeyboardFocus();
}

//==================================================================================================
void BasePluginEditor::frontWindowItemClosed (juce::Component* item, juce::Component*)
{
    // Needed before the comparisons: null would equal an empty parameterInfo, which is then
    // dereferenced.
    if (item == nullptr)
        return;

    if (item == parameterInfo.get())
    {
        // Must come before retire(), which leaves parameterInfo null.
        rememberedInfoToggle = parameterInfo->isExpanded();
        plugin.getMidiControlMap().stopLearn (false);
        retire (std::move (parameterInfo));
        infoWidget = nullptr;
    }
    else if (item == aboutWindow.get())
        retire (std::move (aboutWindow));
    else if (item == summaryWindow.get())
        retire (std::move (summaryWindow));
}
