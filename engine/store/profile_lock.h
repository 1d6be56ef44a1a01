// Keeps a profile to one running game at a time, and refuses what cannot be a profile file.
#pragma once

#include <filesystem>
#include <memory>
#include <string>

namespace engine {

// Held while a game owns a profile; destroying it frees the profile for the next one.
class ProfileLock {
public:
    virtual ~ProfileLock() = default;
};

// A platform's way of taking a profile. The desktop's is FileProfileLocker; a browser, where a
// second tab is the second game, would give its own.
class ProfileLocker {
public:
    virtual ~ProfileLocker() = default;
    // Takes `profile` for as long as the returned lock lives. Never waits: when another game has
    // it, or the path cannot be a profile, returns nullptr and says why (naming the path) in
    // `error`.
    virtual std::unique_ptr<ProfileLock> take(const std::filesystem::path& profile,
                                              std::string& error) = 0;
};

// The desktop's locker: an exclusive flock on "<profile>.lock" beside the profile. The system
// drops it with the process however that ends, so a killed game never blocks the next start.
// A symbolic link is followed: the profile is the file it names, and the lock sits beside that
// file, so two links to one profile share one lock. A folder that takes no new file (missing,
// read-only) takes none of the game's writes either: there a lock file left from before is
// locked read-only, and without one the profile is taken unlocked, as nothing can clash.
class FileProfileLocker final : public ProfileLocker {
public:
    std::unique_ptr<ProfileLock> take(const std::filesystem::path& profile,
                                      std::string& error) override;
};

// Empty when `profile` may be opened as a profile: nothing there yet, a regular file, or a
// symbolic link to a regular file; the same goes for the files SQLite keeps beside it ("-wal",
// "-shm", "-journal"). Otherwise why not, naming the path. Never opens anything, so a FIFO or a
// device there cannot block.
std::string profilePathProblem(const std::filesystem::path& profile);

}  // namespace engine
