/*
 * Shares opened packages, and the products made from them, between the skins that use the same
 * file version and key. acquire finds or makes a package and lends it through a counting pointer;
 * the borrower calls open before using the getters, then claims, publishes or stores products by
 * entry name. When the last copy of a lent pointer goes, giveBack lowers the count and trim drops
 * unused packages beyond the bound. cacheMutex guards the list of packages and the instance
 * pointer, while each package has one lock for images and another for trees and typefaces.
 */
#include "skin/SkinPackageCache.h"

#include <sys/stat.h>

#include <atomic>

namespace
{
    // Atomic because they are raised without cacheMutex, for example from open.
    std::atomic<int> packagesOpened { 0 }, imagesDecoded { 0 };

    // The cache itself is made on first use and deleted with the toolkit's shutdown (it holds
    // fonts, which must go before the font library does); any thread may ask for it.
    std::mutex& cacheMutex()
    {
        static std::mutex mutex;
        return mutex;
    }

    // Read and written only with cacheMutex held; null before first use and again once the cache
    // is deleted.
    SkinPackageCache* cacheInstance = nullptr;

    /** What tells one version of a file from another: its size, its modification and change times
        to the nanosecond, and its file number (a file replaced by a rename is a new one even when
        written within the same clock tick). Empty when the file cannot be looked at. */
    juce::String fileIdentity (const juce::File& file)
    {
        struct stat info;

        if (::stat (file.getFullPathName().toRawUTF8(), &info) != 0)
            return {};

        return juce::String ((juce::int64) info.st_size) + ":" + juce::String ((juce::int64) info.st_ino) + ":"
               + juce::String ((juce::int64) info.st_mtim.tv_sec) + "." + juce::String ((juce::int64) info.st_mtim.tv_nsec)
               + ":" + juce::String ((juce::int64) info.st_ctim.tv_sec) + "."
               + juce::String ((juce::int64) info.st_ctim.tv_nsec);
    }
}

//==================================================================================================
SharedSkinPackage::SharedSkinPackage (const juce::File& file, const juce::RSAKey& key, int maximumEntries)
    : packageFile (file), publicKey (key), maxEntries (maximumEntries)
{
}

SharedSkinPackage::~SharedSkinPackage() = default;

void SharedSkinPackage::open()
{
    // call_once also makes the members written here visible to each thread that returns from open,
    // which is why the getters can read them without a lock.
    std::call_once (opened, [this] {
        package = std::make_unique<Package> (packageFile, publicKey);
        SkinPackageCache::countPackageOpened();

        // One listing, counted before anything is read; the names then answer "is it there?"
        // without walking the archive for every widget.
        auto names = package->findEntries ("*", false, 0);
        tooManyEntries = names.size() > maxEntries;

        // Both name sets stay empty in this case, so callers must check hasTooManyEntries before
        // taking a missing name as a missing entry.
        if (tooManyEntries)
            return;

        for (auto& name : names)
        {
            entryNames.insert (name);
            lowerCaseEntryNames.insert (name.toLowerCase());
        }
    });
}

SharedSkinPackage::ImageClaim SharedSkinPackage::claimImage (const juce::String& name, DecodedImage& result)
{
    const std::lock_guard<std::mutex> lock (imageMutex);

    if (auto found = images.find (name); found != images.end())
    {
        result = found->second;
        return ImageClaim::ready;
    }

    // The lookup above and this insert happen under one lock, so only one thread can get the turn
    // for a name; insert reports false when the name is already claimed.
    return imagesInProgress.insert (name).second ? ImageClaim::yours : ImageClaim::inProgress;
}

void SharedSkinPackage::publishImage (const juce::String& name, const DecodedImage& decoded)
{
    {
        // Storing the answer and ending the claim under one lock means a waiter never finds the
        // claim gone but the answer not yet there.
        const std::lock_guard<std::mutex> lock (imageMutex);
        images[name] = decoded;
        imagesInProgress.erase (name);
    }
    // Waiters for different names share this condition variable, so all are woken and each checks
    // its own name; waking just one could pick a thread whose image is not the one that finished.
    imageReleased.notify_all();
}

void SharedSkinPackage::releaseImage (const juce::String& name)
{
    {
        const std::lock_guard<std::mutex> lock (imageMutex);
        // Nothing is stored, so of the threads waiting for this name the first to get the lock
        // takes over the claim and the others go on waiting.
        imagesInProgress.erase (name);
    }
    imageReleased.notify_all();
}

SharedSkinPackage::ImageClaim SharedSkinPackage::waitForImage (const juce::String& name, DecodedImage& result)
{
    std::unique_lock<std::mutex> lock (imageMutex);
    // A thread must not wait for a name it has claimed itself, as the wait ends only when that
    // claim is published or released.
    imageReleased.wait (lock, [&] { return imagesInProgress.count (name) == 0; });

    if (auto found = images.find (name); found != images.end())
    {
        result = found->second;
        return ImageClaim::ready;
    }

    // The claim ended without an answer, so it passes to this thread while the lock is still held;
    // inProgress is never returned from here.
    imagesInProgress.insert (name);
    return ImageClaim::yours;
}

juce::ValueTree SharedSkinPackage::findGuiTree (const juce::String& name, juce::int64& entryBytes) const
{
    const std::lock_guard<std::mutex> lock (productMutex);
    auto found = guiTrees.find (name);

    if (found == guiTrees.end())
        return {};

    // entryBytes is written only when a tree is found. The returned ValueTree is a handle to the
    // stored tree, not a deep copy.
    entryBytes = found->second.second;
    return found->second.first;
}

void SharedSkinPackage::storeGuiTree (const juce::String& name, const juce::ValueTree& tree, juce::int64 entryBytes)
{
    const std::lock_guard<std::mutex> lock (productMutex);
    // emplace keeps an existing entry: when two threads have parsed the same document, the first
    // one stored stays and the later one is dropped. storeTypeface works the same way.
    guiTrees.emplace (name, std::make_pair (tree, entryBytes));
}

juce::Typeface::Ptr SharedSkinPackage::findTypeface (const juce::String& name, juce::int64& entryBytes) const
{
    const std::lock_guard<std::mutex> lock (productMutex);
    auto found = typefaces.find (name);

    if (found == typefaces.end())
        return {};

    entryBytes = found->second.second;
    return found->second.first;
}

void SharedSkinPackage::storeTypeface (const juce::String& name, juce::Typeface::Ptr face, juce::int64 entryBytes)
{
    const std::lock_guard<std::mutex> lock (productMutex);
    typefaces.emplace (name, std::make_pair (face, entryBytes));
}

//==================================================================================================
SkinPackageCache::~SkinPackageCache()
{
    // Once the pointer is null, giveBack returns early for packages still lent; their deleters
    // keep them alive.
    const std::lock_guard<std::mutex> lock (cacheMutex());

    if (cacheInstance == this)
        cacheInstance = nullptr;
}

std::shared_ptr<SharedSkinPackage> SkinPackageCache::acquire (const juce::File& file, const juce::RSAKey& key, int maxEntries)
{
    const auto path = file.getFullPathName();
    // A file that cannot be looked at is not kept: each skin answers for it on its own.
    const auto version = fileIdentity (file);

    if (version.isEmpty())
        return std::make_shared<SharedSkinPackage> (file, key, maxEntries);

    // The key is part of the identity, so a package opened with one key is not lent to a caller
    // that asks with another. maxEntries is not part of it and matters only when the package is
    // made.
    const auto identity = path + "\n" + version + "\n" + key.toString();
    const std::lock_guard<std::mutex> lock (cacheMutex());

    if (cacheInstance == nullptr)
        cacheInstance = new SkinPackageCache();

    return cacheInstance->find (identity, path, file, key, maxEntries);
}

std::shared_ptr<SharedSkinPackage> SkinPackageCache::find (const juce::String& identity, const juce::String& path,
                                                           const juce::File& file, const juce::RSAKey& key, int maxEntries)
{
    auto found = std::find_if (kept.begin(), kept.end(), [&] (const Kept& k) { return k.identity == identity; });

    // splice moves the node to the front without copying it, which keeps the list in order of last
    // use.
    if (found != kept.end())
        kept.splice (kept.begin(), kept, found);
    else
        kept.push_front ({ identity, path, std::make_shared<SharedSkinPackage> (file, key, maxEntries) });

    // Lending comes before trimming: the count is then at least 1, so trim cannot drop the package
    // about to be returned.
    auto lent = lend (kept.front());
    trim (path, identity);
    return lent;
}

std::shared_ptr<SharedSkinPackage> SkinPackageCache::lend (Kept& entry)
{
    // The raw pointer is not deleted by the deleter; the captured package owns the object. Since
    // giveBack locks cacheMutex, which is not recursive, a lent pointer must not be released while
    // that mutex is held.
    ++entry.users;
    // The deleter holds the package too: a skin may outlive the cache's hold (a stale version, or
    // the cache gone at shutdown) and still read it to its end.
    return std::shared_ptr<SharedSkinPackage> (entry.package.get(),
                                               [package = entry.package, identity = entry.identity] (SharedSkinPackage*)
                                               { giveBack (identity); });
}

void SkinPackageCache::giveBack (const juce::String& identity)
{
    const std::lock_guard<std::mutex> lock (cacheMutex());

    if (cacheInstance == nullptr)
        return;

    auto& kept = cacheInstance->kept;
    auto found = std::find_if (kept.begin(), kept.end(), [&] (const Kept& k) { return k.identity == identity; });

    if (found == kept.end())
        return;

    --found->users;
    // Kept paths are not empty, so the empty path marks nothing as stale and only the bound on
    // unused packages applies.
    cacheInstance->trim ({}, {});
}

void SkinPackageCache::trim (const juce::String& currentPath, const juce::String& currentIdentity)
{
    size_t unusedKept = 0;

    for (auto it = kept.begin(); it != kept.end();)
    {
        const bool unused = it->users == 0;
        const bool stale = it->path == currentPath && it->identity != currentIdentity;

        // Short-circuiting means that packages in use and stale ones are not counted. With A
        // unused, B in use, then C and D unused, A and C count 1 and 2 and stay, while D makes 3
        // and is erased.
        if (unused && (stale || ++unusedKept > maxUnusedPackages))
            it = kept.erase (it);
        else
            ++it;
    }
}

void SkinPackageCache::createInstance()
{
    const std::lock_guard<std::mutex> lock (cacheMutex());

    // The same check as in acquire, under the same lock, so whichever runs first makes the one
    // instance.
    if (cacheInstance == nullptr)
        cacheInstance = new SkinPackageCache();
}

size_t SkinPackageCache::getNumPackagesKept()
{
    const std::lock_guard<std::mutex> lock (cacheMutex());
    // Packages that acquire handed out without an identity are not in the list and do not count
    // here.
    return cacheInstance != nullptr ? cacheInstance->kept.size() : 0;
}

int SkinPackageCache::getNumPackagesOpened() noexcept { return packagesOpened.load(); }
int SkinPackageCache::getNumImagesDecoded() noexcept { return imagesDecoded.load(); }
void SkinPackageCache::countPackageOpened() noexcept { ++packagesOpened; }
void SkinPackageCache::countImageDecoded() noexcept { ++imagesDecoded; }
