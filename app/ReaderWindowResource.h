#pragma once

#include <string_view>

#include "runtime/gui/WindowResource.h"

namespace novel::app {

namespace reader_window {
inline constexpr std::string_view kPane = "readerPane";
}

// The reader window: 852 x 623 at 50, 50, an empty caption, and one browser
// pane that fills the client area. The pane runs no scripts and shows no
// context menu: it shows only the program's own pages.
const gui::WindowResource& ReaderWindowResource();

struct ReaderWindowControls {
    gui::BrowserPane* pane = nullptr;
};

ReaderWindowControls CreateReaderWindowControls(QWidget& window);

}  // namespace novel::app
