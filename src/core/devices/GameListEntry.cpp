/*
 * Builds the game-list cards from the offered games with their compatible models and a context
 * describing the bound device. Each card's state is worked out first. The hint, button, driver
 * line, tag marks and other texts all read that state and the missing tags, so they must be set
 * after it. gameStartTarget turns a chosen card into a route, percentEncode escaping the training
 * route carried in the calibration query. The banner functions depend on the context alone.
 */
#include "devices/GameListEntry.h"

#include "devices/CapabilityTags.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace corvanta {
namespace {

bool contains(const std::vector<std::string>& list, const std::string& value)
{
    return std::find(list.begin(), list.end(), value) != list.end();
}

// The profile's games list holds only offered games whose required tags the model has.
bool profileLists(const DeviceGameProfile& profile, const std::string& gameId)
{
    return std::any_of(profile.games.begin(), profile.games.end(),
        [&gameId](const GameEntry& game) { return game.gameId == gameId; });
}

// Empty when there is no profile or the game is not among the unavailable ones, so ready games and
// contexts without a profile both yield nothing.
std::vector<std::string> missingTagsOf(const GameListContext& context, const std::string& gameId)
{
    if (!context.profile)
        return {};
    for (const UnavailableGame& unavailable : context.profile->unavailableGames) {
        if (unavailable.game.gameId == gameId)
            return unavailable.missingTags;
    }
    return {};
}

// The first two characters of the name, counted in UTF-8 code points so that a Chinese name is not cut
// inside a character.
std::string coverOf(const std::string& name)
{
    // Each round steps over one lead byte and its continuation bytes. A two-CJK-character name of
    // 6 bytes ends at 3, then 6. A name of one character or none is returned whole.
    std::size_t end = 0;
    for (int characters = 0; characters < 2 && end < name.size(); ++characters) {
        ++end;
        while (end < name.size() && (static_cast<unsigned char>(name[end]) & 0xC0U) == 0x80U)
            ++end;
    }
    return name.substr(0, end);
}

std::string formatMinutes(double minutes)
{
    char buffer[32];
    // Whole values print without decimals (5.0 gives "5"); others use %g, so 7.5 gives "7.5", at
    // up to six significant digits.
    if (std::floor(minutes) == minutes)
        std::snprintf(buffer, sizeof buffer, "%.0f", minutes);
    else
        std::snprintf(buffer, sizeof buffer, "%g", minutes);
    return buffer;
}

std::string durationTextOf(const std::vector<double>& presets)
{
    if (presets.empty())
        return "固定赛道";
    std::string text;
    for (double preset : presets) {
        if (!text.empty())
            text += " / ";
        text += formatMinutes(preset);
    }
    // {5, 7.5, 10} gives "5 / 7.5 / 10 分钟".
    return text + " 分钟";
}

std::string stateOf(const GameListContext& context, const std::string& gameId)
{
    // A connected device without a model is also "no-device", whatever the profile holds.
    if (!context.model || !context.connected)
        return "no-device";
    if (context.profile && profileLists(*context.profile, gameId))
        return "ready";
    // Also the result when a model is connected but no profile is given.
    return "tag-missing";
}

std::string hintOf(const GameListEntry& entry, const GameListContext& context)
{
    if (entry.state == "ready")
        return {};
    if (entry.state == "tag-missing") {
        // missing is empty when there is no profile or the game is not among its unavailable
        // games, which gives the generic message.
        if (!entry.missing.empty())
            return "需连接具备：" + formatCapabilityTags(entry.missing) + " 能力的设备";
        return "当前设备不支持该游戏，请前往设备页更换设备";
    }
    // Reached only for "no-device": a binding with a known model means that device is
    // disconnected.
    if (context.hasBinding && context.model) {
        if (!context.model->name.empty())
            return "设备未连接，由「" + context.model->name + "」驱动，恢复连接后可开始训练";
        return "设备未连接，恢复连接后可开始训练";
    }
    // A binding without a catalogue model.
    if (context.hasBinding)
        return "当前设备未收录到游戏目录，请前往设备页更换设备";
    // Without any binding, the first compatible model is suggested.
    if (!entry.recommended.empty())
        return "连接「" + entry.recommended + "」后可训练";
    return "连接目录中的适配设备后可训练";
}

std::vector<GameTagMark> tagMarksOf(const GameListEntry& entry)
{
    std::vector<GameTagMark> marks;
    for (const std::string& tag : entry.game.requiredTags) {
        std::string mark = "off";
        // A ready card highlights every tag. Otherwise only the tags in missing are warned and the
        // rest are off, so a "no-device" card shows all tags off.
        if (entry.state == "ready")
            mark = "highlight";
        else if (contains(entry.missing, tag))
            mark = "warning";
        marks.push_back({capabilityTagLabel(tag), mark});
    }
    return marks;
}

} // namespace

std::vector<GameListEntry> buildGameListEntries(
    const std::vector<GameWithModels>& games, const GameListContext& context)
{
    std::vector<GameListEntry> entries;
    entries.reserve(games.size());
    for (const GameWithModels& item : games) {
        GameListEntry entry;
        entry.game = item.game;
        // front() is the first compatible model in catalogue order, the order listGamesWithModels
        // walks the models in.
        entry.recommended = item.compatibleModels.empty() ? std::string() : item.compatibleModels.front();
        entry.state = stateOf(context, item.game.gameId);
        entry.missing = missingTagsOf(context, item.game.gameId);
        // Set on every card, but only a ready card shows it through driverLine.
        entry.driver = context.model ? context.model->name : std::string();
        const bool ready = entry.state == "ready";
        if (ready)
            entry.buttonLabel = "开始训练";
        else
            entry.buttonLabel = context.hasBinding ? "去设备页" : "去连接";
        // hintOf reads state, missing and recommended, so it must follow their assignment.
        entry.hint = hintOf(entry, context);
        if (ready) {
            entry.driverLine = "由「" + entry.driver + "」驱动";
            if (!context.measured) {
                entry.measureHint = "首次开始前需先完成个人活动范围测量";
                entry.buttonTooltip = "尚未完成个人活动范围测量，点击后将先进入测量流程";
            }
        }
        entry.cover = coverOf(item.game.name);
        entry.durationText = durationTextOf(item.game.durationPresetsMin);
        entry.recommendedText = entry.recommended.empty() ? "暂无适配设备" : entry.recommended;
        // tagMarksOf reads state and missing, set above.
        entry.tags = tagMarksOf(entry);
        entries.push_back(std::move(entry));
    }
    return entries;
}

GameStartTarget gameStartTarget(const GameListEntry& entry, const GameListContext& context)
{
    // Every card that is not ready leads to the devices page.
    if (entry.state != "ready")
        return {"/devices", {}};
    const std::string training = "/training/" + entry.game.gameId;
    // The measurement check comes before the connection check. Game "g1" leads to
    // "/calibration?return=%2Ftraining%2Fg1".
    if (!context.measured)
        return {"/calibration?return=" + percentEncode(training), {}};
    if (!context.connected)
        return {"/devices", "请先连接训练设备。"};
    return {training, {}};
}

std::string gameListBannerText(const GameListContext& context)
{
    if (!context.hasBinding)
        return "连接设备解锁适配游戏";
    // A bound device that is connected gets no banner.
    if (!context.connected)
        return "当前设备未连接，连接成功后可开始训练";
    return {};
}

std::string gameListBannerButton(const GameListContext& context)
{
    return context.hasBinding ? "去设备页" : "去连接";
}

std::string percentEncode(const std::string& text)
{
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string encoded;
    for (const char raw : text) {
        const auto byte = static_cast<unsigned char>(raw);
        // The unreserved set: letters, digits and "-_.~". Every other byte, each byte of UTF-8
        // text included, becomes %XX in upper-case hex: a space gives "%20" and "/" gives "%2F".
        const bool unreserved = (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z')
            || (byte >= '0' && byte <= '9') || byte == '-' || byte == '_' || byte == '.' || byte == '~';
        if (unreserved) {
            encoded += raw;
        } else {
            encoded += '%';
            encoded += kHex[byte >> 4U];
            encoded += kHex[byte & 0x0FU];
        }
    }
    return encoded;
}

} // namespace corvanta
