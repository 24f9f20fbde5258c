#pragma once

#include <juce_core/juce_core.h>

#include <array>
#include <atomic>

class Parameter;

/** Which parameter each of the host's parameter slots serves, both ways (slot to parameter and
    parameter id to slot), the last value the host sent to each slot, and the guard that keeps a
    value the host set from being echoed back to it.

    A table of `capacity` slots of which the first getCount() are in use (the product decides how
    many at start-up); a slot holds at most one parameter and a parameter sits in at most one slot.
    The plug-in object owns the table and adds what needs the host or the parameters' meaning
    (notices, display texts, steps); the table only keeps the records consistent.

    Threads: any. The lookups take no lock (the audio thread asks them for every automated
    value): both directions are atomics, written by the changes under one lock that they hold for
    a few stores, never allocating. A reader that meets a change half done finds the slot either
    before or after it. The value cache and the guards are atomics. setCount() only at start-up.
*/
class HostSlotTable
{
public:
    static constexpr int capacity = 512;

    HostSlotTable();

    /** Start-up only: how many slots the host sees. */
    void setCount (int count) noexcept;
    int getCount() const noexcept { return count; }
    bool isInUse (int slot) const noexcept { return slot >= 0 && slot < count; }

    /** Puts the parameter into the slot. False (nothing changes) when the slot is not in use or is
        taken, or the parameter already has a slot. */
    bool assign (int slot, Parameter& parameter);

    /** The first slot without a parameter among all `capacity` slots; -1 when every one is taken. */
    int findFirstFreeSlot() const;

    /** Empties the slot; returns the parameter it held (null when it held none or is not in use). */
    Parameter* clear (int slot);

    /** Empties every slot. */
    void clearAll();

    /** The slot's parameter; null for an empty slot or a number outside the table. */
    Parameter* getParameter (int slot) const noexcept;

    /** The slot of the parameter with this id; -1 when it has none. Ids below directIds are
        looked up at once, others by a walk over the slots in use. */
    int getSlotOfId (int id) const noexcept;
    static constexpr int directIds = 4096;

    /** The last value the host sent to the slot (slots in use). */
    float getHostValue (int slot) const noexcept { return hostValues[(size_t) slot].load(); }
    void setHostValue (int slot, float value) noexcept { hostValues[(size_t) slot].store (value); }

    /** True while the host's own value is being applied to the slot's parameter. */
    bool isBeingSetByHost (int slot) const noexcept { return setByHost[(size_t) slot].load() != 0; }
    void setBeingSetByHost (int slot, bool on) noexcept { setByHost[(size_t) slot].store (on ? 1 : 0); }

    /** Marks a slot whose host value the parameter could not hold (a value between its steps), so
        the host is told the value it holds. */
    void markForReadBack (int slot) noexcept
    {
        readBack[(size_t) slot].store (1);
        anyReadBack.store (1);
    }
    /** True once per mark: the mark is cleared by reading it. */
    bool takeReadBackMark (int slot) noexcept { return readBack[(size_t) slot].exchange (0) != 0; }
    /** True when a slot may have been marked since the last call; cleared by reading it. Take it
        before the slots' own marks, so that a mark made meanwhile is found the next time. */
    bool takeAnyReadBackMark() noexcept { return anyReadBack.exchange (0) != 0; }

    /** Marks a slot whose parameter an audio thread changed (not the host): the host hears the
        value from the message thread. */
    void markForEcho (int slot) noexcept
    {
        echo[(size_t) slot].store (1);
        anyEcho.store (1);
    }
    bool takeEchoMark (int slot) noexcept { return echo[(size_t) slot].exchange (0) != 0; }
    bool takeAnyEchoMark() noexcept { return anyEcho.exchange (0) != 0; }

private:
    /** Under changeLock. */
    void forgetSlotOfId (int id, int slot) noexcept;

    juce::CriticalSection changeLock; // serialises the changes; readers never take it
    std::array<std::atomic<Parameter*>, capacity> slots {};
    std::array<std::atomic<int>, directIds> slotOfDirectId {}; // -1: none
    std::array<std::atomic<float>, capacity> hostValues {};
    std::array<std::atomic<int>, capacity> setByHost {};
    std::array<std::atomic<int>, capacity> readBack {};
    std::atomic<int> anyReadBack { 0 };
    std::array<std::atomic<int>, capacity> echo {};
    std::atomic<int> anyEcho { 0 };
    int count = 0;

    JUCE_DECLARE_NON_COPYABLE (HostSlotTable)
};
