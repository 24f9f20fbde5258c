#include "skin/SkinWarmUp.h"

#include "skin/PackageSkin.h"

SkinWarmUp::SkinWarmUp (const juce::RSAKey& key) : juce::Thread ("SkinWarmUp"), publicKey (key)
{
}

SkinWarmUp::~SkinWarmUp()
{
    stopThread (-1);
}

void SkinWarmUp::warm (const juce::File& packageFile)
{
    bool startNeeded = false;
    {
        const juce::ScopedLock lock (targetLock);

        if (packageFile == target && (pending || packageFile == working))
            return;

        target = packageFile;
        pending = true;
        startNeeded = ! running;
        running = true;
    }

    if (startNeeded)
    {
        // A run that has already decided to end is only returning: it is joined before the next.
        stopThread (-1);
        startThread();
    }
}

bool SkinWarmUp::isWarming() const
{
    const juce::ScopedLock lock (targetLock);
    return running;
}

bool SkinWarmUp::targetChanged() const
{
    const juce::ScopedLock lock (targetLock);
    return pending;
}

void SkinWarmUp::run()
{
    while (! threadShouldExit())
    {
        juce::File next;
        {
            const juce::ScopedLock lock (targetLock);

            if (! pending)
            {
                working = juce::File();
                running = false;
                return;
            }

            next = working = target;
            pending = false;
        }

        warmPackage (next);
    }

    const juce::ScopedLock lock (targetLock);
    working = juce::File();
    running = false;
}

void SkinWarmUp::warmPackage (const juce::File& packageFile)
{
    // Parameters are not needed to read a package: nothing here builds a widget.
    PackageSkin skin (packageFile, nullptr, publicKey);
    const auto stop = [this] { return threadShouldExit() || targetChanged(); };
    auto document = skin.getGuiTree ({});

    if (! document.isValid())
        return;

    // The fonts first: an open that comes meanwhile decodes the images on its own threads (and
    // this one joins it there), but reads its fonts one by one while it builds the widgets.
    juce::StringArray named;
    Skin::collectNamedFiles (document, named);

    for (auto& name : named)
    {
        if (stop())
            return;

        if (name.endsWithIgnoreCase (".ttf"))
            skin.getTypeface (name);
    }

    skin.decodeImagesAhead (juce::jmin (4, juce::SystemStats::getNumCpus()), stop);
}
