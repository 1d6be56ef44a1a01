// The services of the device the game runs on: log, web addresses, quitting, reachability.
#pragma once

#include <string>

namespace engine {

class Platform {
public:
    virtual ~Platform() = default;
    // One plain diagnostic line.
    virtual void log(const std::string& line) = 0;
    // Opens a web address in the device's browser or store; false when it could not.
    virtual bool openUrl(const std::string& url) = 0;
    // Asks the application to close after the current frame.
    virtual void quit() = 0;
    virtual bool quitRequested() const = 0;
    // Whether some network is reachable now.
    virtual bool networkReachable() const = 0;
};

}  // namespace engine
