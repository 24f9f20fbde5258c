/*
 * Merges the plugin's host automation and MIDI maps into one sorted array and draws it in
 * fixed-size cells, filling each column downwards before the next begins. The container and its
 * list hold references to that array, so buildContent() refills it in place and then has the
 * container lay out and repaint. The available height sets the rows per column, and the resulting
 * number of columns sets the width of the list that the viewport scrolls.
 */
#include "editor/HostAutomationWindow.h"

#include <algorithm>
#include <cmath>

#include "core/state/BasePlugin.h"
#include "skin/EmbeddedFonts.h"

HostAutomationWindow::HostAutomationWindow (BasePlugin& owner) : plugin (owner)
{
    setWantsKeyboardFocus (true);
    container.setEmptyText (plugin.supportsHostAutomationMap() ? "No MIDI controller or host automation slot is assigned."
                                                               : "No MIDI controller is assigned.");
    addAndMakeVisible (container);
    buildContent();
}

bool HostAutomationWindow::keyPressed (const juce::KeyPress& key)
{
    if (! key.isKeyCode (juce::KeyPress::escapeKey))
        return false;

    setVisible (false);
    return true;
}

void HostAutomationWindow::buildContent()
{
    // Keyed by parameter name, so a parameter found in both maps gets one row; a name repeated
    // within one map keeps its last value.
    juce::HashMap<juce::String, Entry> byName (101);

    if (plugin.supportsHostAutomationMap())
        for (const auto& child : plugin.createHostAutomationMapTree())
        {
            Entry entry;
            entry.name = child.getProperty ("param").toString();
            entry.hostSlot = (int) child.getProperty ("index", -1);
            byName.set (entry.name, entry);
        }

    if (auto xml = plugin.getMidiControlMap().createXml())
    {
        // The map's own document, read back as a tree: it is text this program wrote.
        const auto tree = juce::ValueTree::fromXml (xml->toString());
        for (const auto& child : tree)
        {
            const auto name = child.getProperty ("param").toString();
            // A parameter already seen keeps its host slot and gains the controller; one that is
            // new here starts with -1 for both.
            auto entry = byName.contains (name) ? byName[name] : Entry { name, -1, -1 };
            entry.cc = (int) child.getProperty ("CC", -1);
            byName.set (name, entry);
        }
    }

    entries.clearQuick();
    for (juce::HashMap<juce::String, Entry>::Iterator i (byName); i.next();)
        entries.add (i.getValue());

    // The hash map yields its entries in no useful order. Rows with slots 3 and 7 come before a
    // row that has only CC 1, since the controller number counts only between rows without a slot.
    std::sort (entries.begin(), entries.end(), [] (const Entry& a, const Entry& b)
    {
        if ((a.hostSlot >= 0) != (b.hostSlot >= 0))
            return a.hostSlot >= 0;
        return a.hostSlot >= 0 ? a.hostSlot < b.hostSlot : a.cc < b.cc;
    });

    // Called directly because the container's bounds have not changed, yet the list's width
    // depends on the number of entries.
    container.resized();
    container.repaint();
}

void HostAutomationWindow::resized()
{
    WindowComponent::resized();
    container.setBounds (getContentBounds());
}

//==================================================================================================
HostAutomationWindow::Container::Container (const juce::Array<Entry>& shown) : entries (shown), list (shown)
{
    // Passing false leaves ownership with the container, because the list is its member and must
    // not be deleted by the viewport.
    viewport.setViewedComponent (&list, false);
    viewport.setScrollBarsShown (false, true);
    viewport.setWantsKeyboardFocus (false);
    addAndMakeVisible (viewport);
}

void HostAutomationWindow::Container::resized()
{
    const auto area = getLocalBounds();
    viewport.setBounds (area.getX() + 5, area.getY() + 5, juce::jmax (0, area.getWidth() - 10), juce::jmax (0, area.getHeight() - 5));

    const auto height = viewport.getHeight();
    const auto rowsPerColumn = height / rowHeight;
    int width = 0;
    // During construction the container has no size yet, so no row fits and the division must be
    // skipped. Later, a viewport height of 210 gives 10 rows, so 25 entries need 3 columns, 900
    // px.
    if (rowsPerColumn > 0 && ! entries.isEmpty())
        width = juce::jmax (0, (int) std::ceil ((double) entries.size() / (double) rowsPerColumn) * columnWidth);
    list.setSize (width, height);
}

void HostAutomationWindow::Container::setEmptyText (const juce::String& text)
{
    emptyText = text;
    repaint();
}

void HostAutomationWindow::Container::paint (juce::Graphics& g)
{
    const auto alpha = isEnabled() ? 1.0f : 0.5f;
    g.setColour (theme->getColour (themeListBackground).withAlpha (alpha));
    g.fillRoundedRectangle (getLocalBounds().toFloat(), 4.0f);

    if (entries.isEmpty())
    {
        g.setFont (EmbeddedFonts::defaultFont().withHeight (rowHeight * 0.665f));
        g.setColour (theme->getColour (themeText).withMultipliedAlpha (alpha));
        g.drawFittedText (emptyText, getLocalBounds().reduced (10), juce::Justification::centred, 3);
    }
}

void HostAutomationWindow::Container::List::paint (juce::Graphics& g)
{
    g.setColour (theme->getColour (themeGridLines));
    for (int x = columnWidth; x < getWidth(); x += columnWidth)
        g.drawVerticalLine (x, 0.0f, (float) getHeight());

    g.setFont (EmbeddedFonts::defaultFont().withHeight (rowHeight * 0.665f));
    g.setColour (theme->getColour (themeText));

    const auto rowsPerColumn = getHeight() / rowHeight;
    if (rowsPerColumn <= 0)
        return;

    for (int i = 0; i < entries.size(); ++i)
    {
        const auto& entry = entries.getReference (i);
        // With 10 rows per column, entry 12 lands in column 1, row 2: x = 300, y = 40.
        const auto x = columnWidth * (i / rowsPerColumn);
        const auto y = rowHeight * (i % rowsPerColumn);
        g.drawText (entry.name, x + 5, y, 195, rowHeight, juce::Justification::centredLeft, false);
        if (entry.hostSlot != -1)
            g.drawText ("ID:" + juce::String (entry.hostSlot), x + 200, y, 50, rowHeight, juce::Justification::centredLeft, false);
        if (entry.cc != -1)
            g.drawText ("CC:" + juce::String (entry.cc), x + 250, y, 50, rowHeight, juce::Justification::centredLeft, false);
    }
}
