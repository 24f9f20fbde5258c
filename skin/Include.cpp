#include "skin/Include.h"

#include "skin/Skin.h"
#include "skin/SkinAttributes.h"
#include "skin/BuiltInIcons.h"

Include::Include (const juce::ValueTree& element, Skin& skin)
{
    setName (element.getProperty ("name").toString());

    if (element.isValid())
    {
        setTopLeftPosition (readCoordinateAttribute (element, "x"), readCoordinateAttribute (element, "y"));
        auto source = element.getProperty ("source").toString();

        // A document that includes itself, directly or through others, would build forever.
        if (skin.beginInclude (source))
        {
            auto document = Skin::parseGuiDocument (skin.getFileAsString (source + Skin::guiExtension));
            auto panel = document.getChildWithName ("Panel");

            if (panel.isValid())
                included = skin.createComponent (panel);

            skin.endInclude();
        }

        if (included != nullptr)
        {
            addAndMakeVisible (*included);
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
