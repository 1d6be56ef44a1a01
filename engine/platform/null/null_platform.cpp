#include "engine/platform/null/null_platform.h"

#include <cstdio>

namespace engine {

void NullPlatform::log(const std::string& line) {
    logLines_.push_back(line);
    if (echo_) std::fprintf(stderr, "%s\n", line.c_str());
}

bool NullPlatform::openUrl(const std::string& url) {
    openedUrls_.push_back(url);
    return true;
}

}  // namespace engine
