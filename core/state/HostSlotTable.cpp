/*
 * Keeps two lookups in step: slots maps a slot to its parameter, slotOfDirectId maps a small
 * parameter id back to its slot. The changes to either run under changeLock and touch both, while
 * the lookups read the atomics without it. setCount comes first, because assign and clear refuse
 * slots outside the count.
 */
#include "core/state/HostSlotTable.h"

#include "core/parameters/Parameter.h"

#include <algorithm>

HostSlotTable::HostSlotTable()
{
    for (auto& value : hostValues)
        value.store (0.0f);
    for (auto& guard : setByHost)
        guard.store (0);
    for (auto& slot : slots)
        slot.store (nullptr);
    // Zero would name slot 0, so the empty state has to be written out.
    for (auto& slot : slotOfDirectId)
        slot.store (-1);
}

void HostSlotTable::setCount (int newCount) noexcept
{
    count = std::clamp (newCount, 0, capacity);
}

bool HostSlotTable::assign (int slot, Parameter& parameter)
{
    if (! isInUse (slot))
        return false;

    const juce::ScopedLock lock (changeLock);
    // Both checks sit under the lock, so two threads cannot fill one slot or give one parameter
    // two slots.
    if (getSlotOfId (parameter.index) >= 0 || slots[(size_t) slot].load() != nullptr)
        return false;
    slots[(size_t) slot].store (&parameter);
    if (parameter.index >= 0 && parameter.index < directIds)
        slotOfDirectId[(size_t) parameter.index].store (slot);
    return true;
}

// Can return a slot that assign refuses: with 10 slots in use and all of them taken, the answer is
// 10.
int HostSlotTable::findFirstFreeSlot() const
{
    for (int slot = 0; slot < capacity; ++slot)
        if (slots[(size_t) slot].load() == nullptr)
            return slot;
    return -1;
}

Parameter* HostSlotTable::clear (int slot)
{
    if (! isInUse (slot))
        return nullptr;

    const juce::ScopedLock lock (changeLock);
    auto* parameter = slots[(size_t) slot].exchange (nullptr);
    if (parameter != nullptr)
        forgetSlotOfId (parameter->index, slot);
    return parameter;
}

void HostSlotTable::clearAll()
{
    const juce::ScopedLock lock (changeLock);
    for (int slot = 0; slot < capacity; ++slot)
        if (auto* parameter = slots[(size_t) slot].exchange (nullptr))
            forgetSlotOfId (parameter->index, slot);
}

void HostSlotTable::forgetSlotOfId (int id, int slot) noexcept
{
    // The entry is erased only while it still names this slot.
    if (id >= 0 && id < directIds && slotOfDirectId[(size_t) id].load() == slot)
        slotOfDirectId[(size_t) id].store (-1);
}

Parameter* HostSlotTable::getParameter (int slot) const noexcept
{
    return slot >= 0 && slot < capacity ? slots[(size_t) slot].load() : nullptr;
}

int HostSlotTable::getSlotOfId (int id) const noexcept
{
    if (id >= 0 && id < directIds)
        return slotOfDirectId[(size_t) id].load();

    // Ids past the direct table (the framework's own, from 100000 on) are rare in slots.
    for (int slot = 0; slot < capacity; ++slot)
        if (auto* parameter = slots[(size_t) slot].load(); parameter != nullptr && parameter->index == id)
            return slot;
    return -1;
}
