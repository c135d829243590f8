#include "skin/WindowRegistry.h"

namespace novel::skin {
namespace {
constexpr float kEpsilon = 1e-7f;
}

WindowRegistry& WindowRegistry::Instance() {
    // Lives until the process ends: callback entries and controls may still
    // look hosts up while other program-wide objects are torn down.
    static WindowRegistry* registry = new WindowRegistry();
    return *registry;
}

std::int32_t WindowRegistry::Append(platform::HWND hwnd, CodeAddress wndProc) {
    WindowEntry entry;
    entry.Hwnd = hwnd;
    entry.WndProc = wndProc;
    entry.Alive = 1;
    entries_.push_back(std::move(entry));
    return Count();
}

void WindowRegistry::Blank(std::int32_t index) {
    if (WindowEntry* entry = Entry(index)) *entry = WindowEntry{};
}

WindowEntry* WindowRegistry::Entry(std::int32_t index) {
    if (index < 1 || index > Count()) return nullptr;
    return &entries_[static_cast<std::size_t>(index - 1)];
}

ControlEntry* WindowRegistry::Control(std::int32_t hostIndex, std::int32_t controlIndex) {
    WindowEntry* host = Entry(hostIndex);
    if (host == nullptr || controlIndex < 1 ||
        controlIndex > static_cast<std::int32_t>(host->Controls.size()))
        return nullptr;
    return &host->Controls[static_cast<std::size_t>(controlIndex - 1)];
}

void WindowRegistry::Clear() { entries_.clear(); }

bool PointInRect(const Rect& r, std::int32_t x, std::int32_t y) {
    return r.x < x && x < r.x + r.width && r.y < y && y < r.y + r.height;
}

bool PointInRectF(const RectF& r, float x, float y) {
    return x - r.x > kEpsilon && x - (r.x + r.width) < -kEpsilon && y - r.y > kEpsilon &&
           y - (r.y + r.height) < -kEpsilon;
}

bool IntersectRectF(const RectF& a, const RectF& b, RectF& out) {
    out.x = a.x > b.x ? a.x : b.x;
    out.y = a.y > b.y ? a.y : b.y;
    const float ra = a.x + a.width, rb = b.x + b.width;
    const float ba = a.y + a.height, bb = b.y + b.height;
    out.width = (ra - rb >= -kEpsilon ? rb : ra) - out.x;
    out.height = (ba - bb >= -kEpsilon ? bb : ba) - out.y;
    return out.width > kEpsilon && out.height > kEpsilon;
}

RectF RectToRectF(const Rect& r) {
    return RectF{static_cast<float>(r.x), static_cast<float>(r.y), static_cast<float>(r.width),
                 static_cast<float>(r.height)};
}

std::intptr_t SendControlEvent(std::int32_t hostIndex, std::int32_t controlIndex, std::int32_t event,
                               std::int32_t x, std::int32_t y) {
    ControlEntry* entry = WindowRegistry::Instance().Control(hostIndex, controlIndex);
    if (entry == nullptr || entry->MouseCallback == 0) return 0;
    // The callback may append controls and so move the list: copy the address first.
    const CodeAddress callback = entry->MouseCallback;
    return platform::CallEntry(callback, event, x, y);
}

}  // namespace novel::skin
