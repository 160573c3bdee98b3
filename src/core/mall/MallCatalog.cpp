/*
 * Holds the mall's fixed product list, built once on first use and never changed afterwards.
 * `accessory` and `service` fill in the fields their kind shares: category, kind, a cover image
 * named after the id, the "contain" fit, and fixed detail and disclaimer lines. The four
 * hand-written hardware entries spell every field out. Every entry is a positional aggregate
 * initialiser, so its values must follow the declaration order of `Product`'s fields exactly.
 * `builtinProducts` hands out the single static list, and `findProduct` returns pointers into it,
 * which stay valid for the rest of the program.
 */
#include "mall/MallCatalog.h"

namespace corvanta {

namespace {

// Category texts for the two product kinds; the hand-written entries and the two helpers all use
// them.
constexpr auto kHardware = "硬件器材";
constexpr auto kServices = "训练服务";

// Builds a hardware accessory for the desk training base. `hardwareType` and `subtitle` are empty
// and the unit is fixed. A single fixed badge is set, and a fixed sale notice is appended after
// the caller's detail. `relatedHardware` is true, the only place that sets it.
Product accessory(std::string id, std::string name, std::string summary, std::int64_t priceFen,
    std::string cover, std::vector<std::string> spec, std::string detail)
{
    // The image name is derived before `id` is moved into the result; done afterwards, it would
    // read a moved-from string.
    std::string image = id + ".svg";
    return {std::move(id), "hardware", "", kHardware, std::move(name), "", std::move(summary), priceFen, "个",
        std::move(cover), std::move(image), "contain", std::move(spec), {"训练底座配件"},
        {std::move(detail), "配件随训练底座一同开售；当前为演示展示，价格为演示价。"},
        "本配件须安装在桌面阻力训练座上使用，安装到位后再开始练习；请勿单独作为器械使用。", true};
}

// Builds a home-guidance service: kind "service", so `isService()` is true. The unit and badges
// come from the caller. A fixed non-medical note follows the detail. The last field is left out,
// so `relatedHardware` keeps its default false.
Product service(std::string id, std::string name, std::string summary, std::int64_t priceFen,
    std::string unit, std::string cover, std::vector<std::string> spec, std::vector<std::string> badges,
    std::string detail)
{
    // Taken before the move of `id`, for the same reason as in `accessory`.
    std::string image = id + ".svg";
    return {std::move(id), "service", "", kServices, std::move(name), "", std::move(summary), priceFen,
        std::move(unit), std::move(cover), std::move(image), "contain", std::move(spec), std::move(badges),
        {std::move(detail),
            "指导内容为居家健身动作演示、跟练陪伴与器材使用说明，不包含任何评估、诊断或专业健康服务。"},
        "服务人员仅提供居家健身动作演示与跟练支持；如练习中感到不适，请立即停止并寻求线下专业帮助。"};
}

// Ten products in all: four hand-written hardware entries, three accessories and three services.
// Prices are fen, so 39900 is shown as 399 yuan. Ids must stay unique, because `findProduct`
// returns the first match.
std::vector<Product> makeProducts()
{
    return {
        // Named as the device page names the model; the sensor's own designation is its subtitle.
        {"qm-rt57-wrist-trainer", "hardware", "", kHardware, "灵腕训练手环", "QM-RT57 腕部主动训练传感器",
            "佩戴或握持即可把手腕动作变成游戏操作，配合科梵达的四款训练游戏使用。", 39900, "台", "⌚",
            "wrist-trainer.svg", "contain",
            {"蓝牙低功耗连接，即开即连", "六轴姿态数据，50 Hz 实时回传", "可充电电池，约 8 小时连续使用",
                "附腕带与握持套"},
            {"官方适配", "支持四款游戏"},
            {"QM-RT57 是科梵达适配的体感传感器：手腕前后、左右倾斜即可控制游戏中的赛车、小船与光点。",
                "首次使用时在「设备」页绑定，并按提示完成个人活动范围测量，游戏难度会随之调整。"},
            "请在佩戴舒适的松紧度下使用；训练动作由使用者主动完成，量力而行。"},
        {"hand-support-board", "hardware", "hand-support", kHardware, "手部分指承托板", "",
            "分指设计的轻质承托板，帮助手掌平放、手指自然分开，练习时更好放置。", 12900, "块", "🖐️",
            "hand-support-board.svg", "contain",
            {"轻质材料，可擦洗", "分指槽 × 5", "魔术贴绑带，松紧可调", "左右手通用"}, {"辅具", "可调绑带"},
            {"承托板让手掌有一个平稳的放置面，手指顺着分指槽自然展开。",
                "绑带只需轻贴固定，不宜勒紧；每次佩戴时间以舒适为准。"},
            "首次使用请确认手型与承托板尺寸相符；皮肤出现压痕或不适时请松开绑带并停止使用。"},
        {"head-massager", "hardware", "massager", kHardware, "头部按摩放松器", "",
            "多爪柔性按摩头，轻轻滑过头皮带来放松感，适合练习后或睡前使用。", 8990, "个", "💆",
            "head-massager.svg", "contain", {"柔性按摩爪 × 12", "两档振动", "USB 充电", "可水洗按摩头"},
            {"居家放松"},
            {"按摩爪由柔性材料制成，沿头皮缓慢移动即可，无须用力按压。", "每次使用 5 至 10 分钟为宜。"},
            "请勿用于头皮破损处；使用时避开眼部和耳部，儿童须在成人看护下使用。"},
        {"desk-training-base", "hardware", "", kHardware, "桌面阻力训练座", "",
            "放在桌面的阻力训练底座，搭配不同握把完成手腕与前臂的主动阻力练习。", 69900, "台", "🛠️",
            "desk-training-base.svg", "contain",
            {"桌面吸附底座，防滑稳固", "阻力五档手动调节", "三款握把快速更换", "可选配 QM-RT57 记录动作"},
            {std::string(kPreSaleBadge), "主动阻力"},
            {"训练座提供可调的阻力，所有动作由使用者主动发力完成，没有电机驱动。",
                "正式版开售后可与握把配件一同购买；当前页面仅作演示。"},
            "请将底座安放在稳固的桌面上，阻力从最低档开始，逐步调整到能轻松完成动作的档位。"},
        accessory("base-handle-cylinder", "圆柱握把", "全掌握持的圆柱握把，适合腕部屈伸与旋转练习。", 5900,
            "🥢", {"直径 35 毫米", "防滑纹理", "快拆卡口"},
            "圆柱握把适合全掌握持，做腕部前后屈伸与左右旋转。"),
        accessory("base-handle-knob", "旋钮握把", "指尖捏握的旋钮握把，练习手指与腕部的精细转动。", 4900, "🔘",
            {"直径 50 毫米", "指尖防滑圈", "快拆卡口"}, "旋钮握把用指尖捏住转动，练习细致、平稳的小幅动作。"),
        accessory("base-handle-ring", "指环握把", "穿指式环形握把，手指放松也能带动底座完成练习。", 5900, "💍",
            {"可调指环 × 4", "软质内衬", "快拆卡口"},
            "指环握把让手指套入环中，手掌不必用力握紧也能完成动作。"),
        service("home-guidance-single", "上门居家健身指导 · 单次",
            "合作服务商的健身指导员上门，一对一演示居家上肢健身动作并陪同跟练。", 19900, "次", "🏠",
            {"上门 1 次，约 60 分钟", "居家动作演示与跟练", "器材使用说明"}, {"上门服务", "单次体验"},
            "指导员按约定时间上门，结合家中空间演示动作，并陪同完成一次完整跟练。"),
        service("home-guidance-pack10", "上门居家健身指导 · 十次套餐",
            "十次上门跟练指导，按自己的节奏逐步熟悉整套居家健身动作。", 179000, "套", "📦",
            {"上门 10 次，每次约 60 分钟", "每次跟练内容循序渐进", "有效期 6 个月"}, {"上门服务", "套餐"},
            "套餐内的十次上门可分次预约，每次在上次练习的基础上增加新的动作。"),
        service("home-guidance-monthly", "居家健身陪练 · 月度计划",
            "一个月内每周一次上门跟练，搭配每日图文课程，养成规律的居家练习习惯。", 69900, "月", "🗓️",
            {"每周上门 1 次，共 4 次", "每日图文课程推荐", "练习节奏建议"}, {"上门服务", "月度计划"},
            "月度计划把上门跟练与应用内的图文课程结合，帮助保持每周的练习节奏。"),
    };
}

} // namespace

// A function-local static is built on the first call, and C++ guarantees that happens only once
// even with concurrent callers. The returned reference stays valid until the program ends.
const std::vector<Product>& builtinProducts()
{
    static const std::vector<Product> kProducts = makeProducts();
    return kProducts;
}

// A linear scan over the ten products. The returned pointer aims into the static list, so it never
// dangles.
const Product* findProduct(std::string_view id)
{
    for (const auto& product : builtinProducts()) {
        if (product.id == id)
            return &product;
    }
    return nullptr;
}

} // namespace corvanta
