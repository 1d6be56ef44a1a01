#include "engine/core/world.h"

#include <algorithm>
#include <cmath>

#include "engine/platform/platform.h"
#include "engine/store/profile_store.h"

namespace engine {

namespace {
constexpr double kStepSlack = 1e-9;
}

World::World(WorldServices services)
    : services_(services), random_(services.seed), lifeToken_(std::make_shared<const int>(0)) {}

World::~World() {
    // Observers may already be gone; behaviours may look at each other while ending, so all of
    // them end before any member of the world goes.
    observers_.clear();
    sceneLoading_ = true;
    unloadAll();
}

void World::log(LogPriority priority, const std::string& line) const {
    services_.platform.log(priority, line);
    for (WorldObserver* o : observers_)
        o->onLog(priority, line);
}

void World::playSound(GameObject& object, int index, const std::string& clip, float volume) {
    services_.platform.playSound(clip, volume);
    for (WorldObserver* o : observers_)
        o->onSound(object, index);
}

void World::setTimeScale(double scale) {
    timeScale_ = (std::isnan(scale) || scale < 0.0) ? 0.0 : scale;
}

void World::post(std::function<void()> operation) {
    posted_.push_back(std::move(operation));
}

// ---- The frame ---------------------------------------------------------------------------------

void World::frame(double realDt) {
    if (!(realDt >= 0.0) || std::isinf(realDt)) realDt = 0.0;
    bool hold = false;
    eachSystem([&](System& sys) { hold = hold || sys.holdsFrames(*this); });
    if (hold != held_) {
        held_ = hold;
        services_.platform.pauseSounds(hold);
    }
    inFrame_ = true;
    realDt_ = realDt;
    realTimeSum_.add(realDt);
    realTime_ = realTimeSum_.value();
    services_.clock.advance(realDt);
    if (hold) {
        ++heldFrameCount_;
        scaledDt_ = 0.0;
        eachSystem([&](System& sys) { sys.heldInput(*this); });
        eachSystem([&](System& sys) { sys.render(*this); });
        services_.store.maintain(realTime_);
        inFrame_ = false;
        return;
    }
    ++frameCount_;
    flushAwakes();

    // 1. Input.
    eachSystem([&](System& sys) { sys.input(*this); });
    for (std::size_t i = 0; i < posted_.size(); ++i) {
        auto op = std::move(posted_[i]);
        op();
    }
    posted_.clear();
    flushAwakes();
    // A pause pressed in this frame's input already freezes this frame.
    scaledDt_ = realDt * timeScale_;
    gameTimeSum_.add(scaledDt_);
    gameTime_ = gameTimeSum_.value();

    // 2. Starts.
    runStarts();

    // 3. Physics.
    physicsAccumulator_ += scaledDt_;
    int steps = 0;
    while (physicsAccumulator_ + kStepSlack >= kFixedStep &&
           (maxPhysicsSteps_ == 0 || steps < maxPhysicsSteps_)) {
        physicsStep();
        physicsAccumulator_ -= kFixedStep;
        ++steps;
    }
    // After a hitch the steps beyond the cap are dropped rather than owed to later frames.
    if (physicsAccumulator_ >= kFixedStep)
        physicsAccumulator_ = std::fmod(physicsAccumulator_, kFixedStep);
    if (physicsAccumulator_ < 0.0) physicsAccumulator_ = 0.0;

    // 4. Frame ticks.
    forEachLive(Behaviour::kTick, [](Behaviour& b) { b.tick(); });
    flushAwakes();

    // 5. Timed routines.
    runRoutines();
    flushAwakes();

    // 6. Animation.
    eachSystem([&](System& sys) { sys.animate(*this, scaledDt_); });

    // 7. Late ticks.
    forEachLive(Behaviour::kLateTick, [](Behaviour& b) { b.lateTick(); });
    flushAwakes();

    // 8. Removals.
    freeRemoved();

    // 9. Scene load.
    if (pendingScene_ >= 0) {
        int next = std::exchange(pendingScene_, -1);
        inFrame_ = false;
        loadScene(next);
        inFrame_ = true;
    }

    // 10. Render.
    eachSystem([&](System& sys) { sys.render(*this); });

    services_.store.maintain(realTime_);
    inFrame_ = false;
}

template <class Hook>
void World::forEachLive(std::uint32_t hook, Hook&& call) {
    // Behaviours added meanwhile land at the end unstarted and are skipped; removals are only
    // marked until step 8, so indices stay put.
    const std::vector<Entry>& entries = hooked_[listOf(hook)];
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const Entry& e = entries[i];
        if (e.object->removed_ || !e.object->activeInHierarchy_ || !e.behaviour->started_) continue;
        call(*e.behaviour);
    }
}

void World::runStarts() {
    flushAwakes();
    // Behaviours left waiting (on hidden objects) start only once something wakes or shows
    // one; until then the list is not walked again every frame and step.
    if (!startsDue_) return;
    startsDue_ = false;
    bool waiting = false;
    // Starts may create objects; their behaviours join the list and start in the same pass.
    for (std::size_t i = 0; i < pendingStart_.size(); ++i) {
        Behaviour* b = pendingStart_[i];
        if (!b) continue;
        GameObject& o = *b->object_;
        if (o.removed_) {
            pendingStart_[i] = nullptr;
            continue;
        }
        if (!o.activeInHierarchy_ || !b->awoken_) {
            waiting = true;
            continue;
        }
        pendingStart_[i] = nullptr;
        b->started_ = true;
        if (b->hooks_ & Behaviour::kStart) b->start();
        flushAwakes();
    }
    if (waiting)
        std::erase(pendingStart_, nullptr);
    else
        pendingStart_.clear();
}

void World::physicsStep() {
    // Objects made during the previous step (an explosion from a contact) start before they can
    // tick or be touched.
    if (!pendingStart_.empty()) runStarts();
    inPhysicsStep_ = true;
    forEachLive(Behaviour::kPhysicsTick, [](Behaviour& b) { b.physicsTick(); });
    flushAwakes();
    eachSystem([&](System& sys) { sys.fixedStep(*this, kFixedStep); });
    flushAwakes();
    inPhysicsStep_ = false;
}

void World::runRoutines() {
    ++routinePass_;
    for (std::size_t i = 0; i < routineOwners_.size(); ++i) {
        Behaviour* b = routineOwners_[i];
        if (b->object_->removed_ || b->routines_.empty()) continue;
        b->advanceRoutines(routinePass_, gameTime_, realTime_);
    }
    std::erase_if(routineOwners_, [](Behaviour* b) {
        if (!b->routines_.empty()) return false;
        b->listedForRoutines_ = false;
        return true;
    });
}

void World::listRoutineOwner(Behaviour& behaviour) {
    if (behaviour.listedForRoutines_) return;
    behaviour.listedForRoutines_ = true;
    routineOwners_.push_back(&behaviour);
}

// ---- Objects -----------------------------------------------------------------------------------

GameObject& World::create(std::string name, GameObject* parent) {
    std::uint32_t index;
    if (!freeSlots_.empty()) {
        index = freeSlots_.back();
        freeSlots_.pop_back();
    } else {
        index = static_cast<std::uint32_t>(slots_.size());
        slots_.emplace_back();
    }
    Slot& slot = slots_[index];
    slot.object.reset(
        new GameObject(*this, ObjectId{index, slot.generation}, nextSerial_++, std::move(name)));
    GameObject& object = *slot.object;
    creationOrder_.push_back(&object);
    touchStructure();
    indexInsert(byName_, object.name_, &object);
    if (parent && !parent->removed_ && parent->world_ == this) object.setParent(parent);
    return object;
}

GameObject& World::instantiate(const Template& tmpl, Vec2 position, GameObject* parent) {
    enterBatch();
    GameObject& root = create(tmpl.name, parent);
    root.templateCopy_ = true;
    if (tmpl.build) tmpl.build(root);
    root.setLocalRotation(0.0f);
    root.setPosition(position);
    if (!sceneLoading_)
        for (WorldObserver* o : observers_)
            o->onCreated(root);
    leaveBatch();
    return root;
}

void World::batch(const std::function<void()>& fn) {
    enterBatch();
    fn();
    leaveBatch();
}

void World::leaveBatch() {
    if (--batchDepth_ == 0) flushAwakes();
}

void World::registerBehaviour(GameObject& object, Behaviour& behaviour, std::uint32_t hooks) {
    touchStructure();
    for (std::uint32_t hook : kListedHooks)
        if (hooks & hook) hooked_[listOf(hook)].push_back(Entry{&behaviour, &object});
    pendingAwake_.push_back(&behaviour);
    pendingStart_.push_back(&behaviour);
    startsDue_ = true;
    // Outside a batch the awake waits for the end of the current frame step (or, between frames,
    // the start of the next frame), so the creator can set fields first.
}

void World::flushAwakes() {
    if (batchDepth_ > 0) return;
    if (!pendingAwake_.empty()) startsDue_ = true;
    // Awake may create more objects; they are appended and woken in the same pass.
    for (std::size_t i = 0; i < pendingAwake_.size(); ++i) {
        Behaviour* b = pendingAwake_[i];
        if (b->object_->removed_) {
            b->awoken_ = true;
            continue;
        }
        b->awoken_ = true;
        b->awake();
        if (b->object_->activeInHierarchy_ && !b->object_->removed_) b->onEnable();
    }
    pendingAwake_.clear();
}

void World::onMarkedRemoved(GameObject& object) {
    anyRemoved_ = true;
    touchStructure();
    if (object.activeInHierarchy_) {
        for (auto& b : object.behaviours_)
            if (b->awoken_) b->onDisable();
        eachSystem([&](System& sys) { sys.objectDeactivated(object); });
    }
    // A scene change removes everything; observers hear of the new scene instead.
    if (!sceneLoading_)
        for (WorldObserver* o : observers_)
            o->onRemoved(object);
}

void World::onActiveChanged(GameObject& object, bool activeInHierarchy) {
    touchStructure();
    if (object.removed_) return;
    if (activeInHierarchy) startsDue_ = true;
    for (auto& b : object.behaviours_) {
        if (!b->awoken_) continue;
        if (activeInHierarchy)
            b->onEnable();
        else
            b->onDisable();
    }
    if (!activeInHierarchy) eachSystem([&](System& sys) { sys.objectDeactivated(object); });
}

void World::onOwnFlagChanged(GameObject& object) {
    if (sceneLoading_) return;
    for (WorldObserver* o : observers_)
        o->onActiveChanged(object, object.activeSelf_);
}

void World::freeRemoved() {
    if (!anyRemoved_) return;
    anyRemoved_ = false;
    touchStructure();
    auto dead = [](const GameObject* o) { return o->removed_; };
    for (std::vector<Entry>& entries : hooked_)
        std::erase_if(entries, [&](const Entry& e) { return dead(e.object); });
    std::erase_if(pendingStart_, [&](Behaviour* b) { return b && dead(b->object_); });
    std::erase_if(routineOwners_, [&](Behaviour* b) { return dead(b->object_); });

    // The member's room is reused from frame to frame; taken out while in use, so that a free
    // reached from an onDestroy would work on a list of its own.
    std::vector<GameObject*> doomed;
    doomed.swap(doomed_);
    for (GameObject* o : creationOrder_)
        if (o->removed_) doomed.push_back(o);
    std::erase_if(creationOrder_, dead);
    for (GameObject* o : doomed)
        for (auto& b : o->behaviours_)
            b->onDestroy();
    for (GameObject* o : doomed) {
        indexErase(byName_, o->name_, o);
        if (!o->tag_.empty()) indexErase(byTag_, o->tag_, o);
        if (o->parent_ && !o->parent_->removed_) std::erase(o->parent_->children_, o);
    }
    for (GameObject* o : doomed) {
        ObjectId id = o->id_;
        Slot& slot = slots_[id.index];
        slot.object.reset();
        ++slot.generation;
        freeSlots_.push_back(id.index);
    }
    doomed.clear();
    doomed_.swap(doomed);
}

void World::unloadAll() {
    eachSystem([&](System& sys) { sys.sceneUnloading(*this); });
    for (GameObject* o : creationOrder_)
        if (!o->parent_) o->remove();
    freeRemoved();
    pendingAwake_.clear();
    posted_.clear();
}

void World::indexInsert(Index& index, const std::string& key, GameObject* object) {
    auto& list = index[key];
    // Keep creation order so that "the first one" means the same thing everywhere.
    auto at = std::upper_bound(
        list.begin(), list.end(), object,
        [](const GameObject* a, const GameObject* b) { return a->serial_ < b->serial_; });
    list.insert(at, object);
}

void World::indexErase(Index& index, const std::string& key, GameObject* object) {
    auto it = index.find(key);
    if (it == index.end()) return;
    // The list is in creation order (indexInsert), so the object is found by halving: a level
    // with thousands of bullets of one name removes dozens of them a frame.
    auto& list = it->second;
    auto at = std::lower_bound(
        list.begin(), list.end(), object,
        [](const GameObject* a, const GameObject* b) { return a->serial_ < b->serial_; });
    if (at != list.end() && *at == object) list.erase(at);
    if (list.empty()) index.erase(it);
}

void World::reindexTag(GameObject& object, const std::string& oldTag) {
    if (!oldTag.empty()) indexErase(byTag_, oldTag, &object);
    if (!object.tag_.empty()) indexInsert(byTag_, object.tag_, &object);
}

void World::reindexName(GameObject& object, const std::string& oldName) {
    indexErase(byName_, oldName, &object);
    indexInsert(byName_, object.name_, &object);
}

GameObject* World::findWithTag(std::string_view tag) const {
    auto it = byTag_.find(tag);
    if (it == byTag_.end()) return nullptr;
    for (GameObject* o : it->second)
        if (!o->removed_ && o->activeInHierarchy_) return o;
    return nullptr;
}

std::vector<GameObject*> World::findAllWithTag(std::string_view tag) const {
    std::vector<GameObject*> out;
    findAllWithTag(tag, out);
    return out;
}

void World::findAllWithTag(std::string_view tag, std::vector<GameObject*>& out) const {
    out.clear();
    auto it = byTag_.find(tag);
    if (it == byTag_.end()) return;
    for (GameObject* o : it->second)
        if (!o->removed_ && o->activeInHierarchy_) out.push_back(o);
}

std::size_t World::countWithTag(std::string_view tag) const {
    auto it = byTag_.find(tag);
    if (it == byTag_.end()) return 0;
    return static_cast<std::size_t>(
        std::count_if(it->second.begin(), it->second.end(),
                      [](const GameObject* o) { return !o->removed_ && o->activeInHierarchy_; }));
}

GameObject* World::find(std::string_view name) const {
    auto it = byName_.find(name);
    if (it == byName_.end()) return nullptr;
    for (GameObject* o : it->second)
        if (!o->removed_) return o;
    return nullptr;
}

std::vector<GameObject*> World::findAll(std::string_view name) const {
    std::vector<GameObject*> out;
    auto it = byName_.find(name);
    if (it == byName_.end()) return out;
    for (GameObject* o : it->second)
        if (!o->removed_) out.push_back(o);
    return out;
}

void World::deliverTrigger(GameObject& a, GameObject& b) {
    // A removed or hidden receiver hears nothing more. The other side may already be removed by
    // an earlier contact of the same step (a shot that reached two walls at once): it still
    // exists until the frame's end, and every live receiver learns what touched it.
    auto deliver = [](GameObject& self, GameObject& other) {
        // By index: a handler may add behaviours to its own object.
        for (std::size_t i = 0; i < self.behaviours_.size(); ++i) {
            if (self.removed_ || !self.activeInHierarchy_) return;
            Behaviour& bh = *self.behaviours_[i];
            if ((bh.hooks_ & Behaviour::kTrigger) && bh.awoken_) bh.onTrigger(other);
        }
    };
    deliver(a, b);
    deliver(b, a);
    flushAwakes();
}

void World::removeObserver(WorldObserver* observer) {
    std::erase(observers_, observer);
}

// ---- Scenes ------------------------------------------------------------------------------------

void World::registerScene(int number, SceneBuilder builder) {
    scenes_[number] = std::move(builder);
}

bool World::requestScene(int number) {
    if (!hasScene(number)) {
        log(LogPriority::Warn, "scene " + std::to_string(number) +
                                   " does not exist; staying in scene " + std::to_string(scene_));
        return false;
    }
    pendingScene_ = number;
    return true;
}

bool World::loadScene(int number) {
    if (inFrame_) return requestScene(number);
    if (!hasScene(number)) {
        log(LogPriority::Warn, "scene " + std::to_string(number) +
                                   " does not exist; staying in scene " + std::to_string(scene_));
        return false;
    }
    sceneLoading_ = true;
    unloadAll();
    scene_ = number;
    pendingScene_ = -1;
    // Copy: a builder may register scenes.
    SceneBuilder builder = scenes_.at(number);
    enterBatch();
    builder(*this);
    leaveBatch();
    sceneLoading_ = false;
    for (WorldObserver* o : observers_)
        o->onSceneLoaded(number);
    return true;
}

}  // namespace engine
