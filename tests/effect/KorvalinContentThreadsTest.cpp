/*
 * Tests content lists under concurrent use. The first test saves 120 user items, then deletes them
 * on a worker while a host thread loads, looks up and restores and the test thread filters;
 * afterwards none of the items may remain, nor their favourite and pinned marks. The second holds
 * a source's list lock and checks that each listed query blocks until the lock is released.
 */
#include "core/content/ContentSource.h"
#include "tests/support/FactoryKorvalin.h"
#include "tests/support/MessagePump.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

// The browser's worker removes user presets while the message thread filters the list and a host
// thread restores states that name items. Every reader goes through the list lock, and the worker
// changes the favourites and pinned tables only while it holds the message-manager lock, so all
// three run side by side without touching freed memory.
namespace
{
    class Remover : public juce::Thread
    {
    public:
        Remover (ContentSource& s, juce::StringArray n) : juce::Thread ("content remover"), source (s), names (n) {}

        // Counts successful removals only, so the total shows whether each name was really
        // deleted. The loop has no exit check and runs through the whole list once started.
        void run() override
        {
            for (auto& name : names)
                if (source.removeItem (name))
                    ++removed;
        }

        ContentSource& source;
        juce::StringArray names;
        std::atomic<int> removed { 0 };
    };

    // The model name goes into the XML as it stands, so it must not contain characters that XML
    // needs escaped.
    juce::String stateNaming (const juce::String& model)
    {
        return "<PluginState application=\"Korvalin\"><ParametersState><Preset name=\"Named\"><Parameters>"
               "<param name=\"Reverb Model\" value=\"" + model + "\"/></Parameters></Preset></ParametersState></PluginState>";
    }
}

TEST (KorvalinContentThreads, aStateRestoreAndAFilterRaceADeleteSafely)
{
    FactoryKorvalin plugin;

    auto* user = plugin->getUserContent (0);
    ASSERT_NE (user, nullptr);
    juce::StringArray names;

    for (int i = 0; i < 120; ++i)
    {
        names.add ("Racing " + juce::String (i));
        ASSERT_TRUE (user->saveItem (names[i]));
    }

    user->rescan (true);
    for (auto& name : names)
        ASSERT_TRUE (user->containsItem (name));

    // Marks every third item, 0, 3 and so on to 117, which is 40 of the 120, so removal has
    // entries in both tables to clear.
    for (int i = 0; i < names.size(); i += 3)
    {
        user->setFavourite (*user->findItem (names[i]), true);
        user->setPinned (*user->findItem (names[i]), true);
    }

    auto state = juce::parseXML (stateNaming ("Cathedral - S1 M2 L-R"));
    std::atomic<bool> stop { false };
    std::atomic<int> restores { 0 };

    std::thread host ([&]
    {
        while (! stop)
        {
            // Walks from the last name to the first while the worker deletes from the first on, so
            // the lookups can meet both items still there and items already gone.
            for (int i = names.size(); --i >= 0 && ! stop;)
            {
                plugin->loadPresetByName (names[i], 0);
                (void) plugin->findContentSource (names[i], 0);
                (void) user->getItemCopy (names[i]);
            }

            plugin->setStateXml (*state);
            ++restores;
        }
    });

    Remover remover (*user, names);
    remover.startThread();
    int filters = 0;

    // At least five filters run even if the worker finishes early. Pumping messages in each round
    // lets the worker get the message-manager lock it needs to change the tables.
    while (remover.isThreadRunning() || filters < 5)
    {
        auto shown = user->filter ({}, "Racing", false, false).size();
        EXPECT_LE (shown, names.size());
        (void) user->getItemNames();
        ++filters;
        pumpPendingMessages();
    }

    // Without this wait a quick worker could end the race before the host thread completed one
    // restore.
    pumpMessagesUntil ([&] { return restores > 0; }, 10000);
    stop = true;
    host.join();
    remover.stopThread (1000);

    EXPECT_EQ (remover.removed.load(), names.size());
    for (auto& name : names)
        EXPECT_FALSE (user->containsItem (name));
    for (int i = 0; i < names.size(); i += 3)
    {
        EXPECT_FALSE (user->getFavourites().contains (names[i])) << names[i];
        EXPECT_FALSE (user->getPinned().contains (names[i])) << names[i];
    }
}

TEST (KorvalinContentThreads, everyQueryWaitsForTheListLock)
{
    FactoryKorvalin plugin;
    auto* factory = plugin->getFactoryContent (0);
    auto* user = plugin->getUserContent (0);
    ASSERT_NE (factory, nullptr);
    ASSERT_NE (user, nullptr);

    struct Reader { const char* what; ContentSource* locked; std::function<void()> read; };
    const Reader readers[] = {
        { "filter", factory, [=] { factory->filter ({}, "a", false, false); } },
        { "getItems", factory, [=] { factory->getItems(); } },
        { "getItemNames", factory, [=] { factory->getItemNames(); } },
        { "findItem", factory, [=] { factory->findItem ("Clean Stage"); } },
        { "containsItem", factory, [=] { factory->containsItem ("Clean Stage"); } },
        { "getItemCopy", factory, [=] { factory->getItemCopy ("Clean Stage"); } },
        { "findContentSource asks the user folder first", user, [&] { plugin->findContentSource ("Clean Stage", 0); } },
    };

    for (auto& [what, source, read] : readers)
    {
        std::atomic<bool> done { false };
        std::thread reader;

        {
            // A remover holds the lock: the reader must wait for it, however long that takes.
            const juce::ScopedLock lock (source->getLock());
            auto& readNow = read; // a lambda may not capture a structured binding before C++20
            // The query needs a thread of its own: the lock is re-entrant, so a call from this
            // thread would pass straight through.
            reader = std::thread ([&] { readNow(); done = true; });
            // A reader that starts late can hide a missing lock but can't cause a false failure,
            // since done stays false.
            juce::Thread::sleep (30);
            EXPECT_FALSE (done) << what;
        }

        // Joined only after the inner scope has released the lock; joining inside it would
        // deadlock.
        reader.join();
        EXPECT_TRUE (done) << what;
    }
}
