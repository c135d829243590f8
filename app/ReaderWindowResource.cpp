#include "app/ReaderWindowResource.h"

// The tables name only the members a control sets; the rest keep their
// defaults, which is what designated initializers are for.
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

namespace novel::app {
namespace {

using gui::BrowserOptions;
using gui::ControlKind;
using gui::ControlResource;
using gui::WindowResource;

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

const gui::WindowResource& ReaderWindowResource() { return kReaderWindow; }

ReaderWindowControls CreateReaderWindowControls(QWidget& window) {
    const gui::WindowControls made(ReaderWindowResource(), window);
    return {made.Get<gui::BrowserPane>(reader_window::kPane)};
}

}  // namespace novel::app
