#include "core/state/HostSlotTable.h"

#include "core/parameters/Parameter.h"

#include <algorithm>

HostSlotTable::HostSlotTable()
{
    for (auto& value : hostValues)
        value.store (0.0f);
    for (auto& guard : setByHost)
        guard.store (0);

    slots.ensureStorageAllocated (capacity);
    slots.insertMultiple (0, nullptr, capacity);
}

void HostSlotTable::setCount (int newCount) noexcept
{
    count = std::clamp (newCount, 0, capacity);
}

bool HostSlotTable::assign (int slot, Parameter& parameter)
{
    if (getSlotOfId (parameter.index) >= 0 || ! isInUse (slot))
        return false;

    {
        const juce::ScopedLock lock (slotsLock);
        if (slots[slot] != nullptr)
            return false;
        slots.set (slot, &parameter);
    }
    const juce::ScopedLock lock (slotOfIdLock);
    slotOfId.set (parameter.index, slot);
    return true;
}

int HostSlotTable::findFirstFreeSlot() const
{
    const juce::ScopedLock lock (slotsLock);
    for (int slot = 0; slot < slots.size(); ++slot)
        if (slots.getUnchecked (slot) == nullptr)
            return slot;
    return -1;
}

Parameter* HostSlotTable::clear (int slot)
{
    if (! isInUse (slot))
        return nullptr;

    Parameter* parameter = nullptr;
    {
        const juce::ScopedLock lock (slotsLock);
        parameter = slots[slot];
        if (parameter == nullptr)
            return nullptr;
        slots.set (slot, nullptr);
    }
    const juce::ScopedLock lock (slotOfIdLock);
    slotOfId.remove (parameter->index);
    return parameter;
}

void HostSlotTable::clearAll()
{
    {
        const juce::ScopedLock lock (slotsLock);
        slots.clearQuick();
        slots.insertMultiple (0, nullptr, capacity);
    }
    const juce::ScopedLock lock (slotOfIdLock);
    slotOfId.clear();
}

Parameter* HostSlotTable::getParameter (int slot) const
{
    const juce::ScopedLock lock (slotsLock);
    return slots[slot]; // out-of-range reads give null
}

int HostSlotTable::getSlotOfId (int id) const
{
    const juce::ScopedLock lock (slotOfIdLock);
    return slotOfId.contains (id) ? slotOfId[id] : -1;
}
