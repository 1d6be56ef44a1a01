// Headless platform: remembers what the game asked of the device instead of doing it.
#pragma once

#include <string>
#include <vector>

#include "engine/platform/platform.h"

namespace engine {

class NullPlatform final : public Platform {
public:
    void log(const std::string& line) override;
    bool openUrl(const std::string& url) override;
    void quit() override { quitRequested_ = true; }
    bool quitRequested() const override { return quitRequested_; }
    bool networkReachable() const override { return reachable_; }

    void setNetworkReachable(bool reachable) { reachable_ = reachable; }
    // Also writes every log line to standard error (the headless program does; tests do not).
    void setEcho(bool echo) { echo_ = echo; }
    const std::vector<std::string>& logLines() const { return logLines_; }
    const std::vector<std::string>& openedUrls() const { return openedUrls_; }

private:
    std::vector<std::string> logLines_;
    std::vector<std::string> openedUrls_;
    bool reachable_ = true;
    bool quitRequested_ = false;
    bool echo_ = false;
};

}  // namespace engine
