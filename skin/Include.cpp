/*
 * Builds a panel from another document as a child, or sets up a placeholder when there is none; a
 * null included selects the placeholder in both the constructor and paint.
 */
#include "skin/Include.h"

#include "skin/Skin.h"
#include "skin/SkinAttributes.h"
#include "skin/BuiltInIcons.h"

Include::Include (const juce::ValueTree& element, Skin& skin)
{
    setName (element.getProperty ("name").toString());

    // An invalid element skips positioning and building, so included stays null and the
    // placeholder is shown.
    if (element.isValid())
    {
        setTopLeftPosition (readCoordinateAttribute (element, "x"), readCoordinateAttribute (element, "y"));
        // The skin refuses cycles, deep nesting and documents past its limits, and reads each
        // document once per build.
        included = skin.buildIncludedPanel (element);

        if (included != nullptr)
        {
            addAndMakeVisible (*included);
            // The size comes from the panel, not from the element's attributes.
            setSize (included->getWidth(), included->getHeight());
        }
    }

    if (included == nullptr)
        showPlaceholder (this, createWidgetIconDrawable ((int) placeholderIconId), 100, 100);
}

Include::~Include() = default;

void Include::paint (juce::Graphics& g)
{
    if (included == nullptr)
    {
        g.setColour (juce::Colours::black);
        g.drawRect (getLocalBounds(), 1);
    }
}
