#include "skin/SkinWarmUp.h"

#include "skin/PackageSkin.h"
#include "skin/SkinWorkPool.h"

#include <atomic>

/** What the owner and the job share: the owner's word to stop, the job's word that it is done. */
struct SkinWarmUp::Ticket
{
    std::atomic<bool> stop { false }, done { false };

    bool shouldStop() const noexcept { return stop.load() || SkinWorkPool::isStopping(); }
};

namespace
{
    /** Marks the ticket done when the job is gone: run to its end, or dropped unrun by the pool. */
    struct DoneWhenGone
    {
        explicit DoneWhenGone (std::shared_ptr<std::atomic<bool>> flag) : done (std::move (flag)) {}
        ~DoneWhenGone() { done->store (true); }

        const std::shared_ptr<std::atomic<bool>> done;
        JUCE_DECLARE_NON_COPYABLE (DoneWhenGone)
    };
}

SkinWarmUp::SkinWarmUp (const juce::RSAKey& key) : publicKey (key)
{
}

SkinWarmUp::~SkinWarmUp()
{
    cancel();
}

void SkinWarmUp::warm (const juce::File& packageFile)
{
    const std::lock_guard<std::mutex> guard (lock);

    if (packageFile == target && ticket != nullptr && ! ticket->done.load())
        return;

    cancelLocked();
    target = packageFile;
    ticket = std::make_shared<Ticket>();
    auto finished = std::make_shared<DoneWhenGone> (std::shared_ptr<std::atomic<bool>> (ticket, &ticket->done));

    SkinWorkPool::post ([file = packageFile, key = publicKey, job = std::shared_ptr<const Ticket> (ticket), finished]
                        {
                            if (! job->shouldStop())
                                warmPackage (file, key, job);
                        });
}

void SkinWarmUp::cancel()
{
    const std::lock_guard<std::mutex> guard (lock);
    cancelLocked();
}

void SkinWarmUp::cancelLocked()
{
    if (ticket != nullptr)
        ticket->stop.store (true);

    ticket.reset();
    target = juce::File();
}

bool SkinWarmUp::isWarming() const
{
    const std::lock_guard<std::mutex> guard (lock);
    return ticket != nullptr && ! ticket->done.load();
}

void SkinWarmUp::warmPackage (const juce::File& packageFile, const juce::RSAKey& publicKey,
                              std::shared_ptr<const Ticket> ticket)
{
    // Parameters are not needed to read a package: nothing here builds a widget.
    PackageSkin skin (packageFile, nullptr, publicKey);
    const auto stop = [ticket] { return ticket->shouldStop(); };
    auto document = skin.getGuiTree ({});

    if (! document.isValid() || stop())
        return;

    // The fonts first: the build decodes the images on its own (and this job joins it there),
    // but reads its fonts one by one while it makes the widgets.
    juce::StringArray named;
    Skin::collectNamedFiles (document, named);

    for (auto& name : named)
    {
        if (stop())
            return;

        if (name.endsWithIgnoreCase (".ttf"))
            skin.getTypeface (name);
    }

    // On this thread alone: the build that follows decodes beside it on the other threads, and
    // work nobody waits for yet leaves the cores to the host.
    skin.decodeImagesAhead (1, stop);
}
