/*
 * Fills the menu from the stored profile and writes the player's choices back to it. At scene
 * start the menu start is counted, then either the stored player is shown or the name panel opens,
 * and EnterName later creates the profile and fills its labels. Shared panels are reached through
 * SameUIProcessController::instance, claimed in awake, and each use copes with its absence. The
 * rating and play-again buttons switch those panels and change the store.
 */
#include "game/menu/menu_controllers.h"

#include <charconv>

#include "engine/core/saturate.h"
#include "engine/core/text.h"
#include "engine/platform/platform.h"
#include "engine/store/profile_store.h"
#include "game/core/keys.h"
#include "game/core/profile.h"
#include "game/core/settings.h"

namespace game {

void setLabel(engine::ui::Label* label, std::string text) {
    if (label) label->setText(std::move(text));
}

// The whole text must parse: "12" gives 12, while "12 +", an empty text and the out-of-range
// "3000000000" all give 0.
std::int32_t shownNumber(const engine::ui::Label* label) {
    if (!label) return 0;
    const std::string& t = label->text;
    std::int32_t value = 0;
    auto [end, error] = std::from_chars(t.data(), t.data() + t.size(), value);
    if (error != std::errc{} || end != t.data() + t.size()) return 0;
    return value;
}

// ---- SameUIProcessController -------------------------------------------------------------------

void SameUIProcessController::start() {
    engine::ProfileStore& store = world().store();
    // The reset comes before the reads below, so the labels take the counts as it leaves them.
    dailyReset(store, today(world()));
    // From here on these labels are the day's working copy; the shop and the rewards go by them.
    setLabel(RemainNumberTextGetHealth, engine::toText(store.readInt(keys::RemainBuyHealth)));
    setLabel(RemainNumberTextGetGem, engine::toText(store.readInt(keys::RemainBuyGem)));
}

// Copied every frame, so code that changes the menu's labels need not know that the popup repeats
// them.
void SameUIProcessController::tick() {
    if (numberMangUI && numberMangPopup) numberMangPopup->setText(numberMangUI->text);
    if (statusMangUI && statusMangPopup) statusMangPopup->setText(statusMangUI->text);
}

// ---- ProcessController -------------------------------------------------------------------------

void ProcessController::start() {
    flagControl = false;
    engine::ProfileStore& store = world().store();
    if (store.hasKey(keys::numPlay)) {
        // Saturating: a count at the top of the range stays there instead of wrapping to a
        // negative one.
        const std::int32_t n = engine::sat::add(store.readInt(keys::numPlay), 1);
        // Prompts at starts 7, 14, 21 and so on. Zero is excluded because 0 % 7 is also 0, which a
        // stored -1 would reach. The mere presence of the Rate key ends the prompts, whatever its
        // value.
        if (n != 0 && n % kRatePromptEvery == 0 && !store.hasKey(keys::Rate))
            if (auto* same = SameUIProcessController::instance.get(); same && same->PanelRatting)
                same->PanelRatting->show();
        store.writeInt(keys::numPlay, n);
    } else {
        store.writeInt(keys::numPlay, 1);
    }

    // The name key marks a created profile. Completion must come before the reads below, or the
    // labels would miss the values it fills in.
    if (store.hasKey(keys::UserName)) {
        // A profile cut short while it was being created gets the rest, not 0 lives or damage.
        if (completeProfile(store, today(world())))
            world().log("profile: filled in the first-run values it was missing");
        const std::int32_t lives = store.readInt(keys::Mang);
        setLabel(UserName, store.readString(keys::UserName));
        setLabel(Mang, engine::toText(lives));
        // Exactly 5 here, unlike after a purchase: a stock above the daily five is not "full".
        setLabel(statusHealth, lives == kStartLives ? kLivesFull : "");
        setLabel(Gem, engine::toText(store.readInt(keys::Gem)));
    } else if (PannelInputName && !store.unreadable()) {
        // With an unreadable store a missing name does not prove a new player, so the panel stays
        // closed.
        PannelInputName->show();
    }
}

void ProcessController::tick() {
    // Runs once, on the first tick. The flag is set before the work, so a missing canvas or holder
    // is not tried again later.
    if (flagControl) return;
    flagControl = true;
    // The canvas is laid out for the real screen by now, which it was not while the scene was
    // being built.
    auto* canvas = Canvas ? Canvas->get<engine::ui::Canvas>() : nullptr;
    auto* title = PanelTitle ? PanelTitle->get<engine::ui::UiRect>() : nullptr;
    if (canvas && title) {
        const engine::ui::Rect full = canvas->fullRect();
        title->setSize(full.w, full.h);
    }
    auto* same = SameUIProcessController::instance.get();
    if (!same) return;
    // The two buttons are opposites: the last level of chapter 1 still shows the unlock button,
    // the next level shows the other.
    const bool secondChapter = reachedLevel(world().store()) > kLastLevelOfChapter1;
    if (same->ButtonAka2) same->ButtonAka2->setActive(secondChapter);
    if (same->ButtonAka2Unlock) same->ButtonAka2Unlock->setActive(!secondChapter);
}

// ---- EnterNameController -----------------------------------------------------------------------

void EnterNameController::start() {
    if (auto* same = SameUIProcessController::instance.get(); same && same->ads)
        same->ads->initialiseNetworkB();
}

void EnterNameController::EnterName() {
    if (!txtName) return;
    engine::ProfileStore& store = world().store();
    // Only the empty name is refused: spaces are a name the player chose.
    if (!firstRun(store, txtName->text, today(world()))) return;
    if (PannelInputName) PannelInputName->hide();
    setLabel(UserName, store.readString(keys::UserName));
    setLabel(Gem, engine::toText(store.readInt(keys::Gem)));
    setLabel(Mang, engine::toText(store.readInt(keys::Mang)));
}

// ---- PanelRattingController --------------------------------------------------------------------

void PanelRattingController::btRatting() {
    const Settings* settings = world().service<Settings>();
    // Without a settings service the address comes from a default-constructed Settings.
    const std::string url = settings ? settings->storePageUrl : Settings{}.storePageUrl;
    if (acceptableStoreUrl(url)) world().platform().openUrl(url);
    // Written even when no page was opened, which ends the prompt for this profile. btCancel
    // writes nothing, so the prompt returns at the next multiple of seven.
    world().store().writeInt(keys::Rate, 1);
    if (auto* same = SameUIProcessController::instance.get(); same && same->PanelRatting)
        same->PanelRatting->hide();
}

void PanelRattingController::btCancel() {
    if (auto* same = SameUIProcessController::instance.get(); same && same->PanelRatting)
        same->PanelRatting->hide();
}

// ---- PanelPlayAgainController ------------------------------------------------------------------

void PanelPlayAgainController::BtPlayAgain() {
    if (auto* same = SameUIProcessController::instance.get(); same && same->PanelPlayAgain)
        same->PanelPlayAgain->show();
}

void PanelPlayAgainController::BtCancelPlayAgain() {
    if (auto* same = SameUIProcessController::instance.get(); same && same->PanelPlayAgain)
        same->PanelPlayAgain->hide();
}

// Erases before looking for the holder, so the profile goes even if no panel can be shown. With
// the name and start count gone, the next menu start takes the new-player path.
void PanelPlayAgainController::BtOkPlayAgain() {
    // The labels keep the old profile on screen; the quit panel is the only way on.
    world().store().eraseAll();
    auto* same = SameUIProcessController::instance.get();
    if (!same) return;
    if (same->PanelPlayAgain) same->PanelPlayAgain->hide();
    if (same->PanelQuit) same->PanelQuit->show();
}

void PanelPlayAgainController::btQuit() {
    world().platform().quit();
}

}  // namespace game
