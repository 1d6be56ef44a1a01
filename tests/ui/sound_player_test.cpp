// Sound players: their place among the object's players, and what a play reaches.
#include <string>
#include <utility>
#include <vector>

#include "engine/audio/sound_player.h"
#include "harness.h"

namespace {

using engine::GameObject;
using engine::audio::SoundPlayer;

// Checks how sound players are numbered and what a play reaches. A player's index counts just the
// sound players on its object, and each play arrives both at the platform, as clip and volume, and
// at the world's observers, as object and index. The observer here keeps what it hears in order,
// so interleaved plays can be compared as one list.
struct Heard : engine::WorldObserver {
    std::vector<std::pair<std::string, int>> sounds;
    void onSound(GameObject& object, int index) override {
        sounds.emplace_back(object.name(), index);
    }
};

struct Other : engine::Behaviour {};

TEST(SoundPlayerTest, PlaysByItsPlaceAmongTheObjectsPlayers) {
    dftest::Harness h;
    Heard heard;
    h.world().addObserver(&heard);
    GameObject& soldier = h.world().create("Player");
    soldier.add<Other>();
    SoundPlayer& gun = soldier.add<SoundPlayer>();
    gun.clip = "gun";
    soldier.add<Other>();
    SoundPlayer& rifle = soldier.add<SoundPlayer>();
    rifle.clip = "rifle";
    rifle.volume = 0.4f;

    EXPECT_EQ(gun.index(), 0);
    EXPECT_EQ(rifle.index(), 1) << "other behaviours between them do not count";
    EXPECT_EQ(engine::audio::soundPlayersOf(soldier), (std::vector<SoundPlayer*>{&gun, &rifle}));

    rifle.play();
    gun.play();
    rifle.play();  // overlapping plays are fine
    const auto& played = h.platform().playedSounds();
    ASSERT_EQ(played.size(), 3u);
    EXPECT_EQ(played[0].clip, "rifle");
    EXPECT_FLOAT_EQ(played[0].volume, 0.4f);
    EXPECT_EQ(played[1].clip, "gun");
    EXPECT_EQ(heard.sounds, (std::vector<std::pair<std::string, int>>{
                                {"Player", 1}, {"Player", 0}, {"Player", 1}}));

    // No step runs between the removal and the play, so the silence has to begin with remove()
    // itself.
    soldier.remove();
    gun.play();
    EXPECT_EQ(played.size(), 3u) << "a removed object is silent";
    // The world holds a bare pointer to the observer, which is destroyed before the harness.
    h.world().removeObserver(&heard);
}

}  // namespace
