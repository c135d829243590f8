#pragma once

#include <QIcon>

namespace novel::assets {

// The program's icon with its 16, 32, 48 and 128 pixel images.
QIcon WindowIcon();

}  // namespace novel::assets
