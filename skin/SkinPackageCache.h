#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "core/content/Package.h"

#include <condition_variable>
#include <list>
#include <map>
#include <memory>
#include <mutex>
#include <set>

/** What one verified skin package yields, shared by every PackageSkin of that file in the process:
    the verification, the entry list, and the images, GUI documents and fonts made from its
    entries. Opening an editor for a skin another editor (or the warm-up) has read costs nothing
    of that again.

    Everything here is a pure function of the package's bytes; what a single skin may spend (its
    budget) is still charged by each PackageSkin for what it takes, so sharing changes no answer.
    Any thread: each part has its own lock, and nothing handed out is ever changed afterwards. */
class SharedSkinPackage
{
public:
    /** The answer for one image entry that was read: the decoded image (null when it did not
        decode or was not admitted), the entry's size (bytes read), and the size its header gave
        (empty when it is no image the skin decodes). */
    struct DecodedImage
    {
        juce::Image image;
        juce::int64 entryBytes = 0;
        juce::Rectangle<int> size;
    };

    SharedSkinPackage (const juce::File& packageFile, const juce::RSAKey& publicKey, int maxEntries);
    ~SharedSkinPackage();

    /** Opens and verifies the package the first time (a thread that comes meanwhile waits for that
        one opening rather than doing it again). Any thread. */
    void open();

    /** After open: the reader (valid or not), and whether it lists more entries than allowed. */
    const Package& getPackage() const noexcept { return *package; }
    bool hasTooManyEntries() const noexcept { return tooManyEntries; }
    /** After open: the entry names exactly as listed, and in lower case. */
    const std::set<juce::String>& getEntryNames() const noexcept { return entryNames; }
    const std::set<juce::String>& getLowerCaseEntryNames() const noexcept { return lowerCaseEntryNames; }

    //==============================================================================================
    /** Where an image stands for the thread that asks. */
    enum class ImageClaim
    {
        ready,      // decoded (or found undecodable) already: result holds the answer
        yours,      // the caller decodes it now and must publish or release it
        inProgress  // another thread is decoding it: wait for it, or do other work first
    };

    /** The answer for an image if there is one; otherwise the caller's turn to make it, unless
        another thread has that turn. */
    ImageClaim claimImage (const juce::String& name, DecodedImage& result);
    /** Hands the claimed image's answer to every skin of the package. */
    void publishImage (const juce::String& name, const DecodedImage& decoded);
    /** Gives up a claim without an answer (a read that failed, a skin that was refused, a warm-up
        told to stop): the next one who asks makes it. */
    void releaseImage (const juce::String& name);
    /** Blocks until no other thread holds the claim on name, then claims as claimImage does. Only
        for images another thread is decoding right now, so the wait is one image's decode. */
    ImageClaim waitForImage (const juce::String& name, DecodedImage& result);

    //==============================================================================================
    /** A parsed GUI document read from an entry of entryBytes bytes; invalid when none was stored
        under that name. Callers that may change the tree take a copy. */
    juce::ValueTree findGuiTree (const juce::String& name, juce::int64& entryBytes) const;
    void storeGuiTree (const juce::String& name, const juce::ValueTree& tree, juce::int64 entryBytes);

    /** A face made from a font entry of entryBytes bytes; null when none was stored. */
    juce::Typeface::Ptr findTypeface (const juce::String& name, juce::int64& entryBytes) const;
    void storeTypeface (const juce::String& name, juce::Typeface::Ptr face, juce::int64 entryBytes);

private:
    const juce::File packageFile;
    const juce::RSAKey publicKey;
    const int maxEntries;

    std::once_flag opened;
    std::unique_ptr<Package> package;
    bool tooManyEntries = false;
    std::set<juce::String> entryNames, lowerCaseEntryNames;

    std::mutex imageMutex;
    std::condition_variable imageReleased;
    std::map<juce::String, DecodedImage> images;
    std::set<juce::String> imagesInProgress;

    mutable std::mutex productMutex;
    std::map<juce::String, std::pair<juce::ValueTree, juce::int64>> guiTrees;
    std::map<juce::String, std::pair<juce::Typeface::Ptr, juce::int64>> typefaces;

    JUCE_DECLARE_NON_COPYABLE (SharedSkinPackage)
};

/** The process's SharedSkinPackages, by the package file's identity (its path, size, times and
    file number) and the key that must have signed it: a file written anew is read afresh.

    Bounded: besides the packages some skin holds, only the most recently used few are kept, so
    memory does not grow with the skins a user tries. The bound holds at every moment, also right
    after a skin lets go of its package. Any thread. */
class SkinPackageCache : public juce::DeletedAtShutdown
{
public:
    /** How many packages no skin holds are kept for the next one that asks. */
    static constexpr size_t maxUnusedPackages = 2;

    /** The shared package for that file and key, made (unopened) when there is none. The package is
        in use while any copy of the returned pointer lives; when the last one goes, the cache
        drops what is beyond its bound. */
    static std::shared_ptr<SharedSkinPackage> acquire (const juce::File& packageFile, const juce::RSAKey& publicKey,
                                                       int maxEntries);

    /** Makes the cache now if it is not there yet (it is deleted at the toolkit's shutdown in the
        reverse order of making, so whoever must go before it makes it first). Any thread. */
    static void createInstance();

    /** How many packages are kept now (held or not), for tests. */
    static size_t getNumPackagesKept();
    /** Process-wide counts, for tests and benchmarks: packages opened and verified, images decoded. */
    static int getNumPackagesOpened() noexcept;
    static int getNumImagesDecoded() noexcept;

    /** Called by the ones who do that work. */
    static void countPackageOpened() noexcept;
    static void countImageDecoded() noexcept;

    ~SkinPackageCache() override;

private:
    SkinPackageCache() = default;

    struct Kept
    {
        juce::String identity;
        juce::String path;
        std::shared_ptr<SharedSkinPackage> package;
        int users = 0; // pointers handed out and still alive
    };

    std::shared_ptr<SharedSkinPackage> find (const juce::String& identity, const juce::String& path,
                                             const juce::File& file, const juce::RSAKey& key, int maxEntries);
    /** Wraps the kept package in a pointer that counts one user for as long as it lives. */
    static std::shared_ptr<SharedSkinPackage> lend (Kept& kept);
    static void giveBack (const juce::String& identity);
    void trim (const juce::String& currentPath, const juce::String& currentIdentity);

    std::list<Kept> kept; // the most recently used first

    JUCE_DECLARE_NON_COPYABLE (SkinPackageCache)
};
