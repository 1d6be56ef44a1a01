/*
 * Runs shell commands through a pipe, collecting their output and exit status, with helpers to
 * quote paths and read files.
 */
#include "program.h"

#include <sys/wait.h>

#include <fstream>
#include <sstream>

namespace dftest {

void RunningCommand::Closer::operator()(std::FILE* pipe) const {
    if (pipe) ::pclose(pipe);
}

RunningCommand::RunningCommand(const std::string& command)
    : pipe_(::popen((command + " 2>&1").c_str(), "r")) {}

CommandResult RunningCommand::finish() {
    CommandResult r;
    // A pipe that failed to open, or a second call, yields code -1 and no output.
    if (!pipe_) return r;
    char buffer[4096];
    while (std::size_t n = std::fread(buffer, 1, sizeof buffer, pipe_.get()))
        r.output.append(buffer, n);
    // release() gives up ownership first, so Closer cannot close the pipe again.
    const int status = ::pclose(pipe_.release());
    r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

std::string headlessProgram(const std::string& binary, const std::string& args) {
    return "env -u DISPLAY -u WAYLAND_DISPLAY SDL_AUDIODRIVER=dummy " + shellQuoted(binary) + " " +
           args;
}

std::string shellQuoted(const std::filesystem::path& path) {
    std::string out = "'";
    for (char c : path.string()) {
        // Single quotes cannot hold a quote, so close, escape and reopen: a'b becomes 'a'\''b'.
        if (c == '\'')
            out += "'\\''";
        else
            out += c;
    }
    return out + "'";
}

std::string fileText(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

}  // namespace dftest
