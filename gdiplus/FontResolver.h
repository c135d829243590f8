#pragma once

#include <QString>

namespace novel::gdiplus {

// The installed family a font name stands for: an installed family by its own
// name (any letter case), or for one of the well-known system names (微软雅黑,
// 宋体, 新宋体, 华文行楷, ...) the closest installed CJK family. A well-known
// name always resolves: its list of stand-ins ends at the default family,
// which exists. Any other unknown name gives the empty text, so callers can
// run their own fallbacks. Needs a QGuiApplication.
QString ResolveFontFamily(const QString& name);

}  // namespace novel::gdiplus
