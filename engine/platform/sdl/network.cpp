#include <ifaddrs.h>
#include <net/if.h>

#include <memory>

#include "engine/platform/sdl/sdl_platform.h"

namespace engine::sdl {

namespace {

struct IfaddrsFree {
    void operator()(ifaddrs* list) const { freeifaddrs(list); }
};

}  // namespace

// getifaddrs is on Linux and on Android (API 24 and later); it says nothing about whether the
// internet is reachable, only that some link is up with an address, which is what an ad or a
// store page needs before it is worth trying.
bool anyNetworkInterfaceUp() {
    ifaddrs* raw = nullptr;
    if (getifaddrs(&raw) != 0) return false;
    const std::unique_ptr<ifaddrs, IfaddrsFree> list(raw);
    for (const ifaddrs* entry = list.get(); entry; entry = entry->ifa_next) {
        const unsigned flags = entry->ifa_flags;
        if (entry->ifa_addr && (flags & IFF_UP) && !(flags & IFF_LOOPBACK)) return true;
    }
    return false;
}

}  // namespace engine::sdl
