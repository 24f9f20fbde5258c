#pragma once

#include "browser/FiltersEditor.h"
#include "browser/ItemInfo.h"
#include "core/content/ContentSource.h"
#include "core/content/Package.h"
#include "tests/support/FactoryKorvalin.h"
#include "tests/windows/DialogTestFixtures.h"

#include <map>
#include <memory>

// The item pane over the plug-in's real preset sources: the factory package and the user folder,
// holding a few user presets with tags, inside an editor-like window so that clicks, dialogs and
// menus reach it as they do in the product. Message thread.
namespace item_info_test
{
    inline TagGroup group (const char* name, const char* tags)
    {
        TagGroup g;
        g.name = name;
        g.tags = juce::StringArray::fromTokens (tags, "|", {});
        return g;
    }

    inline FilterDesign factoryDesign()
    {
        Package package (juce::File (KORVALIN_FACTORY_CONTENT_DIR).getChildFile ("Presets.zuntpkg"));
        std::unique_ptr<juce::InputStream> stream (package.createEntryStream (".filter"));
        return stream != nullptr ? FiltersEditor::designFromText (stream->readEntireStreamAsString()) : FilterDesign();
    }

    /** What a reload must give back for every item: tags, author and description. */
    using Snapshot = std::map<juce::String, juce::String>;

    struct UserPreset
    {
        const char* name;
        const char* tags;
    };

    struct Sources
    {
        /** The user presets are saved into the user folder with their tags; the destructor removes
            them and the factory items' user tags again, so the next test starts clean. */
        explicit Sources (std::initializer_list<UserPreset> presets = {})
        {
            (*plugin)->getContentSettingsFolder (0).createDirectory();
            factory = (*plugin)->getFactoryContent (0);
            user = (*plugin)->getUserContent (0);

            for (auto& preset : presets)
            {
                user->saveItem (preset.name);
                user->rescan (true);
                user->setItemTags (preset.name, juce::StringArray::fromTokens (preset.tags, "|", {}));
            }

            user->rescan (true);
            pumpPendingMessages();
        }

        ~Sources() { removeUserPresets(); }

        ContentItem* find (const juce::String& path) const
        {
            auto* source = path.startsWith ("Factory/") ? factory : user;
            return source->findItem (path.fromFirstOccurrenceOf ("/", false, false));
        }

        juce::Array<ContentItem*> findAll (std::initializer_list<const char*> paths) const
        {
            juce::Array<ContentItem*> found;
            for (auto* path : paths)
                found.add (find (path));
            return found;
        }

        Snapshot snapshot() const
        {
            Snapshot result;
            for (auto* source : { factory, user })
                for (auto* item : source->getItems())
                    result[item->path] = item->tags.joinIntoString ("|") + " / " + item->author + " / " + item->description;
            return result;
        }

        /** Deletes the plug-in (its sources write their tables) and starts a new one over the same
            folders, listing the user folder again. */
        void reload()
        {
            plugin.reset();
            plugin = std::make_unique<FactoryKorvalin>();
            (*plugin)->getContentSettingsFolder (0).createDirectory();
            factory = (*plugin)->getFactoryContent (0);
            user = (*plugin)->getUserContent (0);
            user->rescan (true);
            factory->rescan (true);
            pumpPendingMessages();
        }

        void removeUserPresets()
        {
            for (auto& name : user->getItemNames())
                user->removeItem (name);

            for (auto& name : factory->getItemNames())
                if (! factory->getTagging().getTags (name).isEmpty())
                    factory->setItemTags (name, {});

            pumpPendingMessages();
        }

        std::unique_ptr<FactoryKorvalin> plugin = std::make_unique<FactoryKorvalin>();
        ContentSource* factory = nullptr;
        ContentSource* user = nullptr;
    };

    /** The pane in a window, with the package design as its default design and the package design
        plus a user group "Mine" as its user design. */
    struct Pane
    {
        Pane()
        {
            const auto package = factoryDesign();
            auto userDesign = package;
            userDesign.groups.add (group ("Mine", "Mine|Dry|Warm|Cosy"));
            info.setDefaultFilterDesign (package);
            info.setFilterDesign (userDesign);
            editor.setSize (320, 900);
            info.setBounds (0, 0, 320, 900);
            editor.addAndMakeVisible (info);
            info.onEditModeChanged = [this] { ++editModeChanges; };
            window = std::make_unique<HeadlessDesktopWindow> (editor);
        }

        ~Pane()
        {
            // Clicks posted by Return, Escape or focus loss reach no deleted pane.
            pumpPendingMessages();
        }

        void select (const juce::Array<ContentItem*>& items)
        {
            info.setSelection (items.getFirst(), items);
        }

        FilterTagComp& chip (const juce::String& tag)
        {
            auto* row = info.getTagEditor().findGroupComp (tag);
            jassert (row != nullptr && row->findChip (tag) != nullptr);
            return *row->findChip (tag);
        }

        DialogEditor editor;
        ItemInfo info;
        std::unique_ptr<HeadlessDesktopWindow> window;
        int editModeChanges = 0;
    };
}
