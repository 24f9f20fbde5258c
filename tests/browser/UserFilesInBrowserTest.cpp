#include "browser/ContentBrowser.h"
#include "core/xml/UntrustedXml.h"
#include "editor/BasePluginEditor.h"
#include "tests/support/FactoryKorvalin.h"
#include "tests/support/FullDisk.h"
#include "tests/support/HeadlessDesktop.h"
#include "tests/support/MessagePump.h"

#include <gtest/gtest.h>

#include <map>
#include <vector>

// What the user made stays theirs through the preset browser: a filter design of any sensible
// size, and one the browser refuses, a preset it cannot read and favourites it cannot save. Each
// refusal or failure is told in the editor and leaves the user's file as it was.
namespace
{
struct ShellWithProductSkins : BasePluginEditor
{
    using BasePluginEditor::BasePluginEditor;
    int getBaseWidth() const override { return 1180; }
};

/** The plug-in over the factory content; the editor and its browser are made on demand, after
    the test has put its files in place, as a user's files are there before the editor opens. */
struct Session
{
    Session()
    {
        settings = plugin->getContentSettingsFolder (0);
        presets = plugin->getContentFolder (0);
        settings.createDirectory();
    }

    ~Session()
    {
        window.reset();
        editor.reset();
        for (auto& file : presets.findChildFiles (juce::File::findFiles, false, "*"))
            file.deleteFile();
        for (auto& file : settings.findChildFiles (juce::File::findFiles, false, "*"))
            file.deleteFile();
    }

    ContentBrowser& openBrowser()
    {
        plugin->getUserContent (0)->rescan (true);
        editor = std::make_unique<ShellWithProductSkins> (*plugin.plugin);
        editor->initialize();
        editor->readyForDisplay();
        editor->setSize (1180, 640);
        window = std::make_unique<HeadlessDesktopWindow> (*editor);
        editor->openPresetBrowser();
        pumpPendingMessages();
        return *editor->getPresetBrowser();
    }

    /** The message the browser shows, or empty. */
    juce::String shownMessage()
    {
        auto* dialog = editor != nullptr ? editor->getPresetBrowser()->getOperations().getOpenDialog() : nullptr;
        return dialog != nullptr && dialog->isShowing() ? dialog->getMessage() : juce::String();
    }

    juce::File userFilter() const { return settings.getChildFile ("User.filter"); }

    FactoryKorvalin plugin;
    juce::File settings, presets;
    std::unique_ptr<ShellWithProductSkins> editor;
    std::unique_ptr<HeadlessDesktopWindow> window;
};

/** A user's design as a person's editor may have written it (line feeds, one tab), so that a
    rewrite by the plug-in shows in the file's bytes even when it holds the same groups. */
juce::String filterText (int numGroups, int tagsPerGroup = 2, int extraTags = 0)
{
    juce::MemoryOutputStream text;
    text << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Filter>\n";
    for (int i = 0; i < numGroups; ++i)
    {
        juce::StringArray tags;
        for (int t = 0; t < tagsPerGroup + (i == 0 ? extraTags : 0); ++t)
            tags.add ("mine" + juce::String (i) + "-" + juce::String (t));
        text << "\t<group name=\"Mine " << i << "\" tags=\"" << tags.joinIntoString ("|") << "\"/>\n";
    }
    text << "</Filter>\n";
    return text.toUTF8();
}

juce::MemoryBlock bytesOf (const juce::File& file)
{
    juce::MemoryBlock bytes;
    file.loadFileAsData (bytes);
    return bytes;
}
} // namespace

// A user with thousands of groups keeps them through loading, opening the browser (which adds a
// preset's tag the design lacks) and saving a preset, byte for byte: the package's groups joined
// in front once pushed a design at the tag cap past it, and the cut design was written back
// (5,000 groups of 10 tags became 4,997). A file the browser refuses was once rewritten as an
// empty design at that moment; now it stays as it is and the browser says why when it opens.
TEST (UserFilesInBrowser, theUsersFilterGroupsStayWholeAndARefusedFileIsNeverWrittenOver)
{
    struct Case { const char* name; juce::String text; int groupsKept; const char* why; };
    const Case cases[] = {
        { "600 groups", filterText (600), 600, nullptr },
        { "6,000 groups", filterText (6000), 6000, nullptr },
        { "5,000 groups of 10 tags: at the tag cap", filterText (5000, 10), 5000, nullptr },
        { "one tag short of the tag cap", filterText (5000, 10, -1), 5000, nullptr },
        { "one tag beyond the tag cap", filterText (5000, 10, 1), 0, "tags" },
        { "beyond the group cap", filterText (maxDesignGroups + 1), 0, "groups" },
        { "damaged", filterText (20).dropLastCharacters (20), 0, "not well-formed" },
    };

    for (auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        Session session;
        auto* user = session.plugin->getUserContent (0);
        ASSERT_TRUE (session.userFilter().replaceWithText (c.text));
        ASSERT_TRUE (user->saveItem ("Tagged"));
        user->rescan (true);
        ASSERT_TRUE (user->setItemTags ("Tagged", { "Not In Any Design" }));
        const auto before = bytesOf (session.userFilter());

        auto& browser = session.openBrowser();
        ASSERT_TRUE (browser.saveItem ("Saved Later"));
        pumpPendingMessages();
        const auto& design = browser.getFiltersEditor().getUserDesign();
        EXPECT_TRUE (designTags (design).contains ("Not In Any Design")) << "the design still works for this session";

        if (c.why == nullptr)
        {
            int mine = 0;
            for (auto& name : designGroupNames (design))
                mine += name.startsWith ("Mine ") ? 1 : 0;
            EXPECT_EQ (mine, c.groupsKept);
            EXPECT_TRUE (bytesOf (session.userFilter()) == before) << "an accepted file was rewritten";
            EXPECT_EQ (session.shownMessage(), "");
        }
        else
        {
            EXPECT_TRUE (bytesOf (session.userFilter()) == before) << "the refused file was written over";
            EXPECT_TRUE (session.shownMessage().contains (session.userFilter().getFullPathName())) << session.shownMessage();
            EXPECT_TRUE (session.shownMessage().contains (c.why)) << session.shownMessage();
        }
    }
}

// The user's groups at the tag cap: moving a preset's tag into one of them would make a file the
// browser refuses to read next time. The move is refused with a message before anything is
// written; the file keeps its bytes and the panel shows the tag where it was.
TEST (UserFilesInBrowser, aGroupEditThatWouldMakeTheFileUnreadableIsRefusedBeforeAnythingIsWritten)
{
    Session session;
    auto* user = session.plugin->getUserContent (0);
    ASSERT_TRUE (session.userFilter().replaceWithText (filterText (5000, 10)));
    ASSERT_TRUE (user->saveItem ("Tagged"));
    user->rescan (true);
    ASSERT_TRUE (user->setItemTags ("Tagged", { "Not In Any Design" }));
    const auto before = bytesOf (session.userFilter());

    auto& browser = session.openBrowser();
    auto& panel = browser.getFiltersEditor().getFilterComp();
    auto* holder = panel.findGroupComp ("Not In Any Design");
    ASSERT_NE (holder, nullptr);
    ASSERT_EQ (holder->getGroup().name, "") << "the preset's tag is in the unnamed group";

    // "Move to" › "Mine 0", as the tag's menu offers it.
    const auto target = designGroupNames (panel.getDesign()).indexOf ("Mine 0");
    ASSERT_GE (target, 0);
    panel.buildTagMenu (*holder->findChip ("Not In Any Design"));
    panel.tagMenuChosen (100 + target);
    pumpPendingMessages();

    EXPECT_TRUE (bytesOf (session.userFilter()) == before) << "the file was written";
    EXPECT_TRUE (session.shownMessage().contains ("were not changed")) << session.shownMessage();
    EXPECT_TRUE (session.shownMessage().contains (session.userFilter().getFullPathName())) << session.shownMessage();
    holder = panel.findGroupComp ("Not In Any Design");
    ASSERT_NE (holder, nullptr);
    EXPECT_EQ (holder->getGroup().name, "") << "the panel shows the design as it is kept";
    EXPECT_EQ (browser.getFiltersEditor().getUserAdditions().groups.getFirst().tags.size(), 10);
}

// The item pane writes what the user changed and nothing else, as a user edits there: items
// picked with the list's keys, the pencil (which gives the field the keys), keys typed, Return or
// the check mark. A description longer than the field shows keeps its unseen rest when typed into
// at its start or the field's end (once that wrote the first 1,024 of 25,600 characters), and a
// long author or description selected whole and typed over holds the typed text alone (the rest
// was once glued on, mid-word); a text confirmed as it was is not written, blanks at its ends and
// all; and the plug-in's preset takes the metadata of its own item only, so that saving it
// afterwards keeps the loaded sound's author, description and tags.
TEST (UserFilesInBrowser, itemPaneEditsWriteOnlyWhatTheUserChangedAndOnlyToTheirOwnItems)
{
    const auto longText = juce::String::repeatedString ("word ", 5120).trimEnd() + "!";
    const juce::String padded ("  a padded text, thirty letters.   ");
    const juce::String longAuthor ("Guests of the house band, the string section, the choir and all their guests) of the Friday session");
    juce::String longDescription;
    for (int i = 0; longDescription.length() < 3000; ++i)
        longDescription << "w" << juce::String (i).paddedLeft ('0', 4) << " ";
    longDescription << "END-OF-TEXT";
    ASSERT_EQ (longText.length(), 25600);
    ASSERT_EQ (padded.length(), 35);
    ASSERT_GT (longAuthor.length(), ItemInfo::maxAuthorLength);

    enum Section { author, description };
    enum Typing { nothing, atStart, atEnd, blanksAtEnds, replaced };
    struct Case
    {
        const char* what;
        const char* click;
        bool extendUpwards;         // shift+Up: the item above is selected too, and loaded
        Section section;
        Typing typing;
        const char* typed;
        std::map<juce::String, juce::String> written;   // item name -> its new author or description
    };
    const std::vector<Case> cases = {
        { "long description, one character typed at its start", "Long", false, description, atStart, "X", { { "Long", "X" + longText } } },
        // After the case before: the field holds X and the first 1,023 characters.
        { "long description, one character typed at the field's end", "Long", false, description, atEnd, "Y",
          { { "Long", "X" + longText.substring (0, ItemInfo::maxDescriptionLength - 1) + "Y"
                          + longText.substring (ItemInfo::maxDescriptionLength - 1) } } },
        { "long author selected whole and typed over", "Guests", false, author, replaced, "Me", { { "Guests", "Me" } } },
        { "long description selected whole and typed over", "Guests", false, description, replaced, "Short new text",
          { { "Guests", "Short new text" } } },
        { "long description confirmed as it was", "Long", false, description, nothing, "", {} },
        { "padded description confirmed as it was", "Padded", false, description, nothing, "", {} },
        { "padded author confirmed as it was", "Zz Alpha", false, author, nothing, "", {} },
        { "padded author given other blanks at its ends", "Zz Alpha", false, author, blanksAtEnds, " ", {} },
        { "padded author changed inside: written trimmed", "Zz Alpha", false, author, atStart, "I", { { "Zz Alpha", "I  Me" } } },
        { "two presets, the loaded one first: both authors", "Zz Beta", true, author, replaced, "Ann",
          { { "Zz Alpha", "Ann" }, { "Zz Beta", "Ann" } } },
    };

    Session session;
    auto* user = session.plugin->getUserContent (0);
    auto make = [user] (const char* name, const juce::String& authorText, const juce::String& descriptionText, const char* tag)
    {
        ASSERT_TRUE (user->saveItem (name));
        user->rescan (true);
        ASSERT_TRUE (user->setItemAuthor (name, authorText));
        ASSERT_TRUE (user->setItemDescription (name, descriptionText));
        ASSERT_TRUE (user->setItemTags (name, { tag }));
    };
    make ("Guests", longAuthor, longDescription, "Guests Tag");
    make ("Long", "Lou", longText, "Long Tag");
    make ("Padded", "Pat", padded, "Padded Tag");
    make ("Zz Alpha", "  Me  ", "Alpha's own", "Alpha Tag");
    make ("Zz Beta", "Bo", "Beta's own", "Beta Tag");
    const juce::StringArray names { "Guests", "Long", "Padded", "Zz Alpha", "Zz Beta" };

    auto& browser = session.openBrowser();
    auto& list = browser.getResultsList();
    auto& info = browser.getItemInfo();
    auto& window = *session.window;
    auto fileOf = [&session] (const juce::String& name) { return session.presets.getChildFile (name + ".kvprs"); };
    auto attribute = [&] (const juce::String& name, const char* which)
    {
        auto xml = juce::parseXML (fileOf (name));
        return xml != nullptr ? xml->getStringAttribute (which) : juce::String ("(unreadable)");
    };
    auto key = [&window] (juce::juce_wchar c) { window.pressKey (juce::KeyPress (c, {}, c)); };

    for (auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // The list's keys: the pointer stays out of the way (a headless window cannot change the
        // cursor that a field or a disabled list would give it).
        list.grabKeyboardFocus();
        list.select ({ user, c.click }, true, true);
        if (c.extendUpwards)
            window.pressKey (juce::KeyPress (juce::KeyPress::upKey, juce::ModifierKeys::shiftModifier, 0));
        pumpPendingMessages();
        const auto loaded = session.plugin->getPresetSlotName (0);
        ASSERT_EQ (loaded, c.extendUpwards ? "Zz Alpha" : c.click);

        std::map<juce::String, juce::MemoryBlock> before;
        for (auto& name : names)
            before[name] = bytesOf (fileOf (name));

        auto& header = c.section == author ? info.getAuthorHeader() : info.getDescriptionHeader();
        auto& field = c.section == author ? info.getAuthorEditor() : info.getDescriptionEditor();
        header.getEditButton().triggerClick();
        pumpPendingMessages();
        ASSERT_NE (info.getEditMode(), (int) ItemInfo::viewMode);
        ASSERT_TRUE (field.hasKeyboardFocus (false)) << "the edited field takes the keys";

        if (c.typing == atStart)
            window.pressKey (juce::KeyPress (juce::KeyPress::homeKey, juce::ModifierKeys::ctrlModifier, 0));
        else if (c.typing == atEnd)
            window.pressKey (juce::KeyPress (juce::KeyPress::endKey, juce::ModifierKeys::ctrlModifier, 0));
        else if (c.typing == replaced)
            window.pressKey (juce::KeyPress ('a', juce::ModifierKeys::ctrlModifier, 0));
        else if (c.typing == blanksAtEnds)
        {
            window.pressKey (juce::KeyPress (juce::KeyPress::endKey, juce::ModifierKeys::ctrlModifier, 0));
            key (' ');
            window.pressKey (juce::KeyPress (juce::KeyPress::homeKey, juce::ModifierKeys::ctrlModifier, 0));
            window.pressKey (juce::KeyPress (juce::KeyPress::deleteKey));
        }

        const juce::String typed (c.typed);
        for (auto p = typed.getCharPointer(); c.typing != blanksAtEnds && ! p.isEmpty(); ++p)
            key (*p);
        pumpPendingMessages();

        if (c.section == author)
            window.pressKey (juce::KeyPress (juce::KeyPress::returnKey));
        else
            header.getOkButton().triggerClick();
        pumpPendingMessages();
        ASSERT_EQ (info.getEditMode(), (int) ItemInfo::viewMode);

        for (auto& name : names)
        {
            const auto found = c.written.find (name);
            if (found == c.written.end())
                EXPECT_TRUE (bytesOf (fileOf (name)) == before[name]) << name << " was written";
            else
            {
                const auto stored = attribute (name, c.section == author ? "author" : "desc");
                EXPECT_TRUE (stored == found->second) << name << " holds " << stored.length() << " characters: "
                                                      << stored.substring (0, 40) << "...";
            }
        }

        // Saved now, the plug-in's preset carries the loaded item's metadata as its file holds it.
        ASSERT_TRUE (browser.saveItem ("Saved"));
        pumpPendingMessages();
        for (auto* which : { "author", "desc", "tags" })
            EXPECT_TRUE (attribute ("Saved", which) == attribute (loaded, which))
                << which << ": " << attribute ("Saved", which).substring (0, 40) << "...";
        ASSERT_TRUE (user->removeItem ("Saved"));
        pumpPendingMessages();
    }
}

// A user preset the plug-in cannot read: selecting it loads nothing (neither its name nor its
// values), editing its author writes nothing; both say so. It once "loaded" by name only, and an
// edit replaced the file with a preset without values.
TEST (UserFilesInBrowser, aPresetThatCannotBeReadChangesNoSoundNameOrByteAndSaysSo)
{
    struct Case { const char* name; juce::String text; const char* why; };
    const Case cases[] = {
        { "Damaged", "<Preset author=\"Ann\"><Parameters><Parameter name=", "not well-formed" },
        { "Oversized", "<Preset author=\"Ann\"><Parameters/>" + juce::String::repeatedString ("<!-- filler -->", 1200000) + "</Preset>",
          "larger than" },
    };

    Session session;
    for (auto& c : cases)
        ASSERT_TRUE (session.presets.getChildFile (juce::String (c.name) + ".kvprs").replaceWithText (c.text));

    auto& browser = session.openBrowser();
    auto& list = browser.getResultsList();
    auto& info = browser.getItemInfo();
    const auto loadedName = session.plugin->getPresetSlotName (0);
    const auto loadedValues = session.plugin->createPresetXml (0)->toString();
    auto* user = session.plugin->getUserContent (0);

    for (auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto file = session.presets.getChildFile (juce::String (c.name) + ".kvprs");
        const auto before = bytesOf (file);

        list.select ({ user, c.name }, true, true);
        pumpPendingMessages();
        ASSERT_EQ (info.getSelection().current.name, c.name);
        EXPECT_EQ (session.plugin->getPresetSlotName (0), loadedName);
        EXPECT_EQ (session.plugin->createPresetXml (0)->toString(), loadedValues);
        EXPECT_TRUE (session.shownMessage().contains ("could not be loaded")) << session.shownMessage();
        EXPECT_TRUE (session.shownMessage().contains (c.why)) << session.shownMessage();
        browser.getOperations().alertWindowClosed (browser.getOperations().getOpenDialog(), 3);

        info.getAuthorHeader().getEditButton().triggerClick();
        pumpPendingMessages();
        info.getAuthorEditor().setText ("Me", true);
        info.getAuthorHeader().getOkButton().triggerClick();
        pumpPendingMessages();

        EXPECT_TRUE (bytesOf (file) == before) << "the edit wrote the file";
        EXPECT_TRUE (session.shownMessage().contains ("was not changed")) << session.shownMessage();
        EXPECT_TRUE (session.shownMessage().contains (c.why)) << session.shownMessage();
        EXPECT_EQ (session.plugin->getPresetSlotName (0), loadedName);
        browser.getOperations().alertWindowClosed (browser.getOperations().getOpenDialog(), 3);
    }
}

// An author edit that would make the file pass the reader's 16 MB (its text is laid out again
// when written) writes nothing and says why.
TEST (UserFilesInBrowser, anEditThatWouldMakeAPresetUnreadableWritesNothingAndSaysWhy)
{
    const juce::String head = R"(<Preset author="Ann" desc=")";
    const juce::String tail = R"("><Parameters><Parameter name="FX" value="40"/></Parameters></Preset>)";
    const auto text = head + juce::String::repeatedString ("x", (int) UntrustedXml::defaultMaxBytes - 5 - head.length() - tail.length()) + tail;

    Session session;
    const auto file = session.presets.getChildFile ("Full.kvprs");
    ASSERT_TRUE (file.replaceWithText (text));
    const auto before = bytesOf (file);

    auto& browser = session.openBrowser();
    auto& info = browser.getItemInfo();
    browser.getResultsList().select ({ session.plugin->getUserContent (0), "Full" }, true, true);
    pumpPendingMessages();
    ASSERT_EQ (info.getSelection().current.name, "Full");

    info.getAuthorHeader().getEditButton().triggerClick();
    pumpPendingMessages();
    info.getAuthorEditor().setText ("Me", true);
    info.getAuthorHeader().getOkButton().triggerClick();
    pumpPendingMessages();

    EXPECT_TRUE (bytesOf (file) == before) << "the edit wrote the file";
    EXPECT_TRUE (session.shownMessage().contains ("was not changed")) << session.shownMessage();
    EXPECT_TRUE (session.shownMessage().contains ("could not be loaded again")) << session.shownMessage();
}

// Marking a favourite when the disk is full: the mark is not kept, and the user is told so, as a
// failed preset save is.
TEST (UserFilesInBrowser, aFavouriteThatCannotBeSavedSaysSo)
{
    Session session;
    auto& browser = session.openBrowser();
    auto& list = browser.getResultsList();
    auto* factory = session.plugin->getFactoryContent (0);
    const auto favourites = session.settings.getChildFile ("Factory.favorites");

    // Enough favourites that the next save passes the full disk's few hundred bytes.
    const auto names = factory->getItemNames();
    ASSERT_GE (names.size(), 8);
    juce::Array<ResultsList::ItemKey> marked;
    for (int i = 0; i < 6; ++i)
        marked.add ({ factory, names[i] });
    list.setSelection (marked, true);
    list.applyMenuResult (5, marked.getFirst());
    pumpPendingMessages();
    ASSERT_EQ (session.shownMessage(), "");
    const auto before = bytesOf (favourites);
    ASSERT_GT (before.getSize(), 256u);

    list.select ({ factory, names[7] }, true, false);
    withFullDisk ([&]
    {
        list.applyMenuResult (5, { factory, names[7] });
        pumpPendingMessages();
    });

    EXPECT_TRUE (bytesOf (favourites) == before);
    EXPECT_TRUE (session.shownMessage().contains ("favourites")) << session.shownMessage();
    EXPECT_TRUE (session.shownMessage().contains ("could not be saved")) << session.shownMessage();
    EXPECT_TRUE (session.shownMessage().contains (favourites.getFullPathName())) << session.shownMessage();
}
