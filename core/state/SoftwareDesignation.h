#pragma once

#include <juce_core/juce_core.h>

/** The product's identity as the About window and the log show it. Every text is answered anew;
    any thread may ask. */
class SoftwareDesignation
{
public:
    virtual ~SoftwareDesignation() = default;

    virtual juce::String getDesignationName() const = 0;
    virtual juce::String getSubtitle() const = 0;
    virtual juce::String getDesignationVersion() const = 0;
    virtual juce::String getWebAddress() const = 0;
    virtual juce::String getFirstReleaseYear() const = 0;
    virtual juce::String getPluginFilePath() const = 0;
    virtual juce::String getBuildDate() const = 0;
    virtual juce::String getExtraText() const = 0;
    virtual juce::String getCommitIdentifier() const = 0;
    virtual juce::String getArchitectureName() const = 0;
    virtual juce::String getBranchName() const = 0;
    virtual juce::String getFinalVersion() const = 0;
};
