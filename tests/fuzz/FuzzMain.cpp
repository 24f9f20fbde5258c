// libFuzzer's entry points for one target, chosen when the fuzzer is built (KORVALIN_FUZZ_TARGET).
#include "tests/fuzz/FuzzTargets.h"

#include <juce_events/juce_events.h>

// libFuzzer calls these by name; declared first, as every function this program exports is.
extern "C" int LLVMFuzzerInitialize (int*, char***);
extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size);

extern "C" int LLVMFuzzerInitialize (int*, char***)
{
    // Never torn down: libFuzzer leaves through exit(), where JUCE's shutdown would run after the
    // statics it needs are gone.
    static auto* initialiser = new juce::ScopedJuceInitialiser_GUI();
    juce::ignoreUnused (initialiser);
    // One empty input first: the target's one-time set-up (a plug-in, its editor, the system's font
    // list, slow under the sanitisers) is then not charged to the first real input's time limit.
    static const uint8_t empty[1] = {};
    fuzz::findTarget (KORVALIN_FUZZ_TARGET)->run (empty, 0);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    static const auto* target = fuzz::findTarget (KORVALIN_FUZZ_TARGET);
    target->run (data, size);
    return 0;
}
