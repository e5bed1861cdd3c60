#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include "platform/system/CrossLock.h"

namespace {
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
    std::thread other([&] {
        platform::CCrossLock second(path);
        second.Acquire();
        secondHeld = true;
        second.Release();
    });
    // The other thread must still be waiting while the first holds the lock.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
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
    if (child == 0) {
        platform::CCrossLock held(path);
        held.Acquire();
        char c = 1;
        (void)!::write(ready[1], &c, 1);
        ::pause();
        _exit(0);
    }
    char c;
    ASSERT_EQ(::read(ready[0], &c, 1), 1);
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);

    platform::CCrossLock mine(path);
    EXPECT_TRUE(mine.Acquire());  // would wait forever if the lock had leaked
}

TEST(CrossLock, UnopenableLockFileIsReportedNotHeld)
{
    platform::CCrossLock lock("/nonexistent-folder/for-sure/lock");
    EXPECT_FALSE(lock.Acquire());
    EXPECT_FALSE(lock.Held());
}
