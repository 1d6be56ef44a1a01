// The device bridge in a browser: calls into the page's own script (web/page.js, which puts its
// services under Module.dustfront).
#include "engine/platform/sdl/device_bridge.h"

#include <emscripten.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>

namespace engine::sdl::device {

namespace {

// The bodies are JavaScript, which clang-format would respace.
// clang-format off
EM_JS(void, pageVibrate, (int ms), {
    if (typeof navigator != 'undefined' && navigator.vibrate) navigator.vibrate(ms);
});

EM_JS(int, pageSafeAreaInsets, (int* out), {
    if (!Module.dustfront) return 0;
    const insets = Module.dustfront.safeAreaInsets();
    for (let i = 0; i < 4; ++i)
        HEAP32[(out >> 2) + i] = insets[i];
    return 1;
});

EM_JS(void, pageShowTextEntry, (float x, float y, float w, float h, const char* text, int most), {
    if (Module.dustfront) Module.dustfront.showTextEntry(x, y, w, h, UTF8ToString(text), most);
});

EM_JS(void, pageHideTextEntry, (), {
    if (Module.dustfront) Module.dustfront.hideTextEntry();
});

// What was typed since the last call, as lines: "t<text>" or "b" (a backspace). No backslash in
// these bodies: the toolchain's metadata step does not escape them.
EM_JS(char*, pageTakeTyped, (), {
    if (!Module.dustfront) return 0;
    const typed = Module.dustfront.takeTyped();
    if (typed.length == 0) return 0;
    const newline = String.fromCharCode(10);
    const lines = typed.map(function(t) { return t.backspace ? 'b' : 't' + t.text.split(newline).join(' '); });
    const text = lines.join(newline);
    const size = lengthBytesUTF8(text) + 1;
    const out = _malloc(size);
    stringToUTF8(text, out, size);
    return out;
});

// The waiting calls below need the page (and a program built to wait, as the page's is); the
// same code run by node without a page (headless tests) asks these first and never waits.
EM_JS(int, pageHasStorage, (), { return Module.dustfront ? 1 : 0; });
EM_JS(int, pageHasLocks, (), {
    return typeof navigator != 'undefined' && navigator.locks && Module.dustfront ? 1 : 0;
});

EM_ASYNC_JS(int, pageSaveUserFiles, (), {
    return await Module.dustfront.syncUserFiles();
});

EM_JS(void, pageFramePresented, (), {
    if (!Module.dustfront) return;
    const frames = Module.dustfront.frames;
    const now = performance.now();
    if (frames.count++ == 0) {
        frames.first = now;
        Module.dustfront.firstFramePresented();
    }
    frames.last = now;
});

// Takes the lock of that name if no other tab of the page holds it, and keeps it until released:
// its number, or 0 when another tab has it.
EM_ASYNC_JS(int, pageTakeLock, (const char* name), {
    const key = UTF8ToString(name);
    const held = Module.dustfrontLocks || (Module.dustfrontLocks = {next: 1});
    return await new Promise(function(resolve) {
        navigator.locks.request(key, {ifAvailable: true}, function(lock) {
            if (!lock) {
                resolve(0);
                return undefined;
            }
            return new Promise(function(release) {
                const id = held.next++;
                held[id] = release;
                resolve(id);
            });
        });
    });
});

EM_JS(void, pageReleaseLock, (int id), {
    const held = Module.dustfrontLocks;
    if (held && held[id]) {
        held[id]();
        delete held[id];
    }
});

// clang-format on

class TabLock final : public ProfileLock {
public:
    explicit TabLock(int id) : id_(id) {}
    ~TabLock() override {
        if (id_ > 0) pageReleaseLock(id_);
    }

private:
    int id_;
};

// A second tab (or window) of the page is a second game on the same storage: the first to start
// keeps the profile, and the other says so and does not start.
class TabProfileLocker final : public ProfileLocker {
public:
    std::unique_ptr<ProfileLock> take(const std::filesystem::path& profile,
                                      std::string& error) override {
        if (std::string problem = profilePathProblem(profile); !problem.empty()) {
            error = std::move(problem);
            return nullptr;
        }
        // Without Web Locks (an old browser, node) nothing can tell: the profile is taken unlocked.
        const int id =
            pageHasLocks() ? pageTakeLock(("dustfront profile " + profile.string()).c_str()) : -1;
        if (id == 0) {
            error =
                "the game is already open in another tab or window of this browser; close it "
                "there to play here";
            return nullptr;
        }
        return std::make_unique<TabLock>(id);
    }
};

// The page calls in with no way to carry the scene along, so the bridge keeps the one query.
ObjectQuery& objectQuery() {
    static ObjectQuery query;
    return query;
}

struct FreeText {
    void operator()(char* text) const { std::free(text); }
};

}  // namespace

bool vibrate(int milliseconds) {
    if (milliseconds > 0) pageVibrate(milliseconds);
    return true;
}

bool safeAreaInsets(int& top, int& right, int& bottom, int& left) {
    int insets[4] = {0, 0, 0, 0};
    if (!pageSafeAreaInsets(insets)) return false;
    top = insets[0], right = insets[1], bottom = insets[2], left = insets[3];
    return true;
}

bool ownsTextEntry() {
    return true;
}

void showTextEntry(float x, float y, float w, float h, const std::string& text,
                   std::size_t maxLength) {
    pageShowTextEntry(x, y, w, h, text.c_str(), static_cast<int>(maxLength));
}

void hideTextEntry() {
    pageHideTextEntry();
}

void takeTypedInput(std::vector<input::Event>& out) {
    const std::unique_ptr<char, FreeText> raw(pageTakeTyped());
    if (!raw) return;
    std::string_view rest = raw.get();
    while (!rest.empty()) {
        const std::size_t end = rest.find('\n');
        const std::string_view line = rest.substr(0, end);
        rest = end == rest.npos ? std::string_view{} : rest.substr(end + 1);
        if (line == "b") {
            out.emplace_back(input::KeyEvent{"Backspace", true});
            out.emplace_back(input::KeyEvent{"Backspace", false});
        } else if (!line.empty() && line.front() == 't') {
            out.emplace_back(input::TextEvent{std::string(line.substr(1))});
        }
    }
}

bool saveUserFiles() {
    // SQLite's own syncs already wait for the browser's storage (the toolchain's fsync does so in
    // a program built to wait); this one also covers what the store writes beside the database.
    if (!pageHasStorage()) return true;
    return pageSaveUserFiles() == 0;
}

std::unique_ptr<ProfileLocker> profileLocker() {
    return std::make_unique<TabProfileLocker>();
}

void framePresented() {
    pageFramePresented();
}

void answerObjectQueries(ObjectQuery query) {
    objectQuery() = std::move(query);
}

}  // namespace engine::sdl::device

// The page's way in (Module.dustfront.inspect and count in web/page.js). The answer stays valid
// until the next call.
extern "C" EMSCRIPTEN_KEEPALIVE const char* dustfront_query(const char* question,
                                                            const char* name) {
    static std::string answer;
    const auto& query = engine::sdl::device::objectQuery();
    answer = query ? query(question, name) : "null";
    return answer.c_str();
}
