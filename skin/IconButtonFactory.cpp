/*
 * Creates buttons through a replaceable maker function, with a drawable button as the fallback.
 */
#include "skin/IconButtonFactory.h"

static IconButtonFactory::Maker& currentMaker()
{
    // Built on first use, so setMaker may run before other static objects exist.
    static IconButtonFactory::Maker maker;
    return maker;
}

void IconButtonFactory::setMaker (Maker maker)
{
    currentMaker() = std::move (maker);
}

std::unique_ptr<juce::Button> IconButtonFactory::create (const juce::String& name, const juce::Drawable& icon)
{
    std::unique_ptr<juce::Button> button;

    if (auto& maker = currentMaker())
        button = maker (name, icon);

    // Covers both an empty maker and one that returned null.
    if (button == nullptr)
    {
        auto drawableButton = std::make_unique<juce::DrawableButton> (name, juce::DrawableButton::ImageFitted);
        drawableButton->setImages (&icon);
        button = std::move (drawableButton);
    }

    button->setWantsKeyboardFocus (false);
    return button;
}
