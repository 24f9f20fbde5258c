#pragma once

#include <juce_core/juce_core.h>

/** The longest name, in bytes of UTF-8, that a message or a log line shows whole. */
constexpr int shownNameBytes = 255;

/** A name as a message or a log line shows it: whole up to shownNameBytes bytes of UTF-8, else cut
    before a character (never inside one) and ended with "...", the whole at most shownNameBytes.
    Names come from outside (a state, a preset, a drop), and none may make a message or a log line
    of any size. Costs linearly in the name's length. Any thread. */
juce::String shownName (const juce::String& name);
