/*
 * Loads the listed pictures into two arrays that share one index, so that a name found in the
 * first selects the image to draw from the second.
 */
#include "widgets/ImgPictureDisplay.h"

#include "skin/Skin.h"
#include "skin/SkinAttributes.h"

namespace
{
    /** "Models\\Hall.png" and "Models/Hall.png" both name the picture "Hall". */
    juce::String pictureName (const juce::String& file)
    {
        auto name = file.replaceCharacter ('\\', '/').fromLastOccurrenceOf ("/", false, false);
        const auto dot = name.lastIndexOfChar ('.');
        // Only the last extension goes, so "Hall.v2.png" gives "Hall.v2"; a name that begins with
        // its only dot is kept whole.
        return dot > 0 ? name.substring (0, dot) : name;
    }
}

ImgPictureDisplay::ImgPictureDisplay (const juce::ValueTree& element, Skin& skin)
{
    setBounds (readBoundsAttributes (element));

    for (const auto& child : element.getChildWithName ("pictures"))
    {
        const auto file = child["file"].toString();
        const auto image = skin.getImage (file);

        if (image.isValid())
        {
            // Image and name are added together or not at all, which keeps their indices equal.
            pictures.add (image);
            pictureNames.add (pictureName (file));
        }
    }
}

ImgPictureDisplay::~ImgPictureDisplay() = default;

void ImgPictureDisplay::showPicture (const juce::String& name)
{
    if (pictures.isEmpty())
        return;

    // An unknown name gives -1, which paint shows as the outline.
    currentPicture = pictureNames.indexOf (name, false);
    repaint();
}

bool ImgPictureDisplay::setCurrentFrame (int index)
{
    if (pictures.isEmpty())
        return false;

    // With 3 pictures, index 9 selects the last, 2.
    currentPicture = juce::jlimit (0, pictures.size() - 1, index);
    repaint();
    return true;
}

void ImgPictureDisplay::paint (juce::Graphics& g)
{
    if (juce::isPositiveAndBelow (currentPicture, pictures.size()))
    {
        g.drawImageAt (pictures.getReference (currentPicture), 0, 0, false);
        return;
    }

    g.setColour (juce::Colour (0xff808080));
    g.drawRect (getLocalBounds(), 1);
}
