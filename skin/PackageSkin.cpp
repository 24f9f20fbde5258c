#include "skin/PackageSkin.h"

#include "core/parameters/ParameterManager.h"
#include "core/state/BasePlugin.h"
#include "skin/SkinWorkPool.h"

#include <png.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <vector>

namespace
{
    /** Decodes PNG bytes straight into the image's own pixel rows (the toolkit's decoder goes through
        a second full-size buffer and a per-pixel conversion, which made it most of the editor's
        opening time). Gives the same pixels: premultiplied ARGB for images with transparency, RGB
        for opaque ones. A null image for anything libpng refuses. */
    juce::Image decodePng (const void* data, size_t size, juce::Rectangle<int> admittedSize)
    {
        png_image png;
        std::memset (&png, 0, sizeof (png));
        png.version = PNG_IMAGE_VERSION;

        if (! png_image_begin_read_from_memory (&png, data, size))
            return {};

        // libpng's reading of the header is the one that sizes the pixels: it must be the size
        // that passed the caps.
        if ((int) png.width != admittedSize.getWidth() || (int) png.height != admittedSize.getHeight())
        {
            png_image_free (&png);
            return {};
        }

        const bool hasAlpha = (png.format & PNG_FORMAT_FLAG_ALPHA) != 0;
        png.format = hasAlpha ? PNG_FORMAT_BGRA : PNG_FORMAT_BGR;

        juce::Image image (hasAlpha ? juce::Image::ARGB : juce::Image::RGB, (int) png.width, (int) png.height, false);
        bool ok = false;

        {
            juce::Image::BitmapData pixels (image, juce::Image::BitmapData::writeOnly);
            ok = png_image_finish_read (&png, nullptr, pixels.data, pixels.lineStride, nullptr) != 0;

            if (ok && hasAlpha)
                for (int y = 0; y < pixels.height; ++y)
                {
                    auto* row = reinterpret_cast<juce::PixelARGB*> (pixels.getLinePointer (y));

                    for (int x = 0; x < pixels.width; ++x)
                        row[x].premultiply();
                }
        }

        png_image_free (&png);
        return ok ? image : juce::Image();
    }

    bool isPng (const juce::MemoryBlock& bytes)
    {
        static const juce::uint8 signature[] = { 0x89, 'P', 'N', 'G' };
        return bytes.getSize() > 4 && std::memcmp (bytes.getData(), signature, 4) == 0;
    }

    bool isWithinImageCaps (juce::Rectangle<int> size)
    {
        return ! size.isEmpty() && size.getWidth() <= PackageSkin::maxImageSide && size.getHeight() <= PackageSkin::maxImageSide
               && (juce::int64) size.getWidth() * size.getHeight() <= PackageSkin::maxImagePixels;
    }

    juce::String megabytes (juce::int64 bytes)
    {
        return juce::String (bytes / (1024 * 1024)) + " MB";
    }

    /** The names that a GUI document's attributes give whole and that end in ".png", each once,
        in document order. */
    juce::StringArray pngNamesIn (const juce::ValueTree& document)
    {
        juce::StringArray names;
        std::set<juce::String> seen;
        std::vector<juce::ValueTree> pending { document };

        while (! pending.empty())
        {
            auto element = pending.back();
            pending.pop_back();

            for (int i = 0; i < element.getNumProperties(); ++i)
            {
                auto value = element.getProperty (element.getPropertyName (i)).toString();

                if (value.endsWithIgnoreCase (".png") && seen.insert (value).second)
                    names.add (value);
            }

            for (int i = element.getNumChildren(); --i >= 0;)
                pending.push_back (element.getChild (i));
        }

        return names;
    }

    int readBigEndian32 (const juce::uint8* p) { return (int) juce::ByteOrder::bigEndianInt (p); }
    int readBigEndian16 (const juce::uint8* p) { return (int) juce::ByteOrder::bigEndianShort (p); }

    juce::String readText (const juce::MemoryBlock& bytes)
    {
        // The stream reader understands byte-order marks and UTF-16, as a text file reader should.
        juce::MemoryInputStream stream (bytes, false);
        return stream.readEntireStreamAsString();
    }
}

PackageSkin::PackageSkin (const juce::File& file, BasePlugin& plugin)
    : PackageSkin (file, &plugin.getParameterManager())
{
}

PackageSkin::PackageSkin (const juce::File& file, ParameterManager* parameters, const juce::RSAKey& key)
    : Skin (parameters), packageFile (file), publicKey (key)
{
}

PackageSkin::~PackageSkin() = default;

void PackageSkin::openPackage()
{
    if (shared != nullptr)
        return;

    shared = SkinPackageCache::acquire (packageFile, publicKey, maxEntries);
    shared->open();
}

bool PackageSkin::isUsable()
{
    openPackage();
    return shared->getPackage().isValid() && ! shared->hasTooManyEntries();
}

bool PackageSkin::chargeRead (juce::int64 bytes)
{
    if (bytes > maxBytesReadPerSkin - bytesRead)
    {
        refuseBuild ("The skin is too large: it reads more than " + megabytes (maxBytesReadPerSkin)
                     + " from its package.");
        return false;
    }

    bytesRead += bytes;
    return true;
}

bool PackageSkin::readEntry (const juce::String& name, juce::int64 maxBytes, juce::MemoryBlock& destination)
{
    if (! isUsable() || isBuildRefused() || shared->getEntryNames().count (name) == 0)
        return false;

    const juce::ZipFile::ZipEntry* entry = nullptr;
    std::unique_ptr<juce::InputStream> stream (shared->getPackage().createEntryStream (name, &entry));

    if (stream == nullptr || entry == nullptr || entry->uncompressedSize > maxBytes || entry->uncompressedSize < 0)
        return false;

    // The directory's size is what the read below may take at most, so it is what is charged.
    if (! chargeRead (entry->uncompressedSize))
        return false;

    // Read straight to the end of the destination, sized from the directory. The directory's size
    // may lie: a short read is cut back, and a stream with more to give is refused.
    const auto start = destination.getSize();
    const auto expected = (size_t) entry->uncompressedSize;
    destination.setSize (start + expected);
    const auto got = expected > 0 ? stream->read (static_cast<char*> (destination.getData()) + start, (int) expected) : 0;
    destination.setSize (start + (size_t) juce::jmax (0, got));

    char probe;

    if (got < 0 || stream->read (&probe, 1) > 0)
    {
        destination.setSize (start);
        return false;
    }

    return true;
}

bool PackageSkin::hasFile (const juce::String& fileName)
{
    return isUsable() && shared->getLowerCaseEntryNames().count (fileName.toLowerCase()) > 0;
}

juce::String PackageSkin::getFileAsString (const juce::String& fileName)
{
    juce::MemoryBlock bytes;
    return readEntry (fileName, maxGuiDocumentBytes, bytes) ? readText (bytes) : juce::String();
}

void PackageSkin::readFile (const juce::String& fileName, juce::MemoryBlock& destination)
{
    readEntry (fileName, maxEntryBytes, destination);
}

juce::Image PackageSkin::getImage (const juce::String& fileName)
{
    auto cached = imageCache.find (fileName);

    if (cached != imageCache.end())
        return cached->second;

    if (! isUsable() || shared->getEntryNames().count (fileName) == 0)
        return {}; // not in the package: nothing cached, asked for again next time

    // From here on the answer is kept, also when it is a null image, so a bad entry costs once.
    SharedSkinPackage::DecodedImage decoded;
    auto claim = shared->claimImage (fileName, decoded);

    if (claim == SharedSkinPackage::ImageClaim::inProgress)
        claim = shared->waitForImage (fileName, decoded);

    auto image = claim == SharedSkinPackage::ImageClaim::ready ? takeSharedImage (decoded) : makeClaimedImage (fileName);
    imageCache[fileName] = image;
    return image;
}

juce::Image PackageSkin::makeClaimedImage (const juce::String& name)
{
    juce::MemoryBlock bytes;

    if (! readEntry (name, maxEntryBytes, bytes))
    {
        shared->releaseImage (name);
        return {};
    }

    SharedSkinPackage::DecodedImage decoded;
    decoded.entryBytes = (juce::int64) bytes.getSize();
    decoded.size = readImageDimensions (bytes.getData(), bytes.getSize());

    const auto admitted = admitImage (bytes);

    if (! admitted.isEmpty())
        decoded.image = decodeImage (bytes, admitted);

    // A refusal is this skin's budget, not a fact about the entry: the next skin decides anew.
    if (isBuildRefused())
        shared->releaseImage (name);
    else
        shared->publishImage (name, decoded);

    return decoded.image;
}

juce::Image PackageSkin::takeSharedImage (const SharedSkinPackage::DecodedImage& decoded)
{
    if (isBuildRefused() || ! chargeRead (decoded.entryBytes))
        return {};

    return admitImageSize (decoded.size).isEmpty() ? juce::Image() : decoded.image;
}

juce::Rectangle<int> PackageSkin::admitImage (const juce::MemoryBlock& bytes)
{
    return admitImageSize (readImageDimensions (bytes.getData(), bytes.getSize()));
}

juce::Rectangle<int> PackageSkin::admitImageSize (juce::Rectangle<int> size)
{
    if (isBuildRefused() || ! isWithinImageCaps (size))
        return {};

    const auto memory = (juce::int64) size.getWidth() * size.getHeight() * 4;

    if (memory > maxDecodedBytesPerSkin - decodedBytes)
    {
        refuseBuild ("The skin is too large: its images need more than " + megabytes (maxDecodedBytesPerSkin)
                     + " of memory.");
        return {};
    }

    decodedBytes += memory;
    return size;
}

juce::Image PackageSkin::decodeImage (const juce::MemoryBlock& bytes, juce::Rectangle<int> admittedSize)
{
    SkinPackageCache::countImageDecoded();

    if (isPng (bytes))
        return decodePng (bytes.getData(), bytes.getSize(), admittedSize);

    // Otherwise a JPEG (readImageDimensions knows no other kind), whose frame header is the size.
    juce::MemoryInputStream stream (bytes, false);
    auto image = juce::JPEGImageFormat().decodeImage (stream);
    return image.getBounds() == admittedSize ? image : juce::Image();
}

namespace
{
    /** The images one skin reads for decoding, shared with the pool's threads that help decode them.
        A helper may start late, even after the reader is done: it then finds nothing left and
        ends, so the reader never waits for a helper that has not begun. */
    struct DecodeQueue
    {
        struct Job
        {
            juce::String name;
            juce::MemoryBlock bytes;
            juce::Rectangle<int> size, headerSize;
            juce::Image image;
            bool decoded = false;
        };

        /** Decodes queued images until the reader has queued its last and none is left. */
        void decodeQueued()
        {
            std::unique_lock<std::mutex> lock (mutex);

            for (;;)
            {
                changed.wait (lock, [this] { return next < jobs.size() || allQueued; });

                if (next >= jobs.size())
                    return;

                auto* job = jobs[next++].get();
                ++decoding;
                lock.unlock();

                // Left undecoded when abandoned: its claim is given back by the reader.
                if (! abandoned.load() && ! (shouldStop != nullptr && shouldStop()))
                {
                    job->image = PackageSkin::decodeImage (job->bytes, job->size);
                    job->decoded = true;
                }

                lock.lock();
                --decoding;
                changed.notify_all();
            }
        }

        void add (std::unique_ptr<Job> job)
        {
            {
                const std::lock_guard<std::mutex> lock (mutex);
                jobs.push_back (std::move (job));
            }
            changed.notify_one();
        }

        /** After the last add: decodes what is left with the helpers, then waits for the images
            the helpers are decoding. */
        void finish()
        {
            {
                const std::lock_guard<std::mutex> lock (mutex);
                allQueued = true;
            }
            changed.notify_all();
            decodeQueued();

            std::unique_lock<std::mutex> lock (mutex);
            changed.wait (lock, [this] { return decoding == 0; });
        }

        /** Once the reader has taken the results: a helper that has not begun yet holds no bytes
            or images while it waits for a thread, and finds nothing when it starts. */
        void clear()
        {
            const std::lock_guard<std::mutex> lock (mutex);
            jobs.clear();
            next = 0;
        }

        std::function<bool()> shouldStop;
        std::atomic<bool> abandoned { false };
        std::mutex mutex;
        std::condition_variable changed;
        std::vector<std::unique_ptr<Job>> jobs;  // appended under mutex; read freely after finish
        size_t next = 0;
        int decoding = 0;
        bool allQueued = false;
    };
}

void PackageSkin::decodeImagesAhead (int maxThreads, std::function<bool()> shouldStop)
{
    const auto stopping = [&shouldStop] { return shouldStop != nullptr && shouldStop(); };
    auto document = getGuiTree ({});

    if (! document.isValid())
        return;

    const auto names = pngNamesIn (document);

    // The archive is read on this thread, and the budget is spent here; each image is decoded by
    // the first free thread as soon as it is read, so the decoding overlaps the reading. The
    // helpers are the process's pool: however many skins decode at once, the threads stay few.
    auto queue = std::make_shared<DecodeQueue>();
    queue->shouldStop = shouldStop;
    const auto numHelpers = juce::jlimit (0, juce::jmin (maxThreads - 1, SkinWorkPool::getNumThreads()), names.size() - 1);

    for (int i = 0; i < numHelpers; ++i)
        SkinWorkPool::post ([queue] { queue->decodeQueued(); });

    juce::StringArray decodedElsewhere;

    const auto readAll = [&] {
        for (auto& name : names)
        {
            if (isBuildRefused() || stopping())
                return false;

            if (imageCache.find (name) != imageCache.end() || shared->getEntryNames().count (name) == 0)
                continue;

            SharedSkinPackage::DecodedImage ready;
            const auto claim = shared->claimImage (name, ready);

            if (claim == SharedSkinPackage::ImageClaim::ready)
            {
                imageCache[name] = takeSharedImage (ready);
                continue;
            }

            if (claim == SharedSkinPackage::ImageClaim::inProgress)
            {
                decodedElsewhere.add (name);
                continue;
            }

            auto job = std::make_unique<DecodeQueue::Job>();
            job->name = name;

            if (! readEntry (name, maxEntryBytes, job->bytes))
            {
                shared->releaseImage (name);

                if (! isBuildRefused())
                    imageCache[name] = {}; // as getImage would answer: the entry is there but unreadable
                continue;
            }

            job->headerSize = readImageDimensions (job->bytes.getData(), job->bytes.getSize());
            job->size = admitImage (job->bytes);

            if (isBuildRefused())
            {
                shared->releaseImage (name);
                return false;
            }

            if (job->size.isEmpty())
            {
                imageCache[name] = {};
                shared->publishImage (name, { {}, (juce::int64) job->bytes.getSize(), job->headerSize });
                continue;
            }

            if (numHelpers > 0)
            {
                queue->add (std::move (job));
                continue;
            }

            // Alone, each image is decoded as soon as it is read and handed out at once: this
            // skin never holds more than the one claim it works on, so another build that comes
            // meanwhile decodes the rest on its own threads instead of waiting for this one.
            if (stopping())
            {
                shared->releaseImage (name);
                return false;
            }

            job->image = decodeImage (job->bytes, job->size);
            imageCache[name] = job->image;
            shared->publishImage (name, { job->image, (juce::int64) job->bytes.getSize(), job->headerSize });
        }

        return true;
    };

    const auto completed = readAll();
    queue->abandoned.store (! completed);
    queue->finish();

    for (auto& job : queue->jobs)
    {
        if (! completed || ! job->decoded)
        {
            shared->releaseImage (job->name); // whoever needs it next decodes it
            continue;
        }

        imageCache[job->name] = job->image;
        shared->publishImage (job->name, { job->image, (juce::int64) job->bytes.getSize(), job->headerSize });
    }

    queue->clear();

    if (! completed)
        return;

    // Each of these is being decoded by another thread right now; its wait is one image long.
    for (auto& name : decodedElsewhere)
    {
        if (stopping() || isBuildRefused())
            return;

        if (imageCache.find (name) == imageCache.end())
            getImage (name);
    }
}

juce::ValueTree PackageSkin::getGuiTree (const juce::String& guiName)
{
    openPackage();

    if (! shared->getPackage().isValid())
    {
        setGuiTreeProblem (packageFile.existsAsFile()
                               ? "The skin package is damaged or was not signed for this plug-in."
                               : "The skin package does not exist.");
        return {};
    }

    if (shared->hasTooManyEntries())
    {
        setGuiTreeProblem ("The skin package holds more than " + juce::String (maxEntries) + " files.");
        return {};
    }

    auto names = shared->getPackage().findEntries (guiPattern, true, 0);

    if (names.isEmpty())
    {
        setGuiTreeProblem ("The skin package holds no GUI document.");
        return {};
    }

    auto name = guiName.isEmpty() ? names[0] : guiName;

    if (! names.contains (name))
    {
        setGuiTreeProblem ("The skin package holds no GUI document named \"" + name + "\".");
        return {};
    }

    // Decoding ahead reads the document the build then reads again: it is parsed once.
    if (auto parsed = guiTrees.find (name); parsed != guiTrees.end())
    {
        setRootDocumentName (name);
        return parsed->second;
    }

    // Another skin of this package parsed it: this one gets a copy of its own, charged as a read.
    juce::int64 sharedBytes = 0;

    if (auto sharedTree = shared->findGuiTree (name, sharedBytes); sharedTree.isValid())
    {
        if (! chargeRead (sharedBytes))
        {
            setGuiTreeProblem ("The GUI document \"" + name + "\" could not be read or is too large.");
            return {};
        }

        auto tree = sharedTree.createCopy();
        guiTrees[name] = tree;
        setRootDocumentName (name);
        return tree;
    }

    juce::MemoryBlock bytes;

    if (! readEntry (name, maxGuiDocumentBytes, bytes))
    {
        setGuiTreeProblem ("The GUI document \"" + name + "\" could not be read or is too large.");
        return {};
    }

    juce::String error;
    auto tree = parseGuiDocument (readText (bytes), &error);

    if (! tree.isValid())
    {
        // The reader's reasons are sentences with their own full stop.
        setGuiTreeProblem ("The GUI document \"" + name + "\" could not be read: " + error.trimCharactersAtEnd (".") + ".");
        return {};
    }

    if (! tree.getType().toString().equalsIgnoreCase (rootTag))
    {
        setGuiTreeProblem ("The GUI document \"" + name + "\" is not a skin document.");
        return {};
    }

    shared->storeGuiTree (name, tree.createCopy(), (juce::int64) bytes.getSize());
    guiTrees[name] = tree;
    setRootDocumentName (name);
    return tree;
}

juce::Typeface::Ptr PackageSkin::loadTypeface (const juce::String& fileName)
{
    openPackage();
    juce::int64 sharedBytes = 0;

    if (auto face = shared->findTypeface (fileName, sharedBytes))
        return isBuildRefused() || ! chargeRead (sharedBytes) ? nullptr : face;

    juce::MemoryBlock bytes;
    readFile (fileName, bytes);
    auto face = typefaceFromBytes (bytes);

    if (face != nullptr)
        shared->storeTypeface (fileName, face, (juce::int64) bytes.getSize());

    return face;
}

juce::Rectangle<int> PackageSkin::readImageDimensions (const void* data, size_t size)
{
    auto* p = static_cast<const juce::uint8*> (data);

    static const juce::uint8 pngSignature[] = { 0x89, 'P', 'N', 'G', 0x0d, 0x0a, 0x1a, 0x0a };

    if (size >= 24 && std::memcmp (p, pngSignature, 8) == 0 && std::memcmp (p + 12, "IHDR", 4) == 0)
    {
        auto w = readBigEndian32 (p + 16), h = readBigEndian32 (p + 20);
        return w > 0 && h > 0 ? juce::Rectangle<int> (w, h) : juce::Rectangle<int>();
    }

    if (size >= 4 && p[0] == 0xff && p[1] == 0xd8)
    {
        // Walk the segments up to the frame header, which holds the size.
        size_t pos = 2;

        while (pos + 4 <= size)
        {
            if (p[pos] != 0xff)
                return {};

            auto marker = p[pos + 1];

            if (marker == 0xff) { ++pos; continue; }                       // fill byte
            if (marker == 0x01 || (marker >= 0xd0 && marker <= 0xd7)) { pos += 2; continue; }

            auto length = (size_t) readBigEndian16 (p + pos + 2);

            if (marker >= 0xc0 && marker <= 0xcf && marker != 0xc4 && marker != 0xc8 && marker != 0xcc)
            {
                if (pos + 9 > size)
                    return {};

                return { readBigEndian16 (p + pos + 7), readBigEndian16 (p + pos + 5) };
            }

            if (length < 2)
                return {};

            pos += 2 + length;
        }
    }

    return {};
}
