#include "game/enemies/spawners.h"

#include <string>

namespace game {

template <class Derived>
void BotSpawnerController<Derived>::start() {
    self().doneFlag() = false;
    startRoutine(_CreateBot());
}

template <class Derived>
engine::Routine BotSpawnerController<Derived>::_CreateBot() {
    if (countCreate >= std::ssize(arrayCreateBot)) {
        self().doneFlag() = true;
        co_return;
    }
    co_await waitSeconds(kEverySeconds);
    std::int32_t code = arrayCreateBot[static_cast<std::size_t>(countCreate)];
    ++countCreate;
    // Maps refuse such codes when they load; only a scene built in code can get here, and the
    // code still counts as used so the wave keeps its rhythm and ends.
    if (const engine::Template* bot = templateOf(code))
        world().instantiate(*bot, object().position());
    else
        world().log(engine::LogPriority::Warn, std::string(Derived::kName) + " " + object().name() +
                                                   ": spawn code " + std::to_string(code) +
                                                   " names no bot; skipped");
    startRoutine(_CreateBot());
}

template <class Derived>
const engine::Template* BotSpawnerController<Derived>::templateOf(std::int32_t code) const {
    switch (code) {
        case 1:
            return &BotSungLuc;
        case 2:
            return &BotAka;
        case 3:
            return &BotBomb;
        case 4:
            return &BotDaiUy;
        case 5:
            return &BotKhien;
        case 6:
            return &BotRocket;
        default:
            return nullptr;
    }
}

template class BotSpawnerController<CreateBot1Controller>;
template class BotSpawnerController<CreateBot2Controller>;
template class BotSpawnerController<CreateBot3Controller>;

}  // namespace game
