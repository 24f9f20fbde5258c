// The slot records on their own: what the plug-in object's host-slot tests cannot reach, because
// the plug-in only ever sets a count of 0 to 512 and only notifies when a clear took something.
#include "core/parameters/BoolParameter.h"
#include "core/state/HostSlotTable.h"

#include <gtest/gtest.h>

#include <deque>

TEST (HostSlotTable, theCountStaysWithinTheTableAndOnlySlotsInUseTakeParameters)
{
    HostSlotTable table;
    BoolParameter parameter (7, "On", false);

    const struct { int requested; int kept; } counts[] = { { -5, 0 }, { 600, HostSlotTable::capacity }, { 3, 3 } };
    for (auto [requested, kept] : counts)
    {
        table.setCount (requested);
        EXPECT_EQ (table.getCount(), kept) << requested;
        EXPECT_FALSE (table.isInUse (kept)) << requested;
        EXPECT_FALSE (table.isInUse (-1)) << requested;
    }

    EXPECT_FALSE (table.assign (3, parameter));
    EXPECT_FALSE (table.assign (-1, parameter));
    EXPECT_EQ (table.getParameter (3), nullptr);
    EXPECT_EQ (table.getParameter (HostSlotTable::capacity), nullptr);
    EXPECT_EQ (table.getSlotOfId (7), -1);
}

TEST (HostSlotTable, bothLookupsStayInStepThroughAssignClearAndAFullTable)
{
    HostSlotTable table;
    table.setCount (HostSlotTable::capacity);
    std::deque<BoolParameter> parameters;
    for (int id = 0; id < HostSlotTable::capacity + 1; ++id)
        parameters.emplace_back (id, "P" + juce::String (id), false);
    auto& first = parameters[0];
    auto& second = parameters[1];

    ASSERT_TRUE (table.assign (0, first));
    EXPECT_FALSE (table.assign (1, first));  // a parameter sits in one slot only
    EXPECT_FALSE (table.assign (0, second)); // a slot holds one parameter only
    EXPECT_EQ (table.getSlotOfId (1), -1);

    // A clear tells what it took, so the caller notifies only for a real change.
    EXPECT_EQ (table.clear (1), nullptr);
    EXPECT_EQ (table.clear (0), &first);
    EXPECT_EQ (table.clear (0), nullptr);
    EXPECT_EQ (table.getSlotOfId (0), -1);
    ASSERT_TRUE (table.assign (5, first));
    EXPECT_EQ (table.getSlotOfId (0), 5);

    for (int slot = 0; slot < HostSlotTable::capacity; ++slot)
    {
        if (slot == 5)
            continue;
        ASSERT_TRUE (table.assign (slot, parameters[(size_t) slot + 1])) << slot;
    }
    EXPECT_EQ (table.findFirstFreeSlot(), -1);
    EXPECT_EQ (table.getSlotOfId (HostSlotTable::capacity), HostSlotTable::capacity - 1);

    table.clearAll();
    EXPECT_EQ (table.findFirstFreeSlot(), 0);
    EXPECT_EQ (table.getParameter (5), nullptr);
    for (int id : { 0, 1, HostSlotTable::capacity })
        EXPECT_EQ (table.getSlotOfId (id), -1) << id;
    EXPECT_EQ (table.getCount(), HostSlotTable::capacity); // clearing keeps what the host sees
}
