#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class GlobalGuiTheme;

/*  Drawing in the program's flat style, shared by the look-and-feel classes, the skin widgets,
    the in-editor windows and the content browser. Colours are ARGB; message thread (painting). */

void fillRoundedRect (juce::Graphics& g, juce::Rectangle<int> r, float cornerSize);
void fillRoundedRectColoured (juce::Graphics& g, juce::Rectangle<int> r, juce::Colour colour, float cornerSize);

/** Rounds only some corners. side 1: the two left ones, 2: the two right ones, 16: the two
    bottom ones, 3 to 15: the two top ones, 0 or above 16: all four. */
void fillRoundedRectOnSide (juce::Graphics& g, juce::Rectangle<float> r, int side, juce::Colour colour, float cornerSize);

/** Strokes the rounded rectangle inset by half the thickness, so the line lies inside r. */
void drawRoundedRectOutline (juce::Graphics& g, juce::Rectangle<int> r, float cornerSize, float thickness);
void drawRoundedRectOutlineColoured (juce::Graphics& g, juce::Rectangle<int> r, juce::Colour colour,
                                     float cornerSize, float thickness);

/** A plain rectangular outline inside r. */
void drawRoundedRectColoured (juce::Graphics& g, juce::Rectangle<int> r, juce::Colour colour, float thickness);

/** Fills r shrunk by one pixel on each side, then outlines the whole of r. */
void fillAndOutlineRoundedRect (juce::Graphics& g, juce::Rectangle<int> r, juce::Colour fill,
                                juce::Colour outline, float cornerSize, float thickness);

void drawRectColoured (juce::Graphics& g, juce::Rectangle<float> r, juce::Colour colour, float thickness);
void drawIntRectColoured (juce::Graphics& g, juce::Rectangle<int> r, juce::Colour colour, int thickness);
void fillRectColoured (juce::Graphics& g, juce::Rectangle<int> r, juce::Colour colour);

/** Fills (left, y - thickness / 2, right - left, thickness) in the current colour. */
void fillHorizontalLine (juce::Graphics& g, float y, float left, float right, float thickness);

/** The one-pixel line of a separator inside the margins of r. */
void drawMarginLine (juce::Graphics& g, juce::Rectangle<int> r, const juce::BorderSize<int>& margins, juce::Colour colour);

/** The thumb of a linear slider: a shaded rounded rectangle in the look-and-feel's button colour. */
void drawSliderThumbShape (juce::LookAndFeel& lf, juce::Graphics& g, float x, float y, float width, float height);

/** The text colour of a button for its toggle state; alpha 0.5 (replaced) when disabled. */
juce::Colour buttonTextColour (const juce::Button& button);

/** Draws the button's text in its state colour and font, without ellipsis. */
void drawButtonLabel (juce::Graphics& g, const juce::Button& button, juce::Rectangle<int> area,
                      const juce::Font& font, juce::Justification justification);

/** a when flag is set, else b; alpha 0.5 (replaced) when not enabled. */
juce::Colour chooseStateColour (bool flag, bool enabled, juce::Colour a, juce::Colour b);

/** colour darker by 0.15 when flag is set. */
juce::Colour darkerIf (juce::Colour colour, bool flag);

/** colour with alpha 0.15 when flag is set. */
juce::Colour translucentIf (juce::Colour colour, bool flag);

/** The button's focus outline (buttonOutlineColourId, or its "on" form when toggled), looked up
    on the button itself; nothing when that colour is transparent. */
void drawButtonFocusOutline (juce::Graphics& g, const juce::Button& button);

/** Confirm-button colours: the theme's confirm green face with white text. */
void applyTextButtonThemeColours (juce::Component& component, const GlobalGuiTheme& theme);

/** Both text-button text colours set to the theme's text colour. */
void applyThemeTextColours (juce::Component& component);

/** The label font at 0.8 times height. */
juce::Font makeDefaultFont (float height);

/** A colour looked up on the component itself, else on its look-and-feel, never on its parents. */
juce::Colour findOwnColour (const juce::Component& component, int colourId);
