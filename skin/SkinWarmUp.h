#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "core/content/PackagePublicKey.h"

#include <memory>
#include <mutex>

/** Makes ready, on the process's SkinWorkPool, what opening a skin package will need: the package
    verified, its first GUI document parsed, its fonts read and its images decoded, all kept in
    the process's SkinPackageCache. An editor the host has asked for warms the skin it opens, so
    the build finds that work done or under way; a build that comes first does or joins the work
    itself.

    The work belongs to nobody: the job holds what it needs, and its owner only tells it to stop.
    Asking for another package or going away never waits: the job stops at its next step, and what
    the step under way makes still lands in the cache (or is given back for whoever asks next). */
class SkinWarmUp
{
public:
    explicit SkinWarmUp (const juce::RSAKey& publicKey = getPackagePublicKey());
    /** Tells the work to stop; never waits for it. */
    ~SkinWarmUp();

    /** Makes packageFile ready, instead of what was asked before. Any thread. */
    void warm (const juce::File& packageFile);

    /** Tells the work asked for to stop at its next step, and forgets it. Any thread. */
    void cancel();

    /** Whether the work asked for last is still to do or under way. Any thread. */
    bool isWarming() const;

private:
    struct Ticket;
    static void warmPackage (const juce::File& packageFile, const juce::RSAKey& publicKey,
                             std::shared_ptr<const Ticket> ticket);

    void cancelLocked();

    const juce::RSAKey publicKey;
    mutable std::mutex lock;
    juce::File target;
    std::shared_ptr<Ticket> ticket;

    JUCE_DECLARE_NON_COPYABLE (SkinWarmUp)
};
