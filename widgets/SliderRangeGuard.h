#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The slider's value-to-position conversions for ranges that may have no length: an integer or
    enum parameter whose minimum equals its maximum. The toolkit's own conversions divide by the
    range's length; these keep the position at the start and the value at the minimum instead. */
namespace SliderRangeGuard
{
    inline double valueToProportion (juce::Slider& slider, double value)
    {
        return slider.getMaximum() > slider.getMinimum() ? slider.juce::Slider::valueToProportionOfLength (value) : 0.0;
    }

    inline double proportionToValue (juce::Slider& slider, double proportion)
    {
        return slider.getMaximum() > slider.getMinimum() ? slider.juce::Slider::proportionOfLengthToValue (proportion)
                                                         : slider.getMinimum();
    }
}
