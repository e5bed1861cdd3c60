/*
 * Tests CCrossLock: two holders in one process exclude each other, the lock comes free when the
 * holding process is killed, an unusable folder is refused with a reason, and a /tmp where another
 * user planted files neither blocks the user nor moves the lock. The last test runs each case
 * through RunAsVictimAfterPlant and reads its exit status as the result.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include "platform/system/CrossLock.h"
#include "tests/platform/system/OtherUsers.h"

namespace {
// Every call in one process gives the same path under a per-process folder; create_directories
// does nothing when the folder already exists.
std::string TempLockPath()
{
    auto dir = std::filesystem::temp_directory_path() / ("kvlock-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    return (dir / platform::CROSS_LOCK_NAME).string();
}
} // namespace

TEST(CrossLock, TwoThreadsOfOneProcessExcludeEachOther)
{
    const std::string path = TempLockPath();
    platform::CCrossLock first(path);
    ASSERT_TRUE(first.Acquire());

    std::atomic<bool> secondHeld{false};
    // A separate lock object on the same path, whose Acquire is expected to wait until first
    // releases.
    std::thread other([&] {
        platform::CCrossLock second(path);
        second.Acquire();
        secondHeld = true;
        second.Release();
    });
    // The other thread must still be waiting while the first holds the lock.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    // The 200 ms pause only gives the thread time to reach Acquire; secondHeld still false shows
    // that Acquire was waiting.
    EXPECT_FALSE(secondHeld.load());
    first.Release();
    other.join();
    EXPECT_TRUE(secondHeld.load());
}

TEST(CrossLock, ReleasedWhenTheHolderDies)
{
    const std::string path = TempLockPath();
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    // The child takes the lock, signals through the pipe and pauses, so it holds the lock until it
    // is killed.
    if (child == 0) {
        platform::CCrossLock held(path);
        held.Acquire();
        char c = 1;
        (void)!::write(ready[1], &c, 1);
        ::pause();
        _exit(0);
    }
    char c;
    // Waiting for the byte ensures the child holds the lock before SIGKILL, which gives it no
    // chance to call Release.
    ASSERT_EQ(::read(ready[0], &c, 1), 1);
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);

    platform::CCrossLock mine(path);
    EXPECT_TRUE(mine.Acquire());  // would wait forever if the lock had leaked
}

TEST(CrossLock, UnusableFolderIsReportedNotHeld)
{
    // A file where the lock's folder should be.
    const std::string file = TempLockPath();
    // A plain file stands where the folder should be, so the lock path's parent is not a folder.
    ASSERT_EQ(::close(::open(file.c_str(), O_CREAT | O_WRONLY, 0600)), 0);
    platform::CCrossLock lock(file + "/lock");
    EXPECT_FALSE(lock.Acquire());
    EXPECT_FALSE(lock.Held());
    EXPECT_NE(lock.Error().find("not a folder"), std::string::npos) << lock.Error();
}

// What another user plants in /tmp must neither block the user nor take the
// lock file elsewhere; where the lock cannot be had safely, it is refused
// with a reason.
TEST(CrossLock, PlantedByAnotherUser)
{
    const std::string mine = "/tmp/kv150comm-" + std::to_string(VICTIM_UID);
    struct Case {
        const char* what;
        std::string plant;
        const char* runtimeDir;
        bool acquired;
        const char* error;
    };
    // The fourth case expects the lock to be held, yet the check below requires it under the
    // private /tmp folder, so a world-writable XDG_RUNTIME_DIR must not be used.
    const Case cases[] = {
        {"the old shared lock file, held away from us", "umask 077; touch /tmp/" + std::string(platform::CROSS_LOCK_NAME),
         nullptr, true, ""},
        {"the private folder, made by another user", "mkdir -m 0777 " + mine, nullptr, false,
         "belongs to another user"},
        {"a symbolic link in place of the folder", "mkdir -m 0777 /tmp/elsewhere; ln -s /tmp/elsewhere " + mine,
         nullptr, false, "symbolic link"},
        {"a runtime folder anyone may write", "mkdir -m 0777 /tmp/shared", "/tmp/shared", true, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const int status = RunAsVictimAfterPlant(c.plant, [&] {
            if (c.runtimeDir)
                ::setenv("XDG_RUNTIME_DIR", c.runtimeDir, 1);
            platform::CCrossLock lock;
            const bool held = lock.Acquire();
            if (held != c.acquired) {
                std::fprintf(stderr, "acquired %d, error: %s\n", held, lock.Error().c_str());
                return 1;
            }
            // Nothing is made where a link points.
            if (::access(("/tmp/elsewhere/" + std::string(platform::CROSS_LOCK_NAME)).c_str(), F_OK) == 0)
                return 4;
            if (!held)
                return lock.Error().find(c.error) != std::string::npos ? 0 : 2;
            // Held: in the user's own folder, which nobody else may enter.
            struct stat st {};
            // A held lock must sit at /tmp/kv150comm-4712 plus the lock name, in a folder owned by
            // the user with mode exactly 0700.
            if (lock.Path() != mine + "/" + platform::CROSS_LOCK_NAME || ::stat(mine.c_str(), &st) != 0
                || st.st_uid != VICTIM_UID || (st.st_mode & 0777) != 0700)
                return 3;
            return 0;
        });
        // -1 means the helper could not run here (no root or no mount namespaces), so the test is
        // skipped rather than failed.
        if (status == -1)
            GTEST_SKIP() << "needs root and mount namespaces";
        EXPECT_EQ(status, 0);
    }
}
