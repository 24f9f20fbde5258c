/*
 * Keeps one process-wide map from type name to builder function, filled with the default types the
 * first time anything asks for it. Each public function gets the table through getTable(), then
 * holds the table's lock for the map access alone. ScopedType swaps an entry on top of these same
 * functions.
 */
#include "skin/WidgetFactory.h"

#include "skin/Include.h"
#include "skin/Panel.h"

#include <atomic>
#include <map>
#include <mutex>

namespace
{
    struct Table
    {
        std::mutex lock;
        std::map<juce::String, WidgetFactory::Builder> builders;
    };

    void registerSkinEngineTypes();

    // Filled on first use, so every registration made by a test or tool lands after the defaults
    // and can replace them. The registrations made while filling come back in here on the same
    // thread; other threads wait until the table is complete.
    Table& getTable()
    {
        static Table table;
        static std::atomic<bool> filled { false };

        if (! filled.load())
        {
            // Recursive because registerSkinEngineTypes() ends up in registerType(), which calls
            // getTable() again on this thread; the filling flag makes that inner call skip the
            // fill and return the table.
            static std::recursive_mutex fillLock;
            static bool filling = false;
            std::lock_guard<std::recursive_mutex> guard (fillLock);

            if (! filled.load() && ! filling)
            {
                filling = true;
                registerSkinEngineTypes();
                registerSkinWidgetTypes();
                filled = true;
            }
        }

        return table;
    }

    void registerSkinEngineTypes()
    {
        WidgetFactory::registerWidget<Panel> ("Panel");
        WidgetFactory::registerWidget<Include> ("Include");
    }
}

namespace WidgetFactory
{
    void registerType (const juce::String& typeName, Builder builder)
    {
        // Fetched before the lock is taken: a first call registers the defaults through this
        // function, and the table's mutex is not recursive.
        auto& table = getTable();
        std::lock_guard<std::mutex> guard (table.lock);

        if (builder)
            table.builders[typeName] = std::move (builder);
        else
            table.builders.erase (typeName);
    }

    void unregisterType (const juce::String& typeName)
    {
        registerType (typeName, {});
    }

    Builder findBuilder (const juce::String& typeName)
    {
        auto& table = getTable();
        std::lock_guard<std::mutex> guard (table.lock);
        auto found = table.builders.find (typeName);
        // Returns a copy, so the builder runs without the lock.
        return found != table.builders.end() ? found->second : Builder();
    }

    juce::StringArray getRegisteredTypes()
    {
        auto& table = getTable();
        std::lock_guard<std::mutex> guard (table.lock);
        juce::StringArray names;

        for (auto& entry : table.builders)
            names.add (entry.first);

        return names;
    }

    ScopedType::ScopedType (const juce::String& name, Builder builder)
        : typeName (name), previous (findBuilder (name))
    {
        registerType (typeName, std::move (builder));
    }

    ScopedType::~ScopedType()
    {
        // An empty previous builder erases the entry, so a type that was unknown before is unknown
        // again.
        registerType (typeName, std::move (previous));
    }
}
