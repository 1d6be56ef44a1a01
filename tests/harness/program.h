// Commands run as a shell would run them, for tests that drive the real program: exit code and
// everything the command printed.
#pragma once

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

namespace dftest {

struct CommandResult {
    int code = -1;       // the exit status; -1 when the command did not exit by itself
    std::string output;  // standard output and error together
};

// A command started through the shell and read to its end by finish(). Several may run at once.
class RunningCommand {
public:
    explicit RunningCommand(const std::string& command);
    CommandResult finish();

private:
    struct Closer {
        void operator()(std::FILE* pipe) const;
    };
    std::unique_ptr<std::FILE, Closer> pipe_;
};

inline CommandResult runCommand(const std::string& command) {
    return RunningCommand(command).finish();
}

// The program with no display and no sound, its arguments given as the shell is to read them.
std::string headlessProgram(const std::string& binary, const std::string& args);

// The path in single quotes for the shell.
std::string shellQuoted(const std::filesystem::path& path);
std::string fileText(const std::filesystem::path& path);

}  // namespace dftest
