#include "engine/store/profile_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <string_view>
#include <system_error>
#include <utility>

namespace engine {

namespace {

namespace fs = std::filesystem;

// An open file descriptor, closed with the object.
class Descriptor {
public:
    explicit Descriptor(int fd) : fd_(fd) {}
    ~Descriptor() {
        if (fd_ >= 0) ::close(fd_);
    }
    Descriptor(Descriptor&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    Descriptor& operator=(Descriptor&& other) noexcept {
        std::swap(fd_, other.fd_);
        return *this;
    }
    int get() const { return fd_; }
    bool valid() const { return fd_ >= 0; }

private:
    int fd_;
};

// The flock lives on the open file: closing the descriptor is what lets it go.
class FileLock final : public ProfileLock {
public:
    explicit FileLock(Descriptor fd) : fd_(std::move(fd)) {}

private:
    Descriptor fd_;
};

// Where no lock can be kept, and nothing can clash either.
class NoLock final : public ProfileLock {};

std::string describe(fs::file_type type) {
    switch (type) {
        case fs::file_type::directory:
            return "a folder";
        case fs::file_type::fifo:
            return "a FIFO (named pipe)";
        case fs::file_type::socket:
            return "a socket";
        case fs::file_type::block:
            return "a block device";
        case fs::file_type::character:
            return "a character device";
        default:
            return "something other than a file";
    }
}

std::string errorText(int code) {
    return std::system_category().message(code);
}

// The file the profile really is. The lock sits beside it, so that every path to one profile
// (a symbolic link, "..", a linked folder) meets the same lock.
fs::path realPathOf(const fs::path& profile) {
    std::error_code ec;
    fs::path real = fs::weakly_canonical(profile, ec);
    return ec ? profile : real;
}

fs::path lockPathFor(const fs::path& profile) {
    fs::path lock = realPathOf(profile);
    lock += ".lock";
    return lock;
}

// " (process N)" when the holder left its process id in the lock file, else "".
std::string holderOf(int fd) {
    char text[32];
    const ssize_t got = ::pread(fd, text, sizeof text - 1, 0);
    if (got <= 0) return {};
    long pid = 0;
    const auto [end, ec] = std::from_chars(text, text + got, pid);
    if (ec != std::errc{} || end == text || pid <= 0) return {};
    return " (process " + std::to_string(pid) + ")";
}

// Tells a later game which process holds the profile; a lock file that cannot take it still
// locks, so failures here are of no consequence.
void noteHolder(int fd) {
    const std::string pid = std::to_string(::getpid()) + "\n";
    if (::ftruncate(fd, 0) != 0) return;
    [[maybe_unused]] const ssize_t written = ::pwrite(fd, pid.data(), pid.size(), 0);
}

// Empty when `path` may be opened as a file of the profile; otherwise why not, naming it as
// `what` does.
std::string fileProblem(const fs::path& path, const std::string& what) {
    const std::string named = what + path.string() + " is ";
    const std::string refused = ", not a regular file; nothing was opened";
    std::error_code ec;
    const fs::file_status link = fs::symlink_status(path, ec);
    switch (link.type()) {
        case fs::file_type::regular:
        case fs::file_type::not_found:
        case fs::file_type::none:  // cannot be looked at: the store says why when it opens it
            return {};
        case fs::file_type::symlink: {
            const fs::file_status target = fs::status(path, ec);
            if (target.type() == fs::file_type::regular) return {};
            // A fresh profile made wherever a dangling link points would not be where the
            // player's progress is (an unmounted drive, a moved folder).
            if (target.type() == fs::file_type::not_found) {
                std::error_code readEc;
                const fs::path to = fs::read_symlink(path, readEc);
                return named + "a symbolic link to nothing (" + to.string() +
                       " does not exist); nothing was opened";
            }
            if (target.type() == fs::file_type::none) return {};
            return named + "a symbolic link to " + describe(target.type()) + refused;
        }
        default:
            return named + describe(link.type()) + refused;
    }
}

}  // namespace

std::string profilePathProblem(const fs::path& profile) {
    if (profile.empty()) return "the profile path is empty; nothing was opened";
    if (std::string problem = fileProblem(profile, "the profile "); !problem.empty())
        return problem;
    // SQLite opens these beside the file the profile really is; a FIFO there would hang it or
    // hide the profile's values.
    for (const char* companion : {"-wal", "-shm", "-journal"}) {
        fs::path path = realPathOf(profile);
        path += companion;
        if (std::string problem = fileProblem(path, "the profile's companion file ");
            !problem.empty())
            return problem;
    }
    return {};
}

std::unique_ptr<ProfileLock> FileProfileLocker::take(const fs::path& profile, std::string& error) {
    if (profile == ":memory:") return std::make_unique<NoLock>();
    error = profilePathProblem(profile);
    if (!error.empty()) return nullptr;

    const fs::path lockPath = lockPathFor(profile);
    // O_NONBLOCK and O_NOFOLLOW: whatever sits at the lock's path, opening it never waits and
    // never leads elsewhere.
    constexpr int kFlags = O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC;
    bool writable = true;
    Descriptor fd(::open(lockPath.c_str(), O_RDWR | O_CREAT | kFlags, 0644));
    if (!fd.valid() && (errno == EACCES || errno == EROFS || errno == ENOENT)) {
        writable = false;
        fd = Descriptor(::open(lockPath.c_str(), O_RDONLY | kFlags));
        if (!fd.valid() && (errno == ENOENT || errno == EACCES)) return std::make_unique<NoLock>();
    }
    if (!fd.valid()) {
        error = "cannot open the lock " + lockPath.string() + " of the profile " +
                profile.string() + ": " + errorText(errno);
        return nullptr;
    }
    struct stat info {};
    if (::fstat(fd.get(), &info) != 0 || !S_ISREG(info.st_mode)) {
        error = "the lock " + lockPath.string() + " of the profile " + profile.string() +
                " is not a regular file; move it away and start again";
        return nullptr;
    }
    if (::flock(fd.get(), LOCK_EX | LOCK_NB) != 0) {
        const int code = errno;
        if (code == EWOULDBLOCK) {
            // Contract: the README quotes this message and tests/app looks for it.
            error = "the profile " + profile.string() + " is in use by another running game" +
                    holderOf(fd.get()) + "; close that one first";
            return nullptr;
        }
        // A file system that keeps no locks must not lock the player out of the game.
        if (code == ENOLCK || code == EINVAL || code == ENOSYS || code == EOPNOTSUPP)
            return std::make_unique<NoLock>();
        error = "cannot lock " + lockPath.string() + " for the profile " + profile.string() + ": " +
                errorText(code);
        return nullptr;
    }
    if (writable) noteHolder(fd.get());
    return std::make_unique<FileLock>(std::move(fd));
}

}  // namespace engine
