/*
 * Keeps findings up to a fixed limit, tallies the overflow, and renders a finding as one line that
 * leaves out an empty name, an unknown line number or an empty detail.
 */
#include "skin/SkinReport.h"

juce::String SkinFinding::describe() const
{
    // Indexed by the value of Kind, so the order here must match the enum.
    static const char* const kinds[] = { "unknown element", "placeholder", "include refused", "transparent colour" };
    juce::String text (kinds[(int) kind]);
    text << ": " << elementType;

    if (elementName.isNotEmpty())
        text << " \"" << elementName << "\"";

    if (line > 0)
        text << " (line " << line << ")";

    if (detail.isNotEmpty())
        text << ": " << detail;

    return text;
}

void SkinReport::add (SkinFinding finding)
{
    if (findings.size() < maxFindings)
        findings.push_back (std::move (finding));
    else
        ++notKept;
}

void SkinReport::clear()
{
    findings.clear();
    notKept = 0;
}

int SkinReport::count (SkinFinding::Kind kind) const noexcept
{
    // Findings dropped over the limit are not in this number.
    int n = 0;

    for (auto& finding : findings)
        n += finding.kind == kind ? 1 : 0;

    return n;
}
