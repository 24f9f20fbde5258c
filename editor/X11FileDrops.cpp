#include "editor/X11FileDrops.h"


#include <cstring>
#include <string>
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

/** The longest path and file name a file here can have (the system's PATH_MAX less its closing
    NUL, and NAME_MAX), in bytes. */
constexpr size_t maxPathBytes = 4096;
constexpr size_t maxNameBytes = 255;
/** The longest file URI that may name a file here: a host name and a path of maxPathBytes, each
    byte escaped. */
constexpr size_t maxUriBytes = 7 + 255 + 3 * maxPathBytes;

/** How often an open connection is served: a drag source's messages are answered within about a
    frame of the screen. */
constexpr int servingIntervalMs = 10;
} // namespace

//==================================================================================================
X11FileDrops::X11FileDrops (juce::Component& editorToServe) : editor (editorToServe)
{
    editor.addComponentListener (this);
}

X11FileDrops::~X11FileDrops()
{
    editor.removeComponentListener (this);
    cancelPendingUpdate();
    stopTimer();
    closeConnection();
}

bool X11FileDrops::isActive() const
{
    return connection != nullptr && connection->isTakingDrops();
}

void X11FileDrops::setHostWindow (juce::pointer_sized_uint window)
{
    hostWindow = window;
    hostSaysWhere = true;
    triggerAsyncUpdate();
}

void X11FileDrops::componentParentHierarchyChanged (juce::Component&) { triggerAsyncUpdate(); }
void X11FileDrops::componentVisibilityChanged (juce::Component&) { triggerAsyncUpdate(); }
void X11FileDrops::handleAsyncUpdate() { update(); }

void X11FileDrops::timerCallback()
{
    if (connection != nullptr)
        connection->serve();
}

void X11FileDrops::closeConnection()
{
    stopTimer();
    if (auto closing = std::exchange (connection, nullptr))
        closing->close();
}

void X11FileDrops::update()
{
    // The editor's own state only, where the host-facing layer says where it shows: its parents
    // are the host's to change on the host's thread.
    const auto window = hostSaysWhere ? (editor.isVisible() && editor.getParentComponent() != nullptr ? hostWindow.load() : 0)
                                      : (editor.isShowing() ? windowOf (editor.getPeer()) : 0);

    if (window == 0 || juce::Desktop::getInstance().getDisplays().displays.isEmpty())
    {
        closeConnection();
        return;
    }

    if (connection == nullptr || connection->getEditorWindow() != window)
    {
        closeConnection();
        connection = DesktopDropConnection::open (editor, window, [this] (juce::Point<int> position, const Refusal& refusal) {
            if (onRefused != nullptr)
                onRefused (position, refusal);
        });
        if (connection == nullptr)
            return;
        startTimer (servingIntervalMs);
    }

    connection->refresh();
}

juce::StringArray X11FileDrops::pathsFromUriList (const juce::String& text, std::vector<RefusedFile>* refused)
{
    return pathsFromUriList (text.toRawUTF8(), text.getNumBytesAsUTF8(), refused);
}

juce::StringArray X11FileDrops::pathsFromUriList (const char* text, size_t size, std::vector<RefusedFile>* refused)
{
    juce::StringArray paths;
    const auto refuse = [refused] (const juce::String& name, const char* why)
    {
        if (refused != nullptr)
            refused->push_back ({ shownName (name), why });
    };

    const auto isSpace = [] (char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    const auto* const end = text + size;
    for (const auto* next = text; next < end;)
    {
        // One line, without the white space around it; CR, LF and CR LF end lines.
        const auto* start = next;
        auto* lineEnd = start;
        while (lineEnd < end && *lineEnd != '\n' && *lineEnd != '\r')
            ++lineEnd;
        next = lineEnd + 1;
        while (start < lineEnd && isSpace (*start))
            ++start;
        while (lineEnd > start && isSpace (lineEnd[-1]))
            --lineEnd;
        const auto lineLength = (size_t) (lineEnd - start);
        if (lineLength < 5 || juce::String::fromUTF8 (start, 5).compareIgnoreCase ("file:") != 0)
            continue; // comments, the "copy" line of copied files, other schemes

        // A URI longer than any path here can be escaped to (and a host name) is refused before
        // any text is made of it: only its name's first bytes are read, for the message.
        if (lineLength > maxUriBytes)
        {
            const auto* name = lineEnd;
            while (name > start && name[-1] != '/')
                --name;
            const auto shown = juce::jmin ((size_t) (lineEnd - name), (size_t) shownNameBytes + 1);
            refuse (juce::String::fromUTF8 (name, (int) shown) + (shown < (size_t) (lineEnd - name) ? "..." : ""),
                    "a name longer than a file's can be");
            continue;
        }

        const auto line = juce::String::fromUTF8 (start, (int) lineLength);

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
                refuse (nameOf (rest), "a file of another computer");
                continue;
            }
            rest = rest.substring (slash);
        }

        // The escapes are bytes of UTF-8. Room for the whole line at once: a name of megabytes
        // costs one pass.
        const auto* raw = rest.toRawUTF8();
        const auto length = std::strlen (raw);
        std::string bytes;
        bytes.reserve (length);
        for (size_t i = 0; i < length; ++i)
        {
            if (raw[i] == '%' && i + 2 < length)
            {
                const auto high = juce::CharacterFunctions::getHexDigitValue ((juce::juce_wchar) raw[i + 1]);
                const auto low = juce::CharacterFunctions::getHexDigitValue ((juce::juce_wchar) raw[i + 2]);
                if (high >= 0 && low >= 0)
                {
                    bytes.push_back ((char) (high * 16 + low));
                    i += 2;
                    continue;
                }
            }
            bytes.push_back (raw[i]);
        }

        if (bytes.empty() || bytes.front() != '/')
            continue;

        // A NUL would end the path early (".../Good.kvprs%00.txt" would name "Good.kvprs"): no
        // file has one in its path.
        if (bytes.find ('\0') != std::string::npos)
        {
            refuse (nameOf (rest), "a name no file can have");
            continue;
        }

        // "file:///" names the root folder, and no file name: shown as it was sent.
        if (bytes.back() == '/')
        {
            const auto folder = nameOf (rest.dropLastCharacters (1));
            refuse (folder.isNotEmpty() ? folder + "/" : line, "a folder, not a file");
            continue;
        }

        // No file here has a longer path or name, and the checks of the drop's targets would
        // otherwise walk a made-up path of megabytes folder by folder.
        const auto lastSlash = bytes.rfind ('/');
        if (bytes.size() >= maxPathBytes || bytes.size() - lastSlash - 1 > maxNameBytes)
        {
            refuse (nameOf (rest), "a name longer than a file's can be");
            continue;
        }

        paths.add (juce::String::fromUTF8 (bytes.data(), (int) bytes.size()));
    }

    return paths;
}
