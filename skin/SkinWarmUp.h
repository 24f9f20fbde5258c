#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "core/content/PackagePublicKey.h"

/** Makes ready, on a thread of its own, what opening a skin package will need: the package
    verified, its first GUI document parsed, its images decoded and its fonts read, all kept in the
    process's SkinPackageCache. An editor made ahead of being shown warms the skin it will open, so
    the open finds that work done; an open that comes first does or joins the work itself.

    Nothing waits for it: the owner may ask for another package or go at any moment. It stops at
    the next image once told to, and its thread ends with it. */
class SkinWarmUp : private juce::Thread
{
public:
    explicit SkinWarmUp (const juce::RSAKey& publicKey = getPackagePublicKey());
    /** Stops the work (within one image's decode, or the package check under way) and ends the thread. */
    ~SkinWarmUp() override;

    /** Makes packageFile ready next, instead of what was asked before. Message thread. */
    void warm (const juce::File& packageFile);

    /** Whether work is asked for or under way (tests wait for it to end). Any thread. */
    bool isWarming() const;

private:
    void run() override;
    bool targetChanged() const;
    void warmPackage (const juce::File& packageFile);

    const juce::RSAKey publicKey;
    mutable juce::CriticalSection targetLock;
    juce::File target, working;
    bool pending = false;  // a target not yet taken up
    bool running = false;  // a run is under way and will take up what is pending

    JUCE_DECLARE_NON_COPYABLE (SkinWarmUp)
};
