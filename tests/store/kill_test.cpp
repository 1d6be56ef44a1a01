// A write that returned has to survive the process being killed right after it.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "engine/store/profile_store.h"
#include "harness.h"
#include "store_test_support.h"

namespace {

using ::testing::IsEmpty;

// "k" followed by the decimal digits of n, built without the allocator-heavy stream machinery.
void formatKey(std::int32_t n, char (&key)[16]) {
    char digits[12];
    int count = 0;
    do {
        digits[count++] = static_cast<char>('0' + n % 10);
        n /= 10;
    } while (n > 0);
    int at = 0;
    key[at++] = 'k';
    while (count > 0)
        key[at++] = digits[--count];
    key[at] = '\0';
}

bool readExactly(int fd, void* data, std::size_t size) {
    auto* bytes = static_cast<char*>(data);
    while (size > 0) {
        const ssize_t got = ::read(fd, bytes, size);
        if (got <= 0) return false;
        bytes += got;
        size -= static_cast<std::size_t>(got);
    }
    return true;
}

[[noreturn]] void writeUntilKilled(const std::filesystem::path& path, int ackFd) {
    {
        engine::ProfileStore store(path);
        char key[16];
        for (std::int32_t n = 1; n <= 1'000'000; ++n) {
            formatKey(n, key);
            store.writeInt(key, n);
            // Only now is the write acknowledged: the parent may count on it.
            if (::write(ackFd, &n, sizeof n) != static_cast<ssize_t>(sizeof n)) ::_exit(2);
        }
    }
    ::_exit(0);
}

TEST(ProfileStoreKillTest, EveryAcknowledgedWriteSurvivesSigkill) {
    dftest::TempDir dir;
    const auto path = dir / "profile.db";
    int pipeFds[2];
    ASSERT_EQ(::pipe(pipeFds), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::close(pipeFds[0]);
        writeUntilKilled(path, pipeFds[1]);
    }
    ::close(pipeFds[1]);

    // The moment of the kill differs from run to run (scripts/reliability-runs repeats this
    // test many times); what must hold does not depend on it.
    const std::size_t killAfter = 1 + std::random_device{}() % 400;
    std::vector<std::int32_t> acknowledged;
    std::int32_t n = 0;
    while (acknowledged.size() < killAfter && readExactly(pipeFds[0], &n, sizeof n)) {
        acknowledged.push_back(n);
    }
    ::kill(child, SIGKILL);
    // Acknowledgements already in the pipe were sent after their write returned, so they count.
    while (readExactly(pipeFds[0], &n, sizeof n))
        acknowledged.push_back(n);
    ::close(pipeFds[0]);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
        << "the child ended on its own before it was killed, status " << status;
    ASSERT_GE(acknowledged.size(), killAfter);

    dftest::StoreMessages messages;
    engine::ProfileStore reopened(path, messages.options());
    std::vector<std::int32_t> lost;
    char key[16];
    for (const std::int32_t written : acknowledged) {
        formatKey(written, key);
        if (reopened.readInt(key) != written) lost.push_back(written);
    }
    EXPECT_THAT(lost, IsEmpty()) << "of " << acknowledged.size() << " acknowledged writes";
    EXPECT_THAT(messages.player, IsEmpty());
}

}  // namespace
