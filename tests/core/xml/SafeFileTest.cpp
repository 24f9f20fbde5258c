// Writing the user's files: a failed write returns false and keeps the previous file, tables that
// several processes update keep every process's edits, and a dead writer's leftovers are cleared.
#include "core/content/UserAttributes.h"
#include "core/content/UserTagging.h"
#include "core/state/MidiControlMap.h"
#include "core/xml/SafeFile.h"
#include "tests/core/state/StateTestPlugin.h"
#include "tests/support/DoublingCost.h"
#include "tests/support/MessagePump.h"
#include "tests/support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

namespace
{
// Runs the function in a child process and gives its exit status; the child never returns.
template <typename Function>
int inChildProcess (Function&& function)
{
    const auto child = ::fork();

    if (child == 0)
        ::_exit (function());

    int status = 0;
    ::waitpid (child, &status, 0);
    return WIFEXITED (status) ? WEXITSTATUS (status) : 128 + WTERMSIG (status);
}

constexpr int cannotSimulate = 77;
const char* const previousContent = "<old/>";

/** Every writer of the user's files, each saving more than a few hundred bytes into its file. */
struct Writers
{
    explicit Writers (const juce::File& target) : folder (target)
    {
        for (auto* name : names)
            folder.getChildFile (name).replaceWithText (previousContent);
    }

    // The number of writers that reported failure and left the previous file as it was.
    int failuresThatKeptThePreviousFile()
    {
        int kept = 0;
        const auto keptPrevious = [&] (bool saved, const char* name) {
            if (! saved && folder.getChildFile (name).loadFileAsString() == previousContent)
                ++kept;
        };

        UserAttributes favourites (true, "favorites", folder.getChildFile (names[0]));
        UserTagging tagging (true, folder.getChildFile (names[1]));
        for (int i = 0; i < 50; ++i)
        {
            favourites.set ("Preset number " + juce::String (i), true);
            tagging.setTags ("Preset number " + juce::String (i), { "Mine" });
        }
        keptPrevious (favourites.save(), names[0]);
        keptPrevious (tagging.save(), names[1]);

        statetest::LockableManager manager;
        MidiControlMap map (&manager);
        map.setName ("StateTestPlugin");
        for (int i = 0; i < 4; ++i)
            map.assign (manager.getParameter (i), i + 1);
        keptPrevious (map.saveFile (folder.getChildFile (names[2])), names[2]);

        keptPrevious (plugin->saveHostAutomationTemplate (folder.getChildFile (names[3])), names[3]);
        keptPrevious (replaceFileContent (folder.getChildFile (names[4]), juce::String::repeatedString ("x", 4096)), names[4]);
        return kept;
    }

    static constexpr const char* names[] = { "User.favorites", "User.tagging", "Mine.kvccmap", "Template.xml", "Plain.txt" };
    static constexpr int count = 5;
    juce::File folder;
    std::unique_ptr<statetest::Plugin> plugin = statetest::startPlugin();
};

juce::StringArray namesIn (const juce::File& favouritesFile)
{
    UserAttributes favourites (true, "favorites", favouritesFile);
    favourites.load ({});
    return favourites.getNames();
}
} // namespace

TEST (SafeFile, withTheFileSizeLimitedEverySaveFailsAndKeepsThePreviousFile)
{
    TemporaryFolder temp;
    Writers writers (temp.folder);

    const auto kept = inChildProcess ([&] {
        std::signal (SIGXFSZ, SIG_IGN); // a write past the limit then fails instead of killing us
        const rlimit limit { 64, 64 };
        ::setrlimit (RLIMIT_FSIZE, &limit);
        return writers.failuresThatKeptThePreviousFile();
    });

    EXPECT_EQ (kept, Writers::count);
    EXPECT_EQ (temp.folder.findChildFiles (juce::File::findFiles, false, "*.kvtmp", juce::File::FollowSymlinks::no).size(), 0)
        << "no temporary file is left behind";
    pumpPendingMessages();
}

TEST (SafeFile, onAFullDiskEverySaveFailsAndKeepsThePreviousFile)
{
    TemporaryFolder temp;
    Writers writers (temp.folder);

    const auto kept = inChildProcess ([&] {
        // A small disk of its own, in a mount namespace of its own so nothing outlives the child.
        const auto disk = temp.folder.getChildFile ("disk");
        if (! disk.createDirectory() || ::unshare (CLONE_NEWNS) != 0
            || ::mount (nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0
            || ::mount ("tmpfs", disk.getFullPathName().toRawUTF8(), "tmpfs", 0, "size=64k") != 0)
            return cannotSimulate;

        Writers onDisk (disk);
        juce::FileOutputStream filler (disk.getChildFile ("filler"));
        const std::vector<char> block (4096, 'f');
        while (filler.write (block.data(), block.size()) && filler.getStatus().wasOk())
            filler.flush();

        return onDisk.failuresThatKeptThePreviousFile();
    });

    if (kept == cannotSimulate)
        GTEST_SKIP() << "this machine does not let a test mount a small disk";

    EXPECT_EQ (kept, Writers::count);
    pumpPendingMessages();
}

TEST (SafeFile, twoProcessesMarkingFavouritesAtOnceKeepEveryMark)
{
    TemporaryFolder temp;
    const auto file = temp.folder.getChildFile ("User.favorites");

    const auto markHundred = [&] (const char* prefix) {
        return [&file, prefix] {
            UserAttributes favourites (true, "favorites", file);
            for (int i = 0; i < 100; ++i)
            {
                favourites.set (prefix + juce::String (i), true);
                if (! favourites.save())
                    return 1;
            }
            return 0;
        };
    };

    const auto first = ::fork();
    if (first == 0)
        ::_exit (markHundred ("First ") ());

    const auto second = inChildProcess (markHundred ("Second "));
    int status = 0;
    ::waitpid (first, &status, 0);

    EXPECT_EQ (second, 0);
    EXPECT_TRUE (WIFEXITED (status) && WEXITSTATUS (status) == 0);
    EXPECT_EQ (namesIn (file).size(), 200);
    pumpPendingMessages();
}

TEST (SafeFile, aScanRemovesOnlyTheLeftoversOfDeadWriters)
{
    TemporaryFolder temp;
    const auto folder = temp.folder;
    const auto make = [&] (const juce::String& name) {
        folder.getChildFile (name).replaceWithText ("x");
        return folder.getChildFile (name);
    };

    make ("User.favorites");
    const auto deadWriters = make (".User.favorites.999999999-1.kvtmp");
    const auto liveWriters = make (".User.favorites." + juce::String ((int) ::getpid()) + "-7.kvtmp");
    const auto oldLibraryLeftover = make (".User_temp1a2b3c4d.favorites");
    const auto recentLibraryLeftover = make (".User_temp0badf00d.favorites");
    const auto usersOwn = make (".notes_temp1234.txt");
    oldLibraryLeftover.setLastModificationTime (juce::Time::getCurrentTime() - juce::RelativeTime::hours (2));
    usersOwn.setLastModificationTime (juce::Time::getCurrentTime() - juce::RelativeTime::hours (2));

    namesIn (folder.getChildFile ("User.favorites")); // loading the table scans its folder

    EXPECT_FALSE (deadWriters.exists());
    EXPECT_TRUE (liveWriters.exists()) << "it may be in the middle of a write";
    EXPECT_FALSE (oldLibraryLeftover.exists());
    EXPECT_TRUE (recentLibraryLeftover.exists());
    EXPECT_TRUE (usersOwn.exists()) << "no file of that name sits beside it";
    pumpPendingMessages();
}

// A map or an export saved into a folder of the user's own touches nothing else there, however
// much it looks like a leftover of ours: only the product's own folders are cleared, when read.
TEST (SafeFile, aWriteLeavesEveryOtherFileOfItsFolderAlone)
{
    TemporaryFolder temp;
    const auto documents = temp.folder;
    const auto make = [&] (const juce::String& name) {
        documents.getChildFile (name).replaceWithText ("x");
        return documents.getChildFile (name);
    };

    make ("Notes.txt");
    const juce::File others[] = { make (".Notes.txt.999999999-2.kvtmp"), make (".Notes_temp1a2b3c4d.txt") };
    others[1].setLastModificationTime (juce::Time::getCurrentTime() - juce::RelativeTime::hours (2));

    EXPECT_TRUE (replaceFileContent (documents.getChildFile ("Mine.kvccmap"), juce::String ("<MidiControlMap/>")));
    EXPECT_TRUE (replaceFileTextWithCrLf (documents.getChildFile ("Notes.txt"), "a\nb\r\nc\rd"));

    for (auto& file : others)
        EXPECT_TRUE (file.existsAsFile()) << file.getFileName();

    // Line ends: every LF gets its CR once; a lone CR stays.
    EXPECT_EQ (documents.getChildFile ("Notes.txt").loadFileAsString(), "a\r\nb\r\nc\rd");
}

namespace
{
/** While it lives, the writer's temporary names take their tokens from this list, in turn. */
struct PlannedTokens
{
    explicit PlannedTokens (std::vector<uint64_t> list) : tokens (std::move (list))
    {
        setTemporaryNameTokenSource ([this] { return tokens[next++ % tokens.size()]; });
    }

    ~PlannedTokens() { setTemporaryNameTokenSource (nullptr); }

    std::vector<uint64_t> tokens;
    size_t next = 0;
};

bool isLink (const juce::File& file)
{
    struct stat status {};
    return ::lstat (file.getFullPathName().toRawUTF8(), &status) == 0 && S_ISLNK (status.st_mode);
}
} // namespace

// In a folder others can write to, someone may plant links at the names the writer's temporary
// file may take, aiming at a file of the user's (or at a file they want created). The writer
// never writes through them: the save either takes a name nobody planted or fails and says so,
// and the saved map is a file of its own, not a link.
TEST (SafeFile, aLinkPlantedAtATemporaryNameIsNeverWrittenThrough)
{
    TemporaryFolder temp;
    const auto shared = temp.folder.getChildFile ("shared");
    const auto private_ = temp.folder.getChildFile ("private");
    ASSERT_TRUE (shared.createDirectory() && private_.createDirectory());
    const auto victim = private_.getChildFile ("victim.txt");
    ASSERT_TRUE (victim.replaceWithText ("the user's own"));
    const auto notThere = private_.getChildFile ("created-by-a-link");
    const auto map = shared.getChildFile ("Mine.kvccmap");
    ASSERT_TRUE (map.replaceWithText (previousContent));

    const auto plantAt = [&] (uint64_t token) {
        const auto name = shared.getChildFile (temporaryFileNameFor (map.getFileName(), token));
        // Every other link aims at nothing yet: a write through it would create the file.
        ASSERT_TRUE ((token % 2 == 0 ? victim : notThere).createSymbolicLink (name, true));
    };

    statetest::LockableManager manager;
    MidiControlMap midiMap (&manager);
    midiMap.setName ("StateTestPlugin");

    std::vector<uint64_t> planted;
    for (uint64_t token = 1; token <= 64; ++token)
    {
        plantAt (token);
        planted.push_back (token);
    }

    {
        SCOPED_TRACE ("a link at every name the writer tries");
        PlannedTokens tokens (planted);
        EXPECT_FALSE (midiMap.saveFile (map));
        EXPECT_TRUE (midiMap.getLastError().isNotEmpty()) << "the failure is told";
        EXPECT_EQ (map.loadFileAsString(), previousContent);
    }
    {
        SCOPED_TRACE ("links at the first names, a free one after them");
        auto tokens = planted;
        tokens.resize (5);
        tokens.push_back (1000);
        PlannedTokens planned (tokens);
        EXPECT_TRUE (midiMap.saveFile (map)) << midiMap.getLastError();
        EXPECT_TRUE (map.loadFileAsString().contains ("name=\"StateTestPlugin\"")) << map.loadFileAsString();
        EXPECT_FALSE (isLink (map)) << "the saved map became a link";
    }
    {
        SCOPED_TRACE ("the system's random names");
        EXPECT_TRUE (replaceFileContent (map, juce::String ("<MidiControlMap/>")));
        EXPECT_FALSE (isLink (map));
    }

    EXPECT_EQ (victim.loadFileAsString(), "the user's own");
    EXPECT_FALSE (notThere.exists());
    EXPECT_EQ (shared.findChildFiles (juce::File::findFiles, false, "*.kvtmp", juce::File::FollowSymlinks::no).size(), 64)
        << "the planted links are left, and no temporary file of ours";
}

// Every name a file may have (255 bytes, in any script) saves: the temporary name beside it is
// cut to the limit at a character's start. A map saved over a read-only one keeps that mode.
TEST (SafeFile, aNameAsLongAsTheFileSystemAllowsSavesAndAFileSavedOverKeepsItsMode)
{
    TemporaryFolder temp;
    const auto utf8 = [] (const char* text, int times, const char* end) {
        return juce::String::repeatedString (juce::String::fromUTF8 (text), times) + end;
    };
    const juce::String names[] = {
        juce::String::repeatedString ("n", 255 - 8) + ".kvccmap",
        utf8 ("\xc3\xa4", 123, "a.kvccmap"),          // two-byte letters
        utf8 ("\xe2\x82\xac", 82, "a.kvccmap"),       // three bytes: the cut falls inside one
        utf8 ("\xf0\x9f\x8e\xb9", 61, "a.kvccmap"),   // four bytes
        "Set.kvccmap",
    };

    for (const auto& name : names)
    {
        SCOPED_TRACE (name.getNumBytesAsUTF8());
        ASSERT_LE (name.getNumBytesAsUTF8(), 255u);
        const auto temporary = temporaryFileNameFor (name, ~uint64_t (0));
        EXPECT_LE (temporary.getNumBytesAsUTF8(), 255u);
        EXPECT_TRUE (juce::CharPointer_UTF8::isValidString (temporary.toRawUTF8(), 1000));
        EXPECT_TRUE (temporary.startsWith ("." + name.substring (0, 8)) && temporary.endsWith (".kvtmp"));

        const auto file = temp.folder.getChildFile (name);
        EXPECT_TRUE (replaceFileContent (file, juce::String ("<MidiControlMap/>")));
        EXPECT_EQ (file.loadFileAsString(), "<MidiControlMap/>");
    }

    const auto ownerOnly = temp.folder.getChildFile ("Set.kvccmap");
    ASSERT_EQ (::chmod (ownerOnly.getFullPathName().toRawUTF8(), 0600), 0);
    EXPECT_TRUE (replaceFileContent (ownerOnly, juce::String ("<MidiControlMap name=\"new\"/>")));
    struct stat status {};
    ASSERT_EQ (::stat (ownerOnly.getFullPathName().toRawUTF8(), &status), 0);
    EXPECT_EQ (status.st_mode & 0777, 0600u);
    EXPECT_EQ (temp.folder.findChildFiles (juce::File::findFiles, false, "*.kvtmp").size(), 0);

    const auto tooLong = temp.folder.getChildFile (juce::String::repeatedString ("n", 256));
    EXPECT_FALSE (replaceFileContent (tooLong, juce::String ("x")));
    EXPECT_TRUE (describeWriteFailure (tooLong).startsWith ("The name is too long"));
}

volatile size_t lengthSeen = 0;

TEST (SafeFile, theTemporaryNameCostsLinearlyInTheTargetsName)
{
    const auto ratio = doublingCostRatio (200000, [] (int length) {
        const auto name = juce::String::repeatedString (juce::String::fromUTF8 ("\xe2\x82\xac"), length);
        return [name] { lengthSeen = (size_t) temporaryFileNameFor (name, 1).length(); };
    });
    EXPECT_LT (ratio, linearCostLimit);
}

namespace
{
enum class Outcome
{
    replaced,   // the ordinary file at the end of the name holds the bytes
    writtenInto, // the device, pipe or descriptor got the bytes; nothing was made or renamed
    refused     // false, and what stands there is as it was
};

juce::String kindOf (const juce::File& file)
{
    struct stat status {};
    if (::lstat (file.getFullPathName().toRawUTF8(), &status) != 0)
        return "missing";
    return S_ISREG (status.st_mode) ? "file" : S_ISLNK (status.st_mode) ? "link" : S_ISFIFO (status.st_mode) ? "fifo"
         : S_ISCHR (status.st_mode) ? "character device" : S_ISBLK (status.st_mode) ? "block device"
         : S_ISSOCK (status.st_mode) ? "socket" : "other";
}

std::string readAvailable (int fd)
{
    std::string bytes;
    char buffer[4096];
    for (ssize_t got; (got = ::read (fd, buffer, sizeof (buffer))) > 0;)
        bytes.append (buffer, (size_t) got);
    return bytes;
}
} // namespace

// What stands at the name decides what a write does, however the name is spelled. A user's save
// never replaces or writes into anything but an ordinary file it may write; a tool's output goes
// into a device, a pipe or its own open descriptor as a Unix program's does ("/dev/null",
// "/dev/stdout", a FIFO), never replaces one, and still refuses a disk device, a socket and the
// system's files under /proc. A file one of the process's descriptors is open on is the
// descriptor, whether it is named by the descriptor tables of the process or of a thread, by a
// link to one of them or by its own name. Links are followed, a dangling one too; the link stays.
TEST (SafeFile, whatStandsAtTheNameDecidesWhetherItIsReplacedWrittenIntoOrRefused)
{
    TemporaryFolder temp;
    const auto at = [&] (const char* name) { return temp.folder.getChildFile (name); };
    const std::string bytes = "<MidiControlMap name=\"new\"/>";
    const bool root = ::geteuid() == 0;

    ASSERT_TRUE (at ("file.kvccmap").replaceWithText ("old"));
    ASSERT_TRUE (at ("readonly.kvccmap").replaceWithText ("old"));
    ASSERT_EQ (::chmod (at ("readonly.kvccmap").getFullPathName().toRawUTF8(), 0444), 0);
    ASSERT_TRUE (at ("readonly.kvccmap").createSymbolicLink (at ("link-to-readonly"), true));
    ASSERT_TRUE (at ("linked.kvccmap").replaceWithText ("old"));
    ASSERT_TRUE (at ("linked.kvccmap").createSymbolicLink (at ("link.kvccmap"), true));
    ASSERT_EQ (::mkfifo (at ("fifo").getFullPathName().toRawUTF8(), 0644), 0);
    ASSERT_TRUE (at ("fifo").createSymbolicLink (at ("link-to-fifo"), true));
    ASSERT_TRUE (at ("elsewhere/none").createSymbolicLink (at ("dangling"), true));
    ASSERT_TRUE (at ("landing").createDirectory());
    ASSERT_TRUE (at ("landing/new.kvccmap").createSymbolicLink (at ("dangling-into-a-folder"), true));
    ASSERT_TRUE (at ("locked/file.kvccmap").create() && at ("locked/file.kvccmap").replaceWithText ("old"));
    ASSERT_TRUE (at ("locked/file.kvccmap").createSymbolicLink (at ("link-into-locked"), true));
    ASSERT_EQ (::chmod (at ("locked").getFullPathName().toRawUTF8(), 0555), 0);

    // A socket bound in the folder.
    const auto socketPath = at ("socket").getFullPathName();
    const int socketFd = ::socket (AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address {};
    address.sun_family = AF_UNIX;
    std::strncpy (address.sun_path, socketPath.toRawUTF8(), sizeof (address.sun_path) - 1);
    const bool haveSocket = socketPath.getNumBytesAsUTF8() < sizeof (address.sun_path)
                            && ::bind (socketFd, reinterpret_cast<sockaddr*> (&address), sizeof (address)) == 0;

    // Device nodes made here, as root: the null device, and a disk device of a number no driver has.
    const auto opensForWriting = [] (const juce::File& file) {
        const int fd = ::open (file.getFullPathName().toRawUTF8(), O_WRONLY | O_CLOEXEC);
        return fd >= 0 && ::close (fd) == 0;
    };
    const bool haveNull = root && ::mknod (at ("null").getFullPathName().toRawUTF8(), S_IFCHR | 0666, makedev (1, 3)) == 0
                          && opensForWriting (at ("null")); // a container may forbid opening the nodes it makes
    const bool haveDisk = root && ::mknod (at ("disk").getFullPathName().toRawUTF8(), S_IFBLK | 0600, makedev (4000, 0)) == 0;

    // A pipe of ours, named through the process's descriptor table, and a file opened for
    // appending (the log a shell appends a tool's output to), named every way there is.
    int pipeFds[2] = { -1, -1 };
    ASSERT_EQ (::pipe (pipeFds), 0);
    ASSERT_EQ (::fcntl (pipeFds[0], F_SETFL, O_NONBLOCK), 0);
    ASSERT_TRUE (at ("log.txt").replaceWithText ("old"));
    const int appendFd = ::open (at ("log.txt").getFullPathName().toRawUTF8(), O_WRONLY | O_APPEND | O_CLOEXEC);
    ASSERT_GE (appendFd, 0);
    const auto logFd = juce::String (appendFd);
    const juce::File threadSelf ("/proc/thread-self/fd/" + logFd);
    const juce::File ofTask ("/proc/" + juce::String (::getpid()) + "/task/" + juce::String ((int) ::gettid()) + "/fd/" + logFd);
    ASSERT_TRUE (threadSelf.createSymbolicLink (at ("to-thread-self"), true));
    ASSERT_TRUE (ofTask.createSymbolicLink (at ("to-task"), true));

    struct Row
    {
        juce::String name;
        juce::File target;
        Outcome outcome;        // a tool's output
        juce::String kindAfter; // what stands at the name afterwards, whichever writer
        const char* why = "This is not an ordinary file"; // what a refusal says
        bool available = true;
        bool appendsToLog = false; // a tool's output written into the log's descriptor
    };
    const Row rows[] = {
        { "missing", at ("new.kvccmap"), Outcome::replaced, "file" },
        { "ordinary file", at ("file.kvccmap"), Outcome::replaced, "file" },
        { "read-only file", at ("readonly.kvccmap"), Outcome::refused, "file", "This file is read-only" },
        { "link to a read-only file", at ("link-to-readonly"), Outcome::refused, "link", "is read-only" },
        { "link to a file", at ("link.kvccmap"), Outcome::replaced, "link" },
        { "link into a read-only folder", at ("link-into-locked"), Outcome::refused, "link", "which cannot be written", ! root },
        { "dangling link", at ("dangling-into-a-folder"), Outcome::replaced, "link" },
        { "dangling link into no folder", at ("dangling"), Outcome::refused, "link", "which does not exist" },
        { "FIFO", at ("fifo"), Outcome::writtenInto, "fifo" },
        { "link to a FIFO", at ("link-to-fifo"), Outcome::writtenInto, "link" },
        { "own pipe descriptor", juce::File ("/proc/self/fd/" + juce::String (pipeFds[1])), Outcome::writtenInto, "link" },
        { "own file descriptor", juce::File ("/dev/fd/" + logFd), Outcome::writtenInto, "link", {}, true, true },
        { "the thread's descriptor", threadSelf, Outcome::writtenInto, "link", {}, true, true },
        { "a task's descriptor", ofTask, Outcome::writtenInto, "link", {}, true, true },
        { "link to the thread's descriptor", at ("to-thread-self"), Outcome::writtenInto, "link", {}, true, true },
        { "link to a task's descriptor", at ("to-task"), Outcome::writtenInto, "link", {}, true, true },
        { "file open for appending, by its name", at ("log.txt"), Outcome::writtenInto, "file", {}, true, true },
        { "the system's file under /proc", juce::File ("/proc/self/comm"), Outcome::refused, "file" },
        { "null device node", at ("null"), Outcome::writtenInto, "character device", {}, haveNull },
        { "disk device node", at ("disk"), Outcome::refused, "block device", {}, haveDisk },
        { "socket", at ("socket"), Outcome::refused, "socket", {}, haveSocket },
    };
    const auto comm = juce::File ("/proc/self/comm").loadFileAsString();
    int appended = 0;

    for (const auto special : { SpecialTargets::refuse, SpecialTargets::writeInto })
        for (const auto& row : rows)
        {
            SCOPED_TRACE (row.name + (special == SpecialTargets::refuse ? " (a user's save)" : " (a tool's output)"));
            if (! row.available)
                continue; // no device nodes unless root; no socket where the path is too long for one; root writes any folder

            // A user's save replaces ordinary files only.
            const auto outcome = special == SpecialTargets::refuse && row.outcome == Outcome::writtenInto ? Outcome::refused
                                                                                                           : row.outcome;
            const int fifoReader = row.name.contains ("FIFO") ? ::open (at ("fifo").getFullPathName().toRawUTF8(), O_RDONLY | O_NONBLOCK)
                                                             : -1;
            if (outcome == Outcome::replaced && row.target.existsAsFile())
            {
                // Through the link, if there is one: the toolkit's own writer would replace it.
                const int fd = ::open (row.target.getFullPathName().toRawUTF8(), O_WRONLY | O_TRUNC | O_CLOEXEC);
                ASSERT_TRUE (fd >= 0 && ::write (fd, "old", 3) == 3 && ::close (fd) == 0);
            }

            const auto written = replaceFileContent (row.target, bytes.data(), bytes.size(), special);
            EXPECT_EQ (written, outcome != Outcome::refused);
            EXPECT_EQ (kindOf (row.target), row.kindAfter) << "what stands at the name is never replaced by another kind";
            appended += row.appendsToLog && written ? 1 : 0;

            if (outcome == Outcome::replaced)
            {
                EXPECT_EQ (row.target.loadFileAsString().toStdString(), bytes);
            }
            if (fifoReader >= 0)
            {
                EXPECT_EQ (readAvailable (fifoReader), outcome == Outcome::writtenInto ? bytes : std::string());
                ::close (fifoReader);
            }
            if (row.name == "own pipe descriptor")
            {
                EXPECT_EQ (readAvailable (pipeFds[0]), outcome == Outcome::writtenInto ? bytes : std::string());
            }
            if (outcome == Outcome::refused)
            {
                const auto why = describeWriteFailure (row.target, special);
                EXPECT_TRUE (why.contains (row.why != nullptr ? row.why : "This is not an ordinary file")) << why;
                EXPECT_FALSE (why.contains ("disk may be full")) << why;
            }
        }

    EXPECT_EQ (appended, 6);
    std::string log = "old";
    for (int i = 0; i < appended; ++i)
        log += bytes;
    EXPECT_EQ (at ("log.txt").loadFileAsString().toStdString(), log) << "a file opened for appending is appended to, never replaced";
    for (const auto* kept : { "readonly.kvccmap", "locked/file.kvccmap" })
    {
        EXPECT_EQ (at (kept).loadFileAsString(), "old") << kept;
    }
    EXPECT_EQ (juce::File ("/proc/self/comm").loadFileAsString(), comm);
    EXPECT_EQ (at ("linked.kvccmap").loadFileAsString().toStdString(), bytes) << "the link led the bytes to its file";
    EXPECT_EQ (at ("landing/new.kvccmap").loadFileAsString().toStdString(), bytes) << "the dangling link led the bytes to its name";
    EXPECT_FALSE (at ("elsewhere").exists());
    EXPECT_EQ (temp.folder.findChildFiles (juce::File::findFiles, true, "*.kvtmp", juce::File::FollowSymlinks::no).size(), 0);
    ::chmod (at ("locked").getFullPathName().toRawUTF8(), 0755);

    // The system's own nodes are only looked at.
    EXPECT_EQ (findWriteTarget (juce::File ("/dev/null")).kind, WriteTargetKind::streamDevice);
    EXPECT_EQ (findWriteTarget (juce::File ("/dev/stdout")).kind, WriteTargetKind::ownDescriptor);
    EXPECT_EQ (findWriteTarget (juce::File ("/dev/stdout")).descriptor, 1);

    ::close (socketFd);
    ::close (appendFd);
    // The toolkit's folder removal passes over sockets and disk devices.
    ::unlink (socketPath.toRawUTF8());
    ::unlink (at ("disk").getFullPathName().toRawUTF8());
    ::close (pipeFds[0]);
    ::close (pipeFds[1]);
}
