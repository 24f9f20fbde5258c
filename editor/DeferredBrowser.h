#pragma once

#include <functional>
#include <memory>

#include <juce_data_structures/juce_data_structures.h>

class ContentBrowser;

/** A content browser that is made the first time something reaches it, not with the editor.
    An editor nobody browses in then holds none of the browser's text fields: each one keeps the
    toolkit asking the X server where the mouse is, ten times a second, for as long as it lives.
    Until the browser exists, the layout restored for it is kept as it came and written back
    unchanged, and it is applied when the browser is made. Message thread. */
class DeferredBrowser
{
public:
    using Maker = std::function<std::unique_ptr<ContentBrowser>()>;

    /** typeName is the content type's name, the one the browser writes into its layout. */
    DeferredBrowser (const juce::String& typeName, Maker maker);
    ~DeferredBrowser();

    /** The browser, made now if it was not yet (with the layout kept for it); onMade then runs. */
    ContentBrowser& get();
    /** The browser if it was made; null otherwise. */
    ContentBrowser* getIfMade() const noexcept { return browser.get(); }

    /** The browser's layout; before it exists, the one restored for it, or one naming only its
        content type (which a browser reads as its defaults). */
    juce::ValueTree saveState() const;
    /** Passed to the browser when it exists, else kept until it is made. */
    void loadState (const juce::ValueTree& layout);

    /** After the browser was made and given its layout: what the editor brings up to date in it
        (the loaded item, its place beside the skin). */
    std::function<void (ContentBrowser&)> onMade;

private:
    juce::String typeName;
    Maker maker;
    std::unique_ptr<ContentBrowser> browser;
    juce::ValueTree pendingLayout;
    bool making = false;
};
