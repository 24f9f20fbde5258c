/*
 * Keeps a growable byte buffer with a single position that reading, writing and seeking share. The
 * position never passes the end of the bytes, which the size arithmetic in read relies on. Writing
 * leaves it after the last byte written, so rewind() must come between getState and setState.
 */
#pragma once

#include <algorithm>
#include <cstring>
#include <vector>

#include <pluginterfaces/base/ibstream.h>

/** A plug-in state in the host's memory: written by getState, read again from its start by
    setState. Its reference count is not counted (the host owns it). One thread at a time. */
class StateStream final : public Steinberg::IBStream
{
public:
    void rewind() { position = 0; }

    Steinberg::tresult PLUGIN_API read (void* buffer, Steinberg::int32 numBytes, Steinberg::int32* numBytesRead) override
    {
        /* A short read is still a success, and the count tells how much came: with 10 bytes and
           position 8, asking for 4 gives 2. A negative request gives 0. */
        const auto count = (size_t) std::clamp<Steinberg::int64> (numBytes, 0, (Steinberg::int64) (bytes.size() - position));
        if (count > 0)
            std::memcpy (buffer, bytes.data() + position, count);
        position += count;
        if (numBytesRead != nullptr)
            *numBytesRead = (Steinberg::int32) count;
        return Steinberg::kResultOk;
    }

    Steinberg::tresult PLUGIN_API write (void* buffer, Steinberg::int32 numBytes, Steinberg::int32* numBytesWritten) override
    {
        if (numBytes < 0)
            return Steinberg::kInvalidArgument;
        const auto count = (size_t) numBytes;
        /* Grows only when the write passes the end: with 10 bytes, writing 4 at position 8 makes
           12, while at position 2 it overwrites and the size stays 10. */
        bytes.resize (std::max (bytes.size(), position + count));
        if (count > 0)
            std::memcpy (bytes.data() + position, buffer, count);
        position += count;
        if (numBytesWritten != nullptr)
            *numBytesWritten = numBytes;
        return Steinberg::kResultOk;
    }

    Steinberg::tresult PLUGIN_API seek (Steinberg::int64 pos, Steinberg::int32 mode, Steinberg::int64* result) override
    {
        /* Stays 0 for a seek from the start, and for any mode not tested below. */
        Steinberg::int64 base = 0;
        if (mode == kIBSeekCur)
            base = (Steinberg::int64) position;
        else if (mode == kIBSeekEnd)
            base = (Steinberg::int64) bytes.size();
        /* Out-of-range targets stop at the nearest end instead of failing: with 10 bytes, -4 from
           the end gives 6 and +5 gives 10. */
        position = (size_t) std::clamp<Steinberg::int64> (base + pos, 0, (Steinberg::int64) bytes.size());
        if (result != nullptr)
            *result = (Steinberg::int64) position;
        return Steinberg::kResultOk;
    }

    Steinberg::tresult PLUGIN_API tell (Steinberg::int64* pos) override
    {
        if (pos == nullptr)
            return Steinberg::kInvalidArgument;
        *pos = (Steinberg::int64) position;
        return Steinberg::kResultOk;
    }

    Steinberg::tresult PLUGIN_API queryInterface (const Steinberg::TUID wanted, void** object) override
    {
        /* One pointer serves both interfaces, as IBStream derives from FUnknown. No reference is
           added, since none are counted. */
        if (std::memcmp (wanted, Steinberg::IBStream_iid, sizeof (Steinberg::TUID)) == 0
            || std::memcmp (wanted, Steinberg::FUnknown_iid, sizeof (Steinberg::TUID)) == 0)
        {
            *object = this;
            return Steinberg::kResultOk;
        }
        *object = nullptr;
        return Steinberg::kNoInterface;
    }
    Steinberg::uint32 PLUGIN_API addRef() override { return 1; }
    /* Never deletes the object, so its owner must keep it alive while the plug-in may use it. */
    Steinberg::uint32 PLUGIN_API release() override { return 1; }

    bool isEmpty() const { return bytes.empty(); }

private:
    std::vector<char> bytes;
    size_t position = 0;
};
