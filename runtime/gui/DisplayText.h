#pragma once

#include <QString>
#include <string_view>

#include "runtime/core/Text.h"

namespace novel::gui {

// The display edge: the program's GBK texts become Qt strings here and come
// back as GBK. Nothing else in the run time converts.
QString ToDisplay(std::string_view gbk);
Text FromDisplay(const QString& text);

}  // namespace novel::gui
