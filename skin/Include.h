#pragma once

#include "skin/WidgetIcon.h"

class Skin;

/** The "Include" element: builds the first "Panel" of another GUI document of the same skin
    ("source" names it without its extension) in place, as its only child, and takes that panel's
    size. When the document or its panel is missing, when includes form a cycle or are nested too
    deeply, it shows a placeholder icon in a black outline instead, and the including document goes
    on building. */
class Include : public juce::Component,
                public WidgetIcon
{
public:
    /** The placeholder's pictogram id. */
    static constexpr juce::uint32 placeholderIconId = 3646396856u;

    Include (const juce::ValueTree& element, Skin& skin);
    ~Include() override;

    juce::Component* getIncluded() const noexcept { return included.get(); }

    void paint (juce::Graphics& g) override;

private:
    std::unique_ptr<juce::Component> included;

    JUCE_DECLARE_NON_COPYABLE (Include)
};
