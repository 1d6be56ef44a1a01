/*
 * Writes what happens in a world and its profile store as JSON lines. The writer registers itself
 * with both, and each callback then starts an object with line, adds its own fields and hands it
 * to emit. World and stream are held by reference and must outlive the writer.
 */
#include "engine/replay/trace.h"

#include "engine/core/world.h"
#include "engine/replay/state_dump.h"

namespace engine::replay {

TraceWriter::TraceWriter(World& world, std::ostream& out) : world_(world), out_(out) {
    world_.addObserver(this);
    world_.store().setListener(this);
}

// Both registrations hold a pointer to this object, so they are taken back before it goes.
TraceWriter::~TraceWriter() {
    world_.removeObserver(this);
    world_.store().setListener(nullptr);
    out_.flush();
}

nlohmann::ordered_json TraceWriter::line(const char* event) const {
    nlohmann::ordered_json j;
    j["t"] = shortestNumber(world_.realTime());
    j["frame"] = world_.frameCount();
    j["event"] = event;
    return j;
}

// Without indentation the dump has no line breaks, and those inside strings are escaped, so each
// event takes exactly one line.
void TraceWriter::emit(const nlohmann::ordered_json& j) {
    // Invalid UTF-8 in a name or a log line is replaced, not thrown at the game.
    out_ << j.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace) << '\n';
}

void TraceWriter::onSceneLoaded(int scene) {
    auto j = line("scene");
    j["scene"] = scene;
    emit(j);
}

void TraceWriter::onActiveChanged(GameObject& object, bool active) {
    auto j = line(active ? "show" : "hide");
    j["name"] = object.name();
    emit(j);
}

void TraceWriter::onCreated(GameObject& object) {
    auto j = line("create");
    j["name"] = object.name();
    emit(j);
}

void TraceWriter::onRemoved(GameObject& object) {
    // Other objects go without a line.
    if (!object.isTemplateCopy()) return;
    auto j = line("remove");
    j["name"] = object.name();
    emit(j);
}

void TraceWriter::onSound(GameObject& object, int index) {
    auto j = line("sound");
    j["name"] = object.name();
    j["index"] = index;
    emit(j);
}

void TraceWriter::onLog(LogPriority priority, const std::string& text) {
    auto j = line("log");
    j["text"] = text;
    j["priority"] = priorityName(priority);
    emit(j);
}

void TraceWriter::onWrite(const std::string& key, const StoreValue& value) {
    auto j = line("write");
    j["key"] = key;
    // Numbers and strings keep their JSON type, so a stored 5 and a stored "5" can be told apart.
    if (const auto* i = std::get_if<std::int32_t>(&value))
        j["value"] = *i;
    else
        j["value"] = std::get<std::string>(value);
    emit(j);
}

void TraceWriter::onErase() {
    emit(line("erase"));
}

}  // namespace engine::replay
