/*
 * Answers the label font query from the embedded default typeface, ignoring the label.
 */
#include "windows/DialogLabelLF.h"

#include "skin/EmbeddedFonts.h"

juce::Font DialogLabelLF::getLabelFont (juce::Label&)
{
    return EmbeddedFonts::defaultFont().withHeight (fontHeight);
}
