// One game at a time on a profile, and nothing but a regular file taken for one.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <string>

#include "engine/store/profile_lock.h"
#include "harness.h"

namespace {

namespace fs = std::filesystem;

bool contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

// GoogleTest builds a new fixture for each test, so each starts with its own folder and no lock
// taken.
class ProfileLockTest : public ::testing::Test {
protected:
    // Opening the stream is what creates the file; the profile exists but holds no bytes.
    void SetUp() override { std::ofstream(profile) << ""; }

    // The caller owns the lock, and null means refused, with the reason in error. A result that is
    // not kept is let go at the end of its statement.
    std::unique_ptr<engine::ProfileLock> take(const fs::path& path, std::string& error) {
        return locker.take(path, error);
    }

    dftest::TempDir dir;
    // Built from dir, so it has to be declared after it.
    const fs::path profile = dir / "profile.db";
    engine::FileProfileLocker locker;
};

TEST_F(ProfileLockTest, SecondTakerIsRefusedAtOnceUntilTheFirstLetsGo) {
    std::string error;
    auto first = take(profile, error);
    ASSERT_TRUE(first) << error;
    EXPECT_EQ(error, "");

    // Both takers are in one process here, so a lock that only keeps other processes out, as plain
    // fcntl record locks do, would fail this test.
    EXPECT_FALSE(take(profile, error));
    EXPECT_TRUE(contains(error, "the profile " + profile.string() + " is in use by another"))
        << error;
    EXPECT_TRUE(contains(error, "(process " + std::to_string(::getpid()) + ")")) << error;

    first.reset();
    EXPECT_TRUE(take(profile, error)) << error;
}

// The child takes the lock, reports through one pipe and blocks on the other; the parent then
// checks the refusal, kills it and takes the lock itself.
TEST_F(ProfileLockTest, AKilledHolderLeavesTheProfileFree) {
    int ready[2];
    int never[2];  // the child waits on it for good: only the kill ends it
    ASSERT_EQ(::pipe(ready), 0);
    ASSERT_EQ(::pipe(never), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::close(ready[0]);
        ::close(never[1]);
        engine::FileProfileLocker childLocker;
        std::string childError;
        auto held = childLocker.take(profile, childError);
        const char ok = held ? 'y' : 'n';
        // Sent only after take() returned, so the parent cannot try the lock before the child has
        // it.
        if (::write(ready[1], &ok, 1) != 1) ::_exit(2);
        char unused;
        // Blocks because the parent keeps its write end open until after the kill. Should the
        // parent die first, the read sees end of file and the child exits instead of lingering.
        [[maybe_unused]] const ssize_t got = ::read(never[0], &unused, 1);
        ::_exit(0);
    }
    ::close(ready[1]);
    ::close(never[0]);
    char ok = 0;
    // If the child ended without reporting, this returns 0 rather than hanging, as the parent has
    // already closed its own copy of the write end.
    ASSERT_EQ(::read(ready[0], &ok, 1), 1);
    ::close(ready[0]);
    EXPECT_EQ(ok, 'y');

    std::string error;
    EXPECT_FALSE(take(profile, error));
    EXPECT_TRUE(contains(error, "(process " + std::to_string(child) + ")")) << error;

    ::kill(child, SIGKILL);
    int status = 0;
    // Once the child is reaped its descriptors are closed, so the take below does not race with
    // its exit.
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ::close(never[1]);
    // The file's presence alone must not count as a held lock, or one killed game would block the
    // profile for good.
    ASSERT_TRUE(fs::exists(fs::path(profile) += ".lock")) << "the lock file stays behind";
    EXPECT_TRUE(take(profile, error)) << error;
}

TEST_F(ProfileLockTest, EveryPathToOneProfileMeetsTheSameLock) {
    fs::create_directory(dir / "sub");
    fs::create_symlink(profile, dir / "link.db");
    std::string error;
    // Taken through the link, then tried by the direct path and by one with \"..\" in it; all
    // three have to resolve to the same file before the lock is chosen.
    auto held = take(dir / "link.db", error);
    ASSERT_TRUE(held) << error;
    EXPECT_TRUE(fs::exists(fs::path(profile) += ".lock")) << "beside the file, not the link";
    EXPECT_FALSE(take(profile, error));
    EXPECT_FALSE(take(dir / "sub" / ".." / "profile.db", error));
}

TEST_F(ProfileLockTest, OnlyNothingARegularFileOrALinkToOneIsAProfile) {
    fs::create_directory(dir / "folder");
    ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0600), 0);
    fs::create_symlink(dir / "gone.db", dir / "dangling");
    fs::create_symlink(dir / "folder", dir / "to-folder");
    fs::create_symlink("/dev/null", dir / "to-null");
    struct Case {
        fs::path path;
        // The text that must follow the profile's path in the error.
        std::string says;  // empty: taken
    };
    for (const Case& c : {
             Case{profile, ""},
             Case{dir / "fresh.db", ""},
             Case{dir / "missing-folder" / "profile.db", ""},  // nothing can land there anyway
             Case{dir / "folder", "is a folder, not a regular file; nothing was opened"},
             Case{dir / "fifo", "is a FIFO (named pipe), not a regular file; nothing was opened"},
             Case{"/dev/null", "is a character device, not a regular file"},
             Case{dir / "dangling", "is a symbolic link to nothing (" + (dir / "gone.db").string() +
                                        " does not exist)"},
             Case{dir / "to-folder", "is a symbolic link to a folder, not a regular file"},
             Case{dir / "to-null", "is a symbolic link to a character device"},
         }) {
        std::string error;
        auto held = take(c.path, error);
        if (c.says.empty()) {
            EXPECT_TRUE(held) << c.path << ": " << error;
            EXPECT_EQ(engine::profilePathProblem(c.path), "");
        } else {
            EXPECT_FALSE(held) << c.path;
            EXPECT_TRUE(contains(error, "the profile " + c.path.string() + " " + c.says)) << error;
            // The path check on its own must give the very same message as take(), so the two
            // cannot drift apart.
            EXPECT_EQ(engine::profilePathProblem(c.path), error);
        }
    }
    EXPECT_FALSE(fs::exists(dir / "gone.db")) << "a dangling link made nothing";
}

TEST_F(ProfileLockTest, AnEmptyPathOrAFifoBesideTheProfileIsRefusedToo) {
    std::string error;
    EXPECT_FALSE(take("", error));
    EXPECT_EQ(error, "the profile path is empty; nothing was opened");

    // SQLite would open it as the profile's shared memory and see nothing of the profile.
    const fs::path shm = fs::canonical(dir.path()) / "profile.db-shm";
    // The message is compared whole and names the resolved folder, hence the canonical path.
    ASSERT_EQ(::mkfifo(shm.c_str(), 0600), 0);
    EXPECT_FALSE(take(profile, error));
    EXPECT_EQ(error, "the profile's companion file " + shm.string() +
                         " is a FIFO (named pipe), not a regular file; nothing was opened");
}

// Opening a FIFO normally blocks until its other end is opened too, so a careless open of the lock
// path would hang the start.
TEST_F(ProfileLockTest, SomethingPlantedAtTheLockPathIsRefusedWithoutWaiting) {
    const fs::path lockPath = fs::path(profile) += ".lock";
    struct Case {
        const char* what;
        void (*plant)(const fs::path&);
        const char* says;
    };
    for (const Case& c : {
             Case{"fifo", [](const fs::path& p) { ::mkfifo(p.c_str(), 0600); },
                  "is not a regular file; move it away and start again"},
             Case{"folder", [](const fs::path& p) { fs::create_directory(p); },
                  "cannot open the lock"},
             Case{"link", [](const fs::path& p) { fs::create_symlink("elsewhere", p); },
                  "cannot open the lock"},
         }) {
        // Clears what the case before planted. It removes an empty folder as well, and the link
        // itself rather than its target; on the first pass there is nothing to remove.
        fs::remove(lockPath);
        c.plant(lockPath);
        std::string error;
        EXPECT_FALSE(take(profile, error)) << c.what;
        EXPECT_TRUE(contains(error, lockPath.string())) << error;
        EXPECT_TRUE(contains(error, c.says)) << c.what << ": " << error;
    }
    // The planted link is relative and points here, so an open that followed it and created the
    // file would leave this behind.
    EXPECT_FALSE(fs::exists(dir / "elsewhere"));
}

}  // namespace
