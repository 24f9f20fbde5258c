#include "editor/BasePluginEditor.h"

#include "core/state/BasePlugin.h"
#include "core/xml/ElementCopy.h"

namespace
{
constexpr int baseWidth = 1200;
constexpr int baseHeight = 700;
} // namespace

// The framework's default editor; products return their own.
EditorShell* BasePlugin::createEditor()
{
    return new BasePluginEditor (*this);
}

BasePluginEditor::BasePluginEditor (BasePlugin& owner) : plugin (owner)
{
    setOpaque (true);
    setSize (baseWidth, baseHeight);
}

BasePluginEditor::~BasePluginEditor()
{
    stopTimer();
}

void BasePluginEditor::initialize()
{
    initialized = true;
    editorInitialized();
}

void BasePluginEditor::setHostRefreshCallback (std::function<void()> callback)
{
    hostRefreshCallback = std::move (callback);
}

void BasePluginEditor::refreshHost()
{
    if (hostRefreshCallback)
        hostRefreshCallback();
}

void BasePluginEditor::readyForDisplay()
{
    displayed = true;
}

void BasePluginEditor::setSystemScale (float scale)
{
    if (std::isfinite (scale))
        systemScale.store (juce::jlimit (minimumSystemScale, maximumSystemScale, scale));
}

std::unique_ptr<juce::XmlElement> BasePluginEditor::createEditorState (bool)
{
    auto state = std::make_unique<juce::XmlElement> (getStateTagName());
    state->setAttribute ("systemScale", (double) systemScale.load());

    const juce::ScopedLock lock (stateLock);
    for (auto* child : keptStateChildren)
        state->addChildElement (new juce::XmlElement (*child));
    return state;
}

void BasePluginEditor::restoreEditorState (const juce::XmlElement& state)
{
    if (state.hasAttribute ("systemScale"))
        setSystemScale ((float) state.getDoubleAttribute ("systemScale", 1.0));

    {
        const juce::ScopedLock lock (stateLock);
        keptStateChildren.clear();
        for (auto* child : state.getChildIterator())
            if (! child->isTextElement())
                keptStateChildren.add (copyWithoutText (*child).release());
    }
    editorStateRestored();
}

void BasePluginEditor::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colours::black);
    g.setColour (juce::Colours::white);
    g.drawText (plugin.getName(), getLocalBounds(), juce::Justification::centred);
}
