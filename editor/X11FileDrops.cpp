#include "editor/X11FileDrops.h"

#include "editor/X11DropConnection.h"

#include <cstring>
#include <utility>

namespace
{
juce::pointer_sized_uint windowOf (juce::ComponentPeer* peer)
{
    return peer != nullptr ? reinterpret_cast<juce::pointer_sized_uint> (peer->getNativeHandle()) : 0;
}

/** The name of a refused file as its URI has it, escapes and all: what was wrong stays visible. */
juce::String nameOf (const juce::String& uri)
{
    return uri.fromLastOccurrenceOf ("/", false, false);
}
} // namespace

//==================================================================================================
X11FileDrops::X11FileDrops (juce::Component& editorToServe)
    : juce::ComponentMovementWatcher (&editorToServe), editor (editorToServe)
{
}

X11FileDrops::~X11FileDrops()
{
    cancelPendingUpdate();
    closeConnection();
}

bool X11FileDrops::isActive() const
{
    return connection != nullptr && connection->isTakingDrops();
}

void X11FileDrops::componentPeerChanged() { triggerAsyncUpdate(); }
void X11FileDrops::componentMovedOrResized (bool, bool) { triggerAsyncUpdate(); }
void X11FileDrops::componentVisibilityChanged() { triggerAsyncUpdate(); }
void X11FileDrops::handleAsyncUpdate() { update(); }

void X11FileDrops::closeConnection()
{
    // The toolkit's event loop may still hold the connection for a moment (it runs nothing then).
    if (auto closing = std::exchange (connection, nullptr))
        closing->close();
}

void X11FileDrops::update()
{
    const auto window = editor.isShowing() ? windowOf (editor.getPeer()) : 0;

    if (window == 0 || juce::Desktop::getInstance().getDisplays().displays.isEmpty())
    {
        closeConnection();
        return;
    }

    if (connection == nullptr || connection->getEditorWindow() != window)
    {
        closeConnection();
        connection = X11DropConnection::open (editor, window, [this] (juce::Point<int> position, const juce::String& why) {
            if (onRefused != nullptr)
                onRefused (position, why);
        });
        if (connection == nullptr)
            return;
    }

    connection->refresh();
}

juce::StringArray X11FileDrops::pathsFromUriList (const juce::String& text, juce::StringArray* refused)
{
    juce::StringArray paths;

    for (auto line : juce::StringArray::fromLines (text))
    {
        line = line.trim();
        if (! line.startsWithIgnoreCase ("file:"))
            continue; // comments, the "copy" line of copied files, other schemes

        // file:///path, file://localhost/path or file:/path
        auto rest = line.substring (5);
        if (rest.startsWith ("//"))
        {
            rest = rest.substring (2);
            const auto slash = rest.indexOfChar ('/');
            if (slash < 0)
                continue;
            const auto host = rest.substring (0, slash);
            if (host.isNotEmpty() && ! host.equalsIgnoreCase ("localhost") && host != juce::SystemStats::getComputerName())
            {
                if (refused != nullptr)
                    refused->add (nameOf (rest));
                continue;
            }
            rest = rest.substring (slash);
        }

        // The escapes are bytes of UTF-8.
        juce::MemoryBlock bytes;
        for (auto p = rest.toRawUTF8(); *p != 0; ++p)
        {
            if (*p == '%' && juce::CharacterFunctions::getHexDigitValue ((juce::juce_wchar) p[1]) >= 0
                && juce::CharacterFunctions::getHexDigitValue ((juce::juce_wchar) p[2]) >= 0)
            {
                const auto value = (char) (juce::CharacterFunctions::getHexDigitValue ((juce::juce_wchar) p[1]) * 16
                                           + juce::CharacterFunctions::getHexDigitValue ((juce::juce_wchar) p[2]));
                bytes.append (&value, 1);
                p += 2;
            }
            else
                bytes.append (p, 1);
        }

        // A NUL would end the path early (".../Good.kvprs%00.txt" would name "Good.kvprs"): no
        // file has one in its path, so such a URI is refused.
        if (std::memchr (bytes.getData(), 0, bytes.getSize()) != nullptr)
        {
            if (refused != nullptr)
                refused->add (nameOf (rest));
            continue;
        }

        const auto path = juce::String::fromUTF8 (static_cast<const char*> (bytes.getData()), (int) bytes.getSize());
        if (path.startsWithChar ('/'))
            paths.add (path);
    }

    return paths;
}
