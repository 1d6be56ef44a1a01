/*
 * Instantiates every member of the shared bot template for the seven kinds, so other files can
 * link to them through headers alone.
 */
#include "game/enemies/bots.h"

#include "game/enemies/bot_controller_impl.h"

namespace game {

template class BotController<BotAIController>;
template class BotController<BotAkaController>;
template class BotController<BotBombController>;
template class BotController<BotKhienController>;
template class BotController<BotRocketController>;
template class BotController<BotSungLucController>;
template class BotController<BotSungMayController>;

}  // namespace game
