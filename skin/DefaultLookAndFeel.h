#pragma once

#include <memory>

#include <juce_gui_basics/juce_gui_basics.h>

#include "skin/ColourIds.h"
#include "skin/DefaultSliderLAF.h"
#include "skin/GlobalGuiTheme.h"
#include "skin/HardLabelLookAndFeelMethods.h"
#include "skin/ScaledGUI.h"
#include "skin/WindowFrameLookAndFeelMethods.h"

/** The look of the whole editor: the embedded DejaVu fonts, a flat style with 4-pixel rounded
    corners, and colours that follow the shared GlobalGuiTheme. On construction and after every
    theme change it copies the theme's slots into the toolkit's and the program's colour ids
    through one id-to-slot table, so its draw methods only look colours up. Every other
    look-and-feel of the program derives from it.

    Constructed on the message thread, or on the skin-loader thread while it holds the message
    manager lock; drawn on the message thread. */
class DefaultLookAndFeel : public GlobalGuiTheme::Listener,
                           public DefaultSliderLAF,
                           public WindowFrameLookAndFeelMethods,
                           public HardLabelLookAndFeelMethods
{
public:
    DefaultLookAndFeel();
    ~DefaultLookAndFeel() override;

    void themeChanged() override;

    /** Copies the current theme into the colour ids. */
    virtual void applyTheme();

    // Fonts -------------------------------------------------------------------------------------
    virtual juce::Font getDefaultFont();
    virtual juce::Font getBoldFont();
    virtual juce::Font getPlainFont();

    /** The button font's height as a share of the button height (0.8). */
    virtual float getButtonFontHeightFactor();
    /** The horizontal text indent of buttons as a share of the button height (0.5). */
    virtual float getButtonTextIndentFactor();
    /** The same factor under the name the dialogs use for it. */
    float getTextMarginRatio() { return getButtonTextIndentFactor(); }

    juce::Font getWindowTitleFont() override;
    void drawHardLabel (juce::Graphics&, juce::Label&) override;

    /** Families this system lacks resolve to the embedded typefaces, never to an empty face. */
    juce::Typeface::Ptr getTypefaceForFont (const juce::Font&) override;

    // Buttons -----------------------------------------------------------------------------------
    juce::Font getTextButtonFont (juce::TextButton&, int buttonHeight) override;
    void drawButtonBackground (juce::Graphics&, juce::Button&, const juce::Colour& backgroundColour,
                               bool highlighted, bool down) override;
    void drawButtonText (juce::Graphics&, juce::TextButton&, bool highlighted, bool down) override;
    int getTextButtonWidthToFitText (juce::TextButton&, int buttonHeight) override;
    void drawToggleButton (juce::Graphics&, juce::ToggleButton&, bool highlighted, bool down) override;
    void drawDrawableButton (juce::Graphics&, juce::DrawableButton&, bool highlighted, bool down) override;
    void drawImageButton (juce::Graphics&, juce::Image*, int imageX, int imageY, int imageW, int imageH,
                          const juce::Colour& overlayColour, float imageOpacity, juce::ImageButton&) override;
    juce::Path getTickShape (float height) override;

    // Labels, text editors, combo boxes -------------------------------------------------------
    juce::Font getLabelFont (juce::Label&) override;
    void drawLabel (juce::Graphics&, juce::Label&) override;
    void fillTextEditorBackground (juce::Graphics&, int width, int height, juce::TextEditor&) override;
    void drawTextEditorOutline (juce::Graphics&, int width, int height, juce::TextEditor&) override;
    void drawComboBox (juce::Graphics&, int width, int height, bool isButtonDown,
                       int buttonX, int buttonY, int buttonW, int buttonH, juce::ComboBox&) override;
    void positionComboBoxText (juce::ComboBox&, juce::Label&) override;

    // Popup menus -------------------------------------------------------------------------------
    juce::Font getPopupMenuFont() override;
    void getIdealPopupMenuItemSize (const juce::String& text, bool isSeparator, int standardMenuItemHeight,
                                    int& idealWidth, int& idealHeight) override;
    void drawPopupMenuBackground (juce::Graphics&, int width, int height) override;
    void drawPopupMenuItem (juce::Graphics&, const juce::Rectangle<int>& area,
                            bool isSeparator, bool isActive, bool isHighlighted, bool isTicked, bool hasSubMenu,
                            const juce::String& text, const juce::String& shortcutKeyText,
                            const juce::Drawable* icon, const juce::Colour* textColour) override;

    // Tooltips ----------------------------------------------------------------------------------
    juce::Rectangle<int> getTooltipBounds (const juce::String& tipText, juce::Point<int> screenPos,
                                           juce::Rectangle<int> parentArea) override;
    void drawTooltip (juce::Graphics&, const juce::String& text, int width, int height) override;

    // Scroll bars and window corners ------------------------------------------------------------
    int getDefaultScrollbarWidth() override;
    int getScrollbarButtonSize (juce::ScrollBar&) override;
    bool areScrollbarButtonsVisible() override;
    void drawScrollbarButton (juce::Graphics&, juce::ScrollBar&, int width, int height, int buttonDirection,
                              bool isScrollbarVertical, bool isMouseOver, bool isButtonDown) override;
    void drawScrollbar (juce::Graphics&, juce::ScrollBar&, int x, int y, int width, int height,
                        bool isScrollbarVertical, int thumbStartPosition, int thumbSize,
                        bool isMouseOver, bool isMouseDown) override;
    void drawCornerResizer (juce::Graphics&, int w, int h, bool isMouseOver, bool isMouseDragging) override;

    // Tabs --------------------------------------------------------------------------------------
    int getTabButtonOverlap (int tabDepth) override;
    juce::Font getTabButtonFont (juce::TabBarButton&, float height) override;
    int getTabButtonBestWidth (juce::TabBarButton&, int tabDepth) override;
    void drawTabButton (juce::TabBarButton&, juce::Graphics&, bool isMouseOver, bool isMouseDown) override;
    void createTabButtonShape (juce::TabBarButton&, juce::Path&, bool isMouseOver, bool isMouseDown) override;
    void fillTabButtonShape (juce::TabBarButton&, juce::Graphics&, const juce::Path&, bool isMouseOver, bool isMouseDown) override;
    void drawTabButtonText (juce::TabBarButton&, juce::Graphics&, bool isMouseOver, bool isMouseDown) override;

    // File browser ------------------------------------------------------------------------------
    const juce::Drawable* getDefaultFolderImage() override;
    const juce::Drawable* getDefaultDocumentFileImage() override;
    juce::Button* createFileBrowserGoUpButton() override;
    void layoutFileBrowserComponent (juce::FileBrowserComponent&, juce::DirectoryContentsDisplayComponent*,
                                     juce::FilePreviewComponent*, juce::ComboBox* currentPathBox,
                                     juce::TextEditor* filenameBox, juce::Button* goUpButton) override;
    void drawFileBrowserRow (juce::Graphics&, int width, int height, const juce::File& file,
                             const juce::String& filename, juce::Image* icon,
                             const juce::String& fileSizeDescription, const juce::String& fileTimeDescription,
                             bool isDirectory, bool isItemSelected, int itemIndex,
                             juce::DirectoryContentsDisplayComponent&) override;

    // Other toolkit windows ---------------------------------------------------------------------
    void drawDocumentWindowTitleBar (juce::DocumentWindow&, juce::Graphics&, int w, int h,
                                     int titleSpaceX, int titleSpaceW, const juce::Image* icon,
                                     bool drawTitleTextOnLeft) override;
    void positionDocumentWindowButtons (juce::DocumentWindow&, int titleBarX, int titleBarY,
                                        int titleBarW, int titleBarH, juce::Button* minimiseButton,
                                        juce::Button* maximiseButton, juce::Button* closeButton,
                                        bool positionTitleBarButtonsOnLeft) override;
    void drawProgressBar (juce::Graphics&, juce::ProgressBar&, int, int, double, const juce::String&) override {}
    void drawLevelMeter (juce::Graphics&, int, int, float) override {}

    /** The editor whose look-and-feel this is: its tooltips are drawn at its scale. Without one
        the shared scale applies. */
    void setScaleSource (const ScaledGUI::Source* source) noexcept { scaleSource = source; }
    float getGuiScale() const;

protected:
    std::unique_ptr<juce::Drawable> folderIcon;
    std::unique_ptr<juce::Drawable> documentIcon;
    juce::Path arrowUp, arrowDown, arrowLeft, arrowRight;
    juce::SharedResourcePointer<GlobalGuiTheme> theme;
    std::unique_ptr<juce::Drawable> comboArrowIcon;

private:
    juce::Colour comboArrowColour { juce::Colours::black };
    const ScaledGUI::Source* scaleSource = nullptr;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (DefaultLookAndFeel)
};
