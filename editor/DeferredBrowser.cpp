#include "editor/DeferredBrowser.h"

#include <utility>

#include "browser/ContentBrowser.h"

DeferredBrowser::DeferredBrowser (const juce::String& contentTypeName, Maker makeBrowser)
    : typeName (contentTypeName), maker (std::move (makeBrowser))
{
}

DeferredBrowser::~DeferredBrowser() = default;

ContentBrowser& DeferredBrowser::get()
{
    if (browser == nullptr)
    {
        // A maker must not reach its own browser: that would make a second one.
        jassert (! making);
        making = true;
        browser = maker();
        making = false;
        jassert (browser != nullptr);

        // Taken out first: the browser reports its new layout while reading this one, and that
        // report must come from the browser, not from the copy.
        const auto layout = std::exchange (pendingLayout, {});
        if (layout.isValid())
            browser->loadState (layout);
        if (onMade)
            onMade (*browser);
    }
    return *browser;
}

juce::ValueTree DeferredBrowser::saveState() const
{
    if (browser != nullptr)
        return browser->saveState();
    if (pendingLayout.isValid())
        return pendingLayout.createCopy();

    juce::ValueTree defaults ("ContentBrowser");
    defaults.setProperty ("name", typeName, nullptr);
    return defaults;
}

void DeferredBrowser::loadState (const juce::ValueTree& layout)
{
    if (browser != nullptr)
        browser->loadState (layout);
    // Kept only what the browser would read: another type's layout is no layout of this browser.
    else if (layout.hasType ("ContentBrowser") && layout.getProperty ("name").toString() == typeName)
        pendingLayout = layout.createCopy();
}
