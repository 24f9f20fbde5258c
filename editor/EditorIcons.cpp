/*
 * Stores the pictures as SVG strings, joined at compile time from raw literals. The four icons set
 * no fill and so take SVG's default black, which their users replace, while the logo sets its own
 * colours. The header has to be included here, because its extern declarations give these const
 * pointers external linkage.
 */
#include "editor/EditorIcons.h"

namespace EditorIconText
{
    // Each circle is one arc ending 0.01 beside its start, because an arc whose two ends coincide
    // draws nothing; Z closes the gap. The even-odd rule cuts radius 10 out of radius 13, leaving
    // a ring 3 units thick.
    const char* const dial =
        R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 32 32">)"
        R"(<path fill-rule="evenodd" d="M16 3A13 13 0 1 1 15.99 3ZM16 6A10 10 0 1 0 16.01 6Z"/>)"
        R"(<path d="M14.5 8H17.5V17H14.5Z"/>)"
        R"(<path d="M16 13A3 3 0 1 1 15.99 13Z"/></svg>)";

    // A pin's arc starts at the top of its circle, so the centre lies 2 units lower: M8 16 puts it
    // at (8, 18).
    const char* const midiConnector =
        R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 32 32">)"
        R"(<path fill-rule="evenodd" d="M16 2A14 14 0 1 1 15.99 2ZM16 5A11 11 0 1 0 16.01 5Z"/>)"
        R"(<path d="M14 4H18V8H14Z"/>)"
        R"(<path d="M8 16A2 2 0 1 1 7.99 16Z"/><path d="M24 16A2 2 0 1 1 23.99 16Z"/>)"
        R"(<path d="M10.4 10.4A2 2 0 1 1 10.39 10.4Z"/><path d="M21.6 10.4A2 2 0 1 1 21.59 10.4Z"/>)"
        R"(<path d="M16 21A2 2 0 1 1 15.99 21Z"/></svg>)";

    const char* const caretDown =
        R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 32 10">)"
        R"(<path d="M10 1H22L16 9Z"/></svg>)";

    // The same triangle upside down, within the same 10 to 22 by 1 to 9, so swapping the carets
    // does not shift the picture.
    const char* const caretUp =
        R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 32 10">)"
        R"(<path d="M16 1L22 9H10Z"/></svg>)";

    // Paint order matters: the direct and reflected paths run to the centres of the speakers and
    // microphones, such as (360, 360), and those shapes come later to cover the line ends.
    const char* const aboutLogo =
        R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 1000 1000">)"
        // The disc and its rim.
        R"(<circle cx="500" cy="500" r="470" fill="#16181c"/>)"
        R"(<circle cx="500" cy="500" r="470" fill="none" stroke="#3a3f47" stroke-width="12"/>)"
        // The room: walls, and a faint floor grid.
        R"(<rect x="230" y="250" width="540" height="500" rx="10" fill="#20242a" stroke="#d8dde3" stroke-width="14"/>)"
        R"(<path d="M320 256V744M410 256V744M500 256V744M590 256V744M680 256V744M236 350H764M236 450H764M236 550H764M236 650H764")"
        R"( stroke="#2c3139" stroke-width="4" fill="none"/>)"
        // Reflection paths from the speakers to the microphones, by way of the walls.
        R"(<path d="M360 360L500 256L640 620M640 360L764 500L360 620M360 360L236 520L640 620M640 360L500 744L360 620")"
        R"( stroke="#f25e0d" stroke-width="6" stroke-opacity="0.55" fill="none" stroke-linejoin="round"/>)"
        R"(<path d="M360 360L360 620M640 360L640 620M360 360L640 620M640 360L360 620")"
        R"( stroke="#f2af0d" stroke-width="8" fill="none"/>)"
        // Speakers S1 and S2.
        R"(<rect x="325" y="325" width="70" height="70" rx="8" fill="#d8dde3"/>)"
        R"(<circle cx="360" cy="360" r="20" fill="#16181c"/>)"
        R"(<rect x="605" y="325" width="70" height="70" rx="8" fill="#d8dde3"/>)"
        R"(<circle cx="640" cy="360" r="20" fill="#16181c"/>)"
        // Microphones M1 and M2.
        R"(<circle cx="360" cy="620" r="30" fill="#f25e0d"/><circle cx="360" cy="620" r="12" fill="#16181c"/>)"
        R"(<circle cx="640" cy="620" r="30" fill="#f25e0d"/><circle cx="640" cy="620" r="12" fill="#16181c"/>)"
        // Sound waves leaving the room at the top.
        R"(<path d="M400 200Q500 140 600 200M360 160Q500 80 640 160" stroke="#d8dde3" stroke-width="14" fill="none" stroke-linecap="round"/>)"
        R"(</svg>)";
}
