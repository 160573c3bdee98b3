/*
 * Derives a product's display texts from its `kind` and `hardwareType`, and formats fen amounts as
 * yuan. The three text functions test `isService()` first, so a service's `hardwareType` never
 * matters. Hardware with any `hardwareType` other than the known ones gets the generic
 * training-hardware texts.
 */
#include "mall/ProductText.h"

namespace corvanta {

std::string productKindChip(const Product& product)
{
    if (product.isService())
        return "服务";
    // Only "hand-support" gets its own chip; a massager shows the general hardware chip.
    return product.hardwareType == "hand-support" ? "辅具" : "硬件";
}

std::string productCategoryLine(const Product& product)
{
    if (product.isService())
        return "上门居家健身指导（非医疗服务）";
    if (product.hardwareType == "hand-support")
        return "成人手部辅助用品";
    if (product.hardwareType == "massager")
        return "居家按摩放松用品";
    return "消费级主动训练硬件";
}

std::string productGeneralNotice(const Product& product)
{
    if (product.isService())
        return "本服务为上门居家健身指导（非医疗服务），由合作服务商承接，仅提供居家健身动作演示与跟练支持；"
               "请量力而行，"
               "感到不适时立即停止，必要时寻求线下专业帮助。";
    if (product.hardwareType == "massager")
        return "本商品用于日常头部按摩与舒适放松；请按产品说明操作，控制接触力度，避免拉扯头发，感到不适时立"
               "即停止使用。";
    if (product.hardwareType == "hand-support")
        return "本商品用于成人手部分指与承托，绑带应保持舒适；请按说明使用并确认手型适配，感到不适时立即停止"
               "使用。";
    return "本商品为消费级主动训练设备（消费品），无医疗器械功能、无被动电机驱动，训练动作完全由使用者主动发"
           "力完成；"
           "请按说明使用并量力而行，感到不适时立即停止。";
}

std::string formatYuan(std::int64_t fen)
{
    const bool negative = fen < 0;
    // Negating in unsigned arithmetic works even for the most negative int64, whose magnitude does
    // not fit in a signed value.
    const std::uint64_t magnitude
        = negative ? 0 - static_cast<std::uint64_t>(fen) : static_cast<std::uint64_t>(fen);
    std::string text = std::to_string(magnitude / 100);
    const auto cents = magnitude % 100;
    // Trailing zeros are dropped. 8990 gives "89" plus cents 90, written as ".9". 5 gives "0" plus
    // cents 5, written as ".0" then "5", making "0.05". -5 becomes "-0.05".
    if (cents != 0) {
        text += '.';
        text += static_cast<char>('0' + cents / 10);
        if (cents % 10 != 0)
            text += static_cast<char>('0' + cents % 10);
    }
    return negative ? "-" + text : text;
}

} // namespace corvanta
