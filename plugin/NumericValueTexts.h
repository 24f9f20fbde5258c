#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

/**
    The texts of values that a host parameter does not hold.

    A host parameter shows the plug-in parameter's own text, and a parameter has a text only for
    the value it holds (its units, enumerations and note names come with the value): asked for the
    text of another value, a host parameter answers with the held one's. A host that asks for the
    texts of values the parameter does not hold, to label what it draws (Logic does, for the values
    along its automation and on its own controls), would label every value with the held one's
    text; such a host gets the values themselves as numbers with two decimals, the toolkit's own
    default text. The toolkit's host type tells such a host, read once as the host parameters are
    made.
*/
namespace NumericValueTexts
{
/** Whether this host asks for the texts of values that a parameter does not hold. */
bool areWanted (const juce::PluginHostType& host);

/** The text such a host gets for a value (0..1), whatever the parameter holds. */
juce::String of (float value);
} // namespace NumericValueTexts
