#pragma once

#include <string_view>

/** True when no element of the UTF-8 document text is nested deeper than maxDepth. JUCE's XML
    parser recurses once per nesting level, so a crafted document nested thousands of levels deep
    would exhaust the stack of whichever thread parses it; documents from outside are scanned with
    this first. The scan follows only element nesting (comments, CDATA, declarations and quoted
    attribute values are skipped); markup it cannot follow ends the scan with true, and the parser
    then judges the text on its own. Any thread. */
bool xmlNestsWithin (std::string_view utf8Text, int maxDepth);
