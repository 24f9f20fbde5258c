#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "skin/ColourIds.h"

/** The skin's framed box: an optional background fill, border bands and an optional header text
    in a band on one side. The base of Panel and the drawing part of the "Frame" decoration. */
class FrameComponent : public juce::Component
{
public:
    enum ColourIds
    {
        backgroundColourId = frameBackgroundColourId,  // default transparent
        borderColourId     = frameBorderColourId,      // border and header bands; default black
        textColourId       = frameTextColourId         // header text; default white
    };

    /** Reads "name", "header", "hdrPos", "hdrJust", "border", "bkgCol", "borderCol", "textCol"; all
        but the name only when present. */
    explicit FrameComponent (const juce::ValueTree& element);

    void setHeader (const juce::String& text);
    void setBorder (const juce::BorderSize<int>& widths);
    /** Justification flags of the header's side: left, right, top (default) or bottom; any other
        value gives no header band and no header text. */
    void setHeaderPosition (int justificationFlags);
    void setHeaderJustification (int justificationFlags);
    void setFillBackground (bool shouldFill);

    /** The bands painted: the border widths, the header's side widened to the header height. */
    juce::BorderSize<int> getInsets() const noexcept { return insets; }
    const juce::String& getHeader() const noexcept { return header; }

    virtual bool hasHeader() const { return header.isNotEmpty(); }
    virtual int getHeaderHeight() const { return 20; }
    /** Room between the header text and the ends of its band. */
    virtual int getHeaderGap() const { return 4; }

    void paint (juce::Graphics& g) override;

protected:
    void updateInsets();
    /** The colour set on this component or its look-and-feel, else the frame's own default. */
    juce::Colour getFrameColour (int colourId) const;

private:
    juce::BorderSize<int> insets, border;
    juce::String header;
    int headerPosition = juce::Justification::top;
    int headerJustification = juce::Justification::left;
    bool fillBackground = true;

    JUCE_DECLARE_NON_COPYABLE (FrameComponent)
};
