#include "tests/fuzz/FuzzTargets.h"

#include "browser/FiltersEditor.h"
#include "core/content/Package.h"
#include "core/content/PackageBuilder.h"
#include "core/content/PackageSignature.h"
#include "core/content/Preset.h"
#include "core/content/UserAttributes.h"
#include "core/content/UserTagging.h"
#include "core/parameters/ParameterManager.h"
#include "core/xml/UntrustedXml.h"
#include "effect/Korvalin.h"
#include "skin/PackageSkin.h"
#include "tests/core/state/TestPlugin.h"
#include "tests/support/KorvalinInstance.h"
#include "tests/support/MessagePump.h"
#include "tests/support/TemporaryFolder.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <unordered_set>
#include <vector>

namespace fuzz
{
namespace
{
const juce::File& scratchFolder()
{
    // Removed with its files when the program ends.
    static const TemporaryFolder scratch;
    return scratch.folder;
}

juce::File scratchFile (const char* name)
{
    return scratchFolder().getChildFile (name);
}

/** Makes a plug-in that is never torn down (see FuzzMain.cpp) with its temporary folder inside the
    scratch folder, so that folder goes when the program ends instead of staying behind. */
template <typename Make>
auto makeKeptPlugin (Make make)
{
    const auto previous = juce::SystemStats::getEnvironmentVariable ("TMPDIR", {});
    ::setenv ("TMPDIR", scratchFolder().getFullPathName().toRawUTF8(), 1);
    auto* plugin = make();
    if (previous.isEmpty())
        ::unsetenv ("TMPDIR");
    else
        ::setenv ("TMPDIR", previous.toRawUTF8(), 1);
    return plugin;
}

// One plug-in for the whole run, as a host keeps one: every input lands on whatever the previous
// inputs left, which is also what a host's user does.
Korvalin& product()
{
    // Kept to the end of the process, never torn down (see FuzzMain.cpp).
    static Korvalin* plugin = makeKeptPlugin ([] {
        useTemporaryDataFolders();
        return startKorvalin().release();
    });
    return *plugin;
}

TestPlugin& pluginWithAutomationMap()
{
    static TestPlugin* plugin = makeKeptPlugin ([] {
        TestPluginSettings settings;
        settings.userAssignableMap = true;
        auto* p = new TestPlugin (settings);
        p->startUp();
        return p;
    });
    return *plugin;
}

juce::File fileOf (const char* name, const uint8_t* data, size_t size)
{
    auto file = scratchFile (name);
    file.replaceWithData (data, size);
    return file;
}

void saveState()
{
    // The host's next save: a foreign state must never make it fail.
    juce::MemoryBlock saved;
    product().getStateInformation (saved);
    pumpPendingMessages();
}

void stateChunkRaw (const uint8_t* data, size_t size)
{
    product().setStateInformation (data, (int) size);
    pumpPendingMessages();
    saveState();
}

void stateChunkXml (const uint8_t* data, size_t size)
{
    juce::MemoryBlock chunk;
    chunk.append ("VC2!", 4);
    const auto length = juce::ByteOrder::swapIfBigEndian ((juce::uint32) size);
    chunk.append (&length, 4);
    chunk.append (data, size);
    stateChunkRaw (static_cast<const uint8_t*> (chunk.getData()), chunk.getSize());
}

void preset (const uint8_t* data, size_t size)
{
    auto& manager = product().getParameterManager();

    for (const bool headerOnly : { true, false })
    {
        juce::MemoryInputStream stream (data, size, false);
        Preset read (stream, manager, headerOnly, "Fuzz");
        read.toXmlString (manager);
    }

    Preset fromFile (fileOf ("Fuzz.kvprs", data, size), manager, false);
}

void midiControlMap (const uint8_t* data, size_t size)
{
    auto& map = product().getMidiControlMap();

    if (map.loadFile (fileOf ("Fuzz.kvccmap", data, size)))
        map.saveFile (scratchFile ("Saved.kvccmap"));
}

void automationMap (const uint8_t* data, size_t size)
{
    auto& plugin = pluginWithAutomationMap();

    if (plugin.loadHostAutomationTemplate (fileOf ("Fuzz.xml", data, size)))
        plugin.saveHostAutomationTemplate (scratchFile ("Saved.xml"));

    pumpPendingMessages();
}

void parameterTable (const uint8_t* data, size_t size)
{
    ParameterManager manager (data, (int) size);
    manager.load();

    for (int i = 0; i < manager.getNumParameters(); ++i)
        if (auto* parameter = manager.getParameterAt (i))
            parameter->getText();
}

void userTables (const uint8_t* data, size_t size)
{
    const auto favouritesFile = fileOf ("User.favorites", data, size);
    const auto taggingFile = fileOf ("User.tagging", data, size);

    UserAttributes favourites (true, "favorites", favouritesFile);
    favourites.load ({ "Hall", "Room" });
    favourites.set ("Hall", true);
    favourites.save();

    UserTagging tagging (true, taggingFile);
    tagging.load ({ "Hall", "Room" });
    tagging.setTags ("Room", { "Mine" });
    tagging.save();
    pumpPendingMessages();
}

// What every design read from outside must be, whatever the input: within the caps, group names
// unique ignoring case, no tag in two groups, at most one unnamed group and that one last.
/** extraGroups and extraTags: what a join may hold beyond the caps (the design it joined onto). */
void checkDesign (const FilterDesign& design, int extraGroups = 0, int extraTags = 0)
{
    std::unordered_set<juce::String> names, tags;
    int numTags = 0;

    for (int i = 0; i < design.groups.size(); ++i)
    {
        const auto& group = design.groups.getReference (i);
        std::unordered_set<juce::String> own;

        if (! names.insert (group.name.toUpperCase()).second || (group.name.isEmpty() && i != design.groups.size() - 1))
            std::abort();

        for (auto& tag : group.tags)
            if (own.insert (tag).second && ! tags.insert (tag).second)
                std::abort();

        numTags += group.tags.size();
    }

    if (design.groups.size() > maxDesignGroups + extraGroups || numTags > maxDesignTags + extraTags)
        std::abort();
}

// The input is a filter design document, as "User.filter", a package's ".filter" entry or the
// "Filter" of a browser's state brings it: read, joined onto a package design, shown in the filters
// editor, restored as the active filter and written back.
void filterDesign (const uint8_t* data, size_t size)
{
    product(); // the message thread's set-up, as for the other targets

    const auto userFile = fileOf ("User.filter", data, size);
    const auto read = FiltersEditor::readDesignFile (userFile);
    checkDesign (read);

    const auto reread = FiltersEditor::designFromText (FiltersEditor::writeDesignFile (read));
    checkDesign (reread);

    FilterDesign package;
    addTagGroup (package, "Size", { "Small", "Large" }, false);
    addTagGroup (package, "", { "Loose" }, false);
    // The caps bound what is read; a join holds both designs whole.
    const auto packageTags = designTags (package).size();
    checkDesign (joinDesigns (package, read), package.groups.size(), packageTags);

    FiltersEditor editor (userFile);
    editor.setDefaultDesign (package);
    editor.setWidth (300);
    checkDesign (editor.getUserDesign(), package.groups.size(), packageTags);

    auto state = editor.saveState();
    auto active = read;
    active.name = FiltersEditor::activeStateName;
    state.removeAllChildren (nullptr);
    state.appendChild (FiltersEditor::designToXml (active), nullptr);
    editor.loadState (state);
    checkDesign (editor.getActiveDesign());

    auto edited = editor.getUserDesign();
    addTagGroup (edited, "Fuzz", { "Mine" }, false);
    editor.setUserDesign (edited, true);
    pumpPendingMessages();
}

// The package targets' key pair, made once per run (the first call happens in
// LLVMFuzzerInitialize) and never written anywhere. The smallest modulus that holds a 128-bit digest:
// JUCE's key operation costs about the cube of the key's bits under the sanitisers, and a
// 512-bit pair held a run to a few inputs a second.
const std::pair<juce::RSAKey, juce::RSAKey>& packageKeys()
{
    static const auto keys = [] {
        juce::RSAKey publicKey, privateKey;
        juce::RSAKey::createKeyPair (publicKey, privateKey, 160);
        return std::make_pair (publicKey, privateKey);
    }();
    return keys;
}

// A public key whose exponent is 1: the signature of a package is then its digest, so a whole
// package file made without any private key passes the check and the reader behind it runs.
const juce::RSAKey& digestKey()
{
    static const juce::RSAKey key ("1," + juce::String::repeatedString ("f", 34) + "1");
    return key;
}

// Everything a content source and a skin do with a verified package.
void readPackage (const Package& opened)
{
    // The plug-in first, even for a refused package: the set-up run then starts it, so its start is
    // not charged to the first genuine input's time limit.
    auto& manager = product().getParameterManager();

    if (! opened.isValid())
        return;
    Package::EntryIterator entries (opened);

    for (int count = 0; count < 64; ++count)
    {
        const juce::ZipFile::ZipEntry* entry = nullptr;
        std::unique_ptr<juce::InputStream> stream (entries.next (&entry));

        if (stream == nullptr)
            break;

        Preset read (*stream, manager, false, "Entry");

        // The same entry again by name, as loading and exporting an item open it.
        std::unique_ptr<juce::InputStream> byName (opened.createEntryStream (entry->filename));
        if (byName != nullptr)
            byName->readEntireStreamAsString();
    }

    opened.findEntries ("*.kvprs", true, 0);
    opened.containsEntry (".filter");
}

// The input is the package's content archive: it is signed with the run's key, so every input
// reaches the readers behind the signature check. Under the sanitisers the signature costs a
// millisecond or two with the small key.
void package (const uint8_t* data, size_t size)
{
    const juce::MemoryBlock content (data, size);
    juce::MemoryInputStream contentStream (data, size, false); // the digest as the reader makes it
    const auto signature = PackageSignature::sign (juce::MD5 (contentStream), packageKeys().second);
    const auto outer = PackageBuilder::createOuterArchive (signature, content);
    const auto file = scratchFile ("Fuzz.zuntpkg");
    file.replaceWithData (outer.getData(), outer.getSize());

    readPackage (Package (file, packageKeys().first));
}

// The input is a whole package file, as a user or a download puts one in the content folder. Under
// the run's key no input can pass the check (the fuzzer cannot sign), which tests the gate itself:
// the outer archive, the signature text and the key operation on any number. Under the digest key
// a file whose content is intact passes, so damage to the outer archive reaches the readers too.
void packageFile (const uint8_t* data, size_t size)
{
    const auto file = fileOf ("Fuzz.zuntpkg", data, size);

    readPackage (Package (file, packageKeys().first));
    readPackage (Package (file, digestKey()));
}
// The skin images the documents may name: a background, a two-frame button strip, a knob strip
// of sixteen frames, a damaged PNG and a "font" that is no font.
const std::vector<std::pair<juce::String, juce::MemoryBlock>>& skinFiles()
{
    static const auto files = [] {
        auto png = [] (int width, int height) {
            juce::Image image (juce::Image::ARGB, width, height, true);
            image.clear ({ 0, 0, width, height / 2 }, juce::Colours::orange);
            juce::MemoryOutputStream out;
            juce::PNGImageFormat().writeImageToStream (image, out);
            return out.getMemoryBlock();
        };

        auto damaged = png (8, 8);
        damaged.setSize (damaged.getSize() / 2);

        return std::vector<std::pair<juce::String, juce::MemoryBlock>> {
            { "background.png", png (120, 80) }, { "button_next_2.png", png (16, 32) },
            { "knob_16.png", png (20, 320) }, { "damaged.png", damaged },
            { "DejaVuSans-Bold.ttf", juce::MemoryBlock ("not a font", 10) },
        };
    }();
    return files;
}

// The input is up to three GUI documents separated by NUL bytes: "main.zuntgui", which is built,
// then "panel.zuntgui" and "more.zuntgui", which it may include. They are signed into a skin
// package with the images above, then built and painted as the editor does.
void skinDocuments (const uint8_t* data, size_t size)
{
    static const char* const documentNames[] = { "main.zuntgui", "panel.zuntgui", "more.zuntgui" };
    auto& manager = product().getParameterManager();
    PackageBuilder builder;
    size_t start = 0;

    for (int i = 0; i < 3 && start <= size; ++i)
    {
        const auto end = i < 2 ? (size_t) (std::find (data + start, data + size, 0) - data) : size;
        builder.addEntry (documentNames[i], juce::MemoryBlock (data + start, end - start));
        start = end + 1;
    }

    for (auto& [name, bytes] : skinFiles())
        builder.addEntry (name, bytes);

    const auto file = scratchFile ("Fuzz.zuntskin");
    builder.writePackage (file, packageKeys().second);

    PackageSkin skin (file, &manager, packageKeys().first);
    skin.decodeImagesAhead (2);

    if (auto root = skin.createRootPanel ({}))
    {
        // What an editor window would show of it.
        const auto shown = root->getLocalBounds().getIntersection ({ 0, 0, 1200, 800 });
        if (! shown.isEmpty())
            root->createComponentSnapshot (shown);
    }

    pumpPendingMessages();
}
} // namespace

const Target targets[] = {
    { "state_chunk_raw", stateChunkRaw },
    { "state_chunk_xml", stateChunkXml },
    { "preset", preset },
    { "midi_map", midiControlMap },
    { "automation_map", automationMap },
    { "parameter_table", parameterTable },
    { "user_tables", userTables },
    { "package", package },
    { "package_file", packageFile },
    { "skin_documents", skinDocuments },
    { "filter_design", filterDesign },
    { nullptr, nullptr },
};

const Target* findTarget (const char* name)
{
    for (const auto* target = targets; target->name != nullptr; ++target)
        if (std::strcmp (target->name, name) == 0)
            return target;

    return nullptr;
}
} // namespace fuzz
