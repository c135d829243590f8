#pragma once

#include <QFont>
#include <QString>
#include <string_view>

namespace novel::gui {

// Font names the windows ask for, as GBK.
inline constexpr std::string_view kFontYaHei = "\xCE\xA2\xC8\xED\xD1\xC5\xBA\xDA";    // 微软雅黑
inline constexpr std::string_view kFontSimSun = "\xCB\xCE\xCC\xE5";                   // 宋体
inline constexpr std::string_view kFontNSimSun = "\xD0\xC2\xCB\xCE\xCC\xE5";          // 新宋体
inline constexpr std::string_view kFontXingKai = "\xBB\xAA\xCE\xC4\xD0\xD0\xBF\xAC";  // 华文行楷

// What a control's font looks like: a system font name (GBK), its height in
// pixels, and the italic member.
struct FontSpec {
    std::string_view name;
    int pixelSize = 12;
    bool italic = false;
};

// The installed family that stands in for a system font name: the first
// installed family of the name's fallback chain, ending at whatever family
// the system offers for Chinese text. Never empty.
QString ResolveFontFamily(std::string_view gbkName);

QFont MakeFont(const FontSpec& spec);

}  // namespace novel::gui
