/*
 * Registers kart racing with the training framework: the constructor builds the metadata once, and
 * each factory call returns a new session, replay player, default config snapshot or result
 * presentation. Sessions and snapshots both use a default-constructed KartConfig, and result
 * presentation is passed to the kart presenter.
 */
#include "games/kart_racing/KartRacingDefinition.h"

#include "games/kart_racing/KartPresenter.h"
#include "games/kart_racing/KartRacingGame.h"
#include "games/kart_racing/KartReplayPlayer.h"

#include <utility>

namespace corvanta {

namespace {

constexpr const char* kName = "欢乐卡丁车";
constexpr const char* kDescription
    = "控制卡丁车完成固定赛道，通过左右转向、前向加速和后向减速进行四方向协调训练。";

} // namespace

KartRacingDefinition::KartRacingDefinition()
    : m_metadata {kId, kName, kDescription, kSceneRendererTag, true}
{
}

std::unique_ptr<GameSession> KartRacingDefinition::createGame(GameHooks hooks) const
{
    // Every new session starts from the default KartConfig, the same one whose JSON the config
    // snapshot reports.
    return std::make_unique<KartRacingGame>(KartConfig {}, std::move(hooks));
}

nlohmann::ordered_json KartRacingDefinition::getConfigSnapshot() const
{
    return KartConfig {}.toJson();
}

ResultPresentation KartRacingDefinition::presentResult(
    const GameResult& result, const nlohmann::ordered_json& gameConfig) const
{
    return presentKartResult(result, gameConfig);
}

std::unique_ptr<ReplayPlayer> KartRacingDefinition::createReplayPlayer() const
{
    return std::make_unique<KartReplayPlayer>();
}

} // namespace corvanta
