#include "runtime/gui/ReaderWindowResource.h"

// The tables name only the members a control sets; the rest keep their
// defaults, which is what designated initializers are for.
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

namespace novel::gui {
namespace {

constexpr ControlResource kControls[] = {
    {.kind = ControlKind::BrowserPane,
     .name = reader_window::kPane,
     .left = 0,
     .top = 0,
     .width = 852,
     .height = 623,
     .browser = BrowserOptions{.javaScript = false, .contextMenu = false, .webAddressesOnly = false}},
};

constexpr WindowResource kReaderWindow{
    .left = 50, .top = 50, .width = 852, .height = 623, .caption = {}, .controls = kControls};

}  // namespace

const WindowResource& ReaderWindowResource() { return kReaderWindow; }

ReaderWindowControls CreateReaderWindowControls(QWidget& window) {
    const WindowControls made(ReaderWindowResource(), window);
    return {made.Get<BrowserPane>(reader_window::kPane)};
}

}  // namespace novel::gui
