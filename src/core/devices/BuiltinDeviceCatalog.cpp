/*
 * Builds the device catalogue shipped with the application and the quick-start manual for each of
 * its models. builtinDeviceCatalog assembles two device models and four games afresh on every
 * call. builtinDeviceManual rebuilds that catalogue to find the model's description, then pairs it
 * with the model's three fixed steps and a shared pairing step. For an id that names no built-in
 * model it returns a general manual instead.
 */
#include "devices/BuiltinDeviceCatalog.h"

#include "devices/CapabilityTags.h"
#include "devices/DeviceCatalog.h"

#include <array>

namespace corvanta {

namespace {

// The final step of every manual, built-in or general, sending the user to the device home page to
// pair.
constexpr const char* kPairingStep = "在「设备首页」点击“连接新设备”完成配对后即可开始训练。";

// Copies the tag views into owned strings.
std::vector<std::string> tags(std::initializer_list<std::string_view> list)
{
    return {list.begin(), list.end()};
}

// Every built-in game requires only the posture sensor, with resource version "1.0.0", an empty
// resource URL, status "on" and play mode "active-force"; only the id, texts, duration presets and
// category differ.
GameEntry game(const char* id, const char* name, const char* summary, std::vector<double> presets,
    const char* categoryLabel)
{
    GameEntry entry;
    entry.gameId = id;
    entry.name = name;
    entry.summary = summary;
    entry.requiredTags = tags({capability_tag::kPostureSensor});
    entry.durationPresetsMin = std::move(presets);
    entry.resourceVersion = "1.0.0";
    entry.resourceUrl = "";
    entry.status = "on";
    entry.categoryLabel = categoryLabel;
    entry.playMode = "active-force";
    return entry;
}

} // namespace

DeviceCatalogSnapshot builtinDeviceCatalog()
{
    DeviceModel wrist;
    wrist.modelId = device_model_id::kWristSensorBand;
    wrist.name = "灵腕训练手环";
    wrist.manufacturer = "科梵达";
    wrist.category = "wrist";
    wrist.description = "戴在手腕或握在掌心的姿态传感手环，实时感知手腕前后、左右的倾斜，"
                        "把主动挥腕变成游戏中的方向控制。";
    wrist.capabilityTags = tags({capability_tag::kPostureSensor});
    wrist.namePatterns = {"rt57", "wristband", "kfd-wrist", "灵腕"};
    wrist.protocol = "qm-rt57";
    wrist.minAppVersion = "0.1.0";
    wrist.firmwareUpdatable = true;
    wrist.consumerOnly = true;
    wrist.icon = "⌚";

    DeviceModel desk;
    desk.modelId = device_model_id::kDeskForceDock;
    desk.name = "桌面阻力训练座";
    desk.manufacturer = "科梵达";
    desk.category = "desk-torque";
    desk.description = "放在桌面使用的阻力训练座，配合可更换的手柄，由你主动对抗阻力完成推、拉、转等动作。";
    desk.capabilityTags = tags({capability_tag::kTorqueSensor});
    desk.supportedHandleTags = tags({capability_tag::kHandleSteeringWheel, capability_tag::kHandleSphere,
        capability_tag::kHandleT, capability_tag::kHandleKey});
    desk.namePatterns = {"kfd-desk", "force-dock", "阻力训练座"};
    desk.protocol = "generic-ble";
    desk.minAppVersion = "0.1.0";
    desk.firmwareUpdatable = false;
    desk.consumerOnly = true;
    desk.icon = "🕹️";

    DeviceCatalogSnapshot snapshot;
    snapshot.schemaVersion = 1;
    snapshot.deviceModels = {std::move(wrist), std::move(desk)};
    // The drift game gets a single 1.5-minute preset and the kart game an empty preset list.
    snapshot.games = {
        game("target-reach", "四方挥腕挑战",
            "按提示方向主动挥腕，把运动圆点送入目标框；训练腕部方向控制与反应协调。", {1, 3, 5}, "腕部协调"),
        game("trajectory-follow", "8字轨迹跟随",
            "沿 8 字引导轨迹主动匀速挥腕移动，训练手腕空间轨迹控制与稳定性。", {1, 3, 5}, "腕部控制"),
        game("river-drift", "森林溪谷漂流",
            "控制康复小船沿溪流前进，收集金币并避开障碍，训练腕部连续方向控制与协调能力。", {1.5},
            "腕部协调"),
        game("kart-racing", "欢乐卡丁车",
            "控制卡丁车完成固定赛道，左右转向、前向加速、后向减速，途中收集金币并避开障碍。", {}, "腕部协调"),
    };
    return snapshot;
}

DeviceManual builtinDeviceManual(std::string_view modelId)
{
    // The first three steps of each model; the last one, the same for all, points to the device page.
    struct ModelSteps {
        std::string_view modelId;
        std::array<const char*, 3> steps;
    };
    // Keyed by model id; an id listed here still gets the general manual unless the catalogue also
    // has that model, because of the nullptr check below.
    static constexpr std::array<ModelSteps, 2> kSteps {{
        {device_model_id::kWristSensorBand,
            {"长按手环侧面的电源键约 2 秒开机，指示灯亮起。",
                "将手环戴在前臂靠近手腕处，或平握在掌心，表面朝上。",
                "训练前手腕放松、保持中立姿势，等待应用完成零位校准。"}},
        {device_model_id::kDeskForceDock,
            {"将训练座平放在稳固的桌面上，接通电源。", "按训练内容装上对应的手柄，听到“咔嗒”声即已锁紧。",
                "坐正，前臂自然放在桌面，手握手柄，保持手腕放松。"}},
    }};
    // Each call builds a whole catalogue copy just to read one model's description.
    const auto catalog = builtinDeviceCatalog();
    const DeviceModel* model = findDeviceModel(catalog.deviceModels, modelId);
    for (const auto& entry : kSteps) {
        // Both the catalogue lookup and a step entry must match; e.g. "desk-force-dock" yields the
        // desk's description and four steps, while an unknown id falls through to three general
        // steps.
        if (model != nullptr && entry.modelId == modelId)
            return {model->description, {entry.steps[0], entry.steps[1], entry.steps[2], kPairingStep}};
    }
    return {"该设备为科梵达消费级智能训练设备，仅用于日常健身锻炼。具体型号资料请以随附说明书为准。",
        {"确认设备已充电并开机。", "让设备靠近本机（1 米以内），并开启蓝牙。", kPairingStep}};
}

} // namespace corvanta
