/*
 * Answers the button font query with one height, ignoring its arguments.
 */
#include "windows/DialogButtonLF.h"

juce::Font DialogButtonLF::getTextButtonFont (juce::TextButton&, int)
{
    return getDefaultFont().withHeight (fontHeight);
}
