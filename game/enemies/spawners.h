// The three spawn points of a level: each works through its own list of bot codes, one bot every
// ten seconds of game time, and raises its done flag when the list is used up.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/core/world.h"

namespace game {

// The three spawners differ only in what their done flag is called; Derived owns the flag and
// hands it over through doneFlag(), and names itself in kName for the log.
template <class Derived>
class BotSpawnerController : public engine::Behaviour {
public:
    inline static engine::Instance<Derived> instance;

    static constexpr double kEverySeconds = 10.0;

    // Set by the scene.
    engine::Template BotDaiUy;
    engine::Template BotAka;
    engine::Template BotBomb;
    engine::Template BotSungLuc;
    engine::Template BotKhien;
    engine::Template BotRocket;
    std::vector<std::int32_t> arrayCreateBot;

    void awake() override { _MakeInstace(); }
    void start() override;

    void _MakeInstace() { instance.claim(self()); }
    engine::Routine _CreateBot();

    // The template a spawn code names, or nullptr for a code outside 1..6.
    const engine::Template* templateOf(std::int32_t code) const;

private:
    Derived& self() { return static_cast<Derived&>(*this); }

    std::int32_t countCreate = 0;
};

class CreateBot1Controller : public BotSpawnerController<CreateBot1Controller> {
public:
    static constexpr std::string_view kName = "CreateBot1Controller";
    bool createdBotFlag = false;
    bool& doneFlag() { return createdBotFlag; }
};

class CreateBot2Controller : public BotSpawnerController<CreateBot2Controller> {
public:
    static constexpr std::string_view kName = "CreateBot2Controller";
    bool createdBotFlag2 = false;
    bool& doneFlag() { return createdBotFlag2; }
};

class CreateBot3Controller : public BotSpawnerController<CreateBot3Controller> {
public:
    static constexpr std::string_view kName = "CreateBot3Controller";
    bool createdBotFlag = false;
    bool& doneFlag() { return createdBotFlag; }
};

extern template class BotSpawnerController<CreateBot1Controller>;
extern template class BotSpawnerController<CreateBot2Controller>;
extern template class BotSpawnerController<CreateBot3Controller>;

}  // namespace game
