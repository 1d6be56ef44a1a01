// The run's trace: one JSON line per scene load, show/hide, template copy made or removed,
// profile write or erase, log line and sound.
// Contract: the events and fields are the README's, and tests read them; extend only compatibly.
#pragma once

#include <ostream>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/core/system.h"
#include "engine/store/profile_store.h"

namespace engine::replay {

// Watches the world and its profile store from construction to destruction. Each line starts
// with "t" (real time), "frame" and "event".
class TraceWriter final : public WorldObserver, public ProfileStore::Listener {
public:
    TraceWriter(World& world, std::ostream& out);
    ~TraceWriter() override;
    TraceWriter(const TraceWriter&) = delete;
    TraceWriter& operator=(const TraceWriter&) = delete;

    void onSceneLoaded(int scene) override;
    void onActiveChanged(GameObject& object, bool active) override;
    void onCreated(GameObject& object) override;
    void onRemoved(GameObject& object) override;
    void onSound(GameObject& object, int index) override;
    void onLog(LogPriority priority, const std::string& line) override;
    void onWrite(const std::string& key, const StoreValue& value) override;
    void onErase() override;

private:
    nlohmann::ordered_json line(const char* event) const;
    void emit(const nlohmann::ordered_json& j);

    World& world_;
    std::ostream& out_;
};

}  // namespace engine::replay
