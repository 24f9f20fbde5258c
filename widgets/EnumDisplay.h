#pragma once

#include "skin/ColourIds.h"
#include "skin/ContainedComponent.h"
#include "skin/ParameterController.h"
#include "skin/WidgetIcon.h"
#include "widgets/ImageStripComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>

class EnumParameter;
class Skin;
class EnumDisplay;

/** One tile of the picker: a frame of the strip inside a black frame of `margin` pixels. */
class EnumPickerTile : public juce::Component
{
public:
    EnumPickerTile (const juce::Image& frame, int margin);
    void paint (juce::Graphics& g) override;

    juce::ImageButton button;
    int margin;
};

/**
    The grid of tiles an enum display opens in front of the editor: one tile per frame of a strip;
    pointing at a tile shows its item name beneath it, a press chooses it. It closes itself when
    the user presses anywhere outside it. Message thread.
*/
class EnumPicker : public juce::Component
{
public:
    EnumPicker (EnumDisplay& display, const ImageStrip& strip, int tileMargin, int tilesInRow, bool showValues);
    ~EnumPicker() override;

    /** The index of the tile that is c or holds c; -1 for anything else. */
    int getTileIndex (juce::Component* c) const;
    void setHighlightedTile (int index);

    int getNumTiles() const { return tiles.size(); }
    EnumPickerTile* getTile (int index) const { return tiles[index]; }
    juce::Rectangle<int> getSelectedBounds() const noexcept { return selectedBounds; }
    int getHighlightedIndex() const noexcept { return highlightedIndex; }

    /** Puts the picker in front of everything in the display's top-level component, centred over
        the display and kept inside the top level, and starts watching for outside presses. */
    void showOver (juce::Component& anchor);

    void mouseEnter (const juce::MouseEvent& e) override;
    void mouseExit (const juce::MouseEvent& e) override;
    void mouseDown (const juce::MouseEvent& e) override;
    void paint (juce::Graphics& g) override;
    void paintOverChildren (juce::Graphics& g) override;

private:
    /** Hears every press in the top level while the picker is shown. */
    struct OutsidePresses : juce::MouseListener
    {
        explicit OutsidePresses (EnumPicker& p) : picker (p) {}
        void mouseDown (const juce::MouseEvent& e) override;
        EnumPicker& picker;
    };

    EnumDisplay& display;
    EnumParameter* enumParameter = nullptr;
    const ImageStrip& strip;
    juce::Rectangle<int> selectedBounds;
    int highlightedIndex = -1;
    juce::Point<int> highlightAnchor;
    juce::OwnedArray<EnumPickerTile> tiles;
    bool showValues = true;
    OutsidePresses outsidePresses { *this };
    juce::Component::SafePointer<juce::Component> watchedTopLevel;

    JUCE_DECLARE_NON_COPYABLE (EnumPicker)
};

/**
    Shows and chooses the value of an enum parameter: a frame of its strip (one frame per item) or
    the item's text. The skin chooses how a click chooses: "ComboBox" opens a picker of tiles,
    "CyclicButton" steps to the next item (the last followed by the first), "VerticalSlider" turns
    vertical drags on an invisible slider into items. The wheel steps through the items in every
    mode. Message thread.
*/
class EnumDisplay : public juce::Component,
                    public ImageStripComponent,
                    public ParameterController,
                    public ContainedComponent,
                    public WidgetIcon
{
public:
    enum Mode { comboBox = 0, cyclicButton = 1, verticalSlider = 2 };

    enum ColourIds
    {
        backgroundColourId = displayBackgroundColourId,
        textColourId = displayTextColourId,
        shadowColourId = displayShadowColourId,
    };

    /** The invisible slider over a "VerticalSlider" display. */
    class FrontSlider : public juce::Slider,
                        public ParameterController
    {
    public:
        explicit FrontSlider (EnumDisplay& owner);

        void mouseDown (const juce::MouseEvent& e) override;
        void mouseDrag (const juce::MouseEvent& e) override;
        void mouseUp (const juce::MouseEvent& e) override;
        void paint (juce::Graphics&) override {}
        void parentHierarchyChanged() override;
        void parentSizeChanged() override;
        double proportionOfLengthToValue (double proportion) override;
        double valueToProportionOfLength (double value) override;

    protected:
        void startedDragging() override;
        void stoppedDragging() override;
        void valueChanged() override;
        void parameterAdded (Parameter* parameter) override;
        void updateFromParameter (Parameter* parameter) override;

    private:
        EnumDisplay& owner;
    };

    /** Element "EnumDisplay": "name", "x", "y", "img", "mode", "param", "shadow",
        "justification", child "font", "txtCol", "bkgCol", "shdCol", "hideValues", "tilesInRow",
        "pickerImg", optional "Container" child. */
    EnumDisplay (const juce::ValueTree& element, Skin& skin);
    explicit EnumDisplay (const juce::String& name);
    ~EnumDisplay() override;

    /** "ComboBox", "CyclicButton", "VerticalSlider" exactly; anything else is "ComboBox". */
    static int parseMode (const juce::String& text);

    int getMode() const noexcept { return mode; }

    /** One edit: the index (limited by the parameter) as one gesture, told to the listeners. */
    void setSelectedIndex (int index, bool closePicker);

    /** Opens the picker of tiles centred over the display; nothing when there are no tiles. */
    void showPicker();
    EnumPicker* getPicker() const noexcept { return picker.get(); }
    /** Called by the picker when an outside press closed it; deletes it. */
    void pickerClosed();

    FrontSlider* getFrontSlider() const noexcept { return frontSlider.get(); }
    EnumParameter* getEnumParameter() const noexcept { return enumParameter; }
    const ImageStrip& getPickerStrip() const noexcept { return pickerStrip; }

    int getCurrentFrame() const override;
    bool setCurrentFrame (int frame) override;
    int getNumFrames() const override;

    void mouseDown (const juce::MouseEvent& e) override;
    void mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel) override;
    void paint (juce::Graphics& g) override;
    void colourChanged() override;

protected:
    bool canControl (Parameter* parameter) override;
    void imageStripChanged() override;
    void currentFrameChanged() override;
    void updateFromParameter (Parameter* parameter) override;
    void parameterAdded (Parameter* parameter) override;

private:
    void setDefaults();
    void drawPickerStripFromItems();

    std::unique_ptr<EnumPicker> picker;
    std::unique_ptr<FrontSlider> frontSlider;
    int tilesInRow = 0;
    int tileMargin = 1;
    bool showValues = true;
    int mode = comboBox;
    EnumParameter* enumParameter = nullptr;
    juce::String shadow;
    int justification = juce::Justification::centredLeft;
    ImageStrip pickerStrip;
    juce::Font font;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (EnumDisplay)
};
