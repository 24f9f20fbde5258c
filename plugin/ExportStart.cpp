/*
 * Compares each call's transport position with the one predicted from the previous call, and
 * reports at most one export start per offline stretch that follows real-time calls.
 */
#include "plugin/ExportStart.h"

void ExportStart::processingStarts (bool offline) noexcept
{
    lastOffline = offline;
    awaitingStart = false;
    positionKnown = false;
}

bool ExportStart::beginsAt (bool offline, juce::AudioPlayHead* playHead, int numSamples) noexcept
{
    if (offline && ! lastOffline)
        awaitingStart = true;
    else if (! offline)
        awaitingStart = false;
    lastOffline = offline;

    const auto position = playHead != nullptr ? playHead->getPosition() : juce::Optional<juce::AudioPlayHead::PositionInfo>();
    const auto samples = position.hasValue() ? position->getTimeInSamples() : juce::nullopt;
    // An awaited start stays pending: with the position forgotten, the next offline call that has
    // one counts as moved and begins the export.
    if (! samples.hasValue())
    {
        positionKnown = false;
        return false;
    }

    // After a playing call at 1000 with 512 samples, 1512 is expected: 1512 is no move, 0 is one.
    const bool playing = position->getIsPlaying();
    // A stopped transport stays where it is; a playing one moves on by the samples of each call.
    const bool moved = ! positionKnown || *samples != lastPosition + (lastPlaying ? lastSamples : 0)
                       || (playing && ! lastPlaying);
    positionKnown = true;
    lastPosition = *samples;
    lastPlaying = playing;
    lastSamples = numSamples;

    if (! awaitingStart || ! moved)
        return false;
    awaitingStart = false;
    return true;
}
