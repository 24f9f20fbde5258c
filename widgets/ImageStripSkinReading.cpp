// The strip machinery's reading of skin elements, apart from the strip itself so that the strip
// stays a plain value type.

#include "widgets/ImageStrippable.h"
#include "widgets/ImageStripComponent.h"

#include "skin/Skin.h"

ImageStrip ImageStrip::fromSkin (const juce::ValueTree& element, Skin& skin, const juce::String& attributeName)
{
    if (attributeName.isEmpty())
        return {};

    const auto fileName = element[juce::Identifier (attributeName)].toString();
    const auto image = skin.getImage (fileName);
    const auto frames = getFrameCountFromFileName (fileName);
    ImageStrip strip (image, frames);

    if (! strip.hasImage())
        skin.noteImageProblem (fileName, image, frames);

    return strip;
}

bool ImageStripComponent::loadFromSkin (const juce::ValueTree& element, Skin& skin)
{
    static const juce::Identifier img ("img");

    if (! element.hasProperty (img))
        return false;

    // The raw image and count, not a strip made of them: a missing image then still counts as a
    // change of an empty strip, and the widget hears of it.
    const auto fileName = element[img].toString();
    const auto image = skin.getImage (fileName);
    const auto frames = ImageStrip::getFrameCountFromFileName (fileName);
    const auto changed = strip.setImage (image, frames);

    if (! strip.hasImage())
        skin.noteImageProblem (fileName, image, frames);

    if (! changed)
        return false;

    imageStripChanged();
    return strip.hasImage();
}

void ImageStrippable::loadImageStrip (const juce::ValueTree& element, Skin& skin, const juce::String& attributeName)
{
    if (attributeName.isNotEmpty() && element.hasProperty (juce::Identifier (attributeName)))
        setImageStrip (attributeName, ImageStrip::fromSkin (element, skin, attributeName));
}
