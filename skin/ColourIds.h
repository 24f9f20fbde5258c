#pragma once

/** The program's own colour identifiers. DefaultLookAndFeel sets them from the colour theme;
    a component that sets its own value keeps it across theme changes. */
enum ProgramColourId : int
{
    buttonOutlineColourId                = 0x0F00A000, // focus outline of a button (transparent: none)
    buttonOutlineOnColourId              = 0x0F00A001, // the same for a toggled-on button
    textEditorTextColourId               = 0x0F00A002,
    textEditorBackgroundColourId         = 0x0F00A004,
    textEditorReadOnlyBackgroundColourId = 0x0F00A005,
    windowBackgroundColourId             = 0x0F001000, // the in-editor window frame's background
    windowFrameColourId                  = 0x0F001001, // its border and title bar
    checkBoxOutlineColourId              = 0x0F010000,
    checkBoxFillColourId                 = 0x0F010001,
    displayBackgroundColourId            = (int) 0xF0009000u, // numeric, text, enum and preset-name displays
    displayTextColourId                  = (int) 0xF0009001u,
    displayShadowColourId                = (int) 0xF0009002u,
    activityIconColourId                 = (int) 0xE0000000u, // the content browser's activity buttons
    aboutWindowBackgroundColourId        = 0
};

/** The decoration frame's colours; FrameComponent takes them as its own identifiers. */
enum FrameColourId : int
{
    frameBackgroundColourId = 0x1001f00,
    frameBorderColourId     = 0x1001f01,
    frameTextColourId       = 0x1001f02
};
