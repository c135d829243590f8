/*
 * Runs one routing script, chosen by a parameter name, against two kinds of host: a SkinWindow
 * attached to a real window, and a SkinPanel standing on a RecordingHost. Probe controls are
 * appended straight into the host's registry record, and each logs the events its MouseCallback
 * receives, with control-relative coordinates, into a shared list. After every step the test
 * compares that list and both entries' MouseState. A last test checks the table from mouse
 * messages to events.
 */
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "RecordingHost.h"
#include "platform/BindMethod.h"
#include "platform/Messages.h"
#include "platform/PlatformWindow.h"
#include "platform/Window.h"
#include "skin/SkinWindow.h"
#include "skin/WindowRegistry.h"
#include "skin/controls/SkinPanel.h"

// The pointer rule both hosts share, run through each the way the pointer
// reaches it: a skin window by mouse messages to its procedure, a panel by
// events to its MouseCallback from the host it stands on.
namespace novel::skin {
namespace {

using namespace platform;

// One logged call: the probe's id, the event number, and the point relative to the control.
struct Seen {
    int control, event, x, y;
    friend bool operator==(const Seen&, const Seen&) = default;
};

// A control as its host sees it: an entry whose mouse routine logs events.
class Probe {
public:
    // Slot 1 is the only entry in Methods().
    enum Slot : int { kHandleEvent = 1 };

    Probe(int id, std::vector<Seen>& log) : id_(id), log_(&log) {}
    std::int32_t HandleEvent(ControlEvent event, std::int32_t x, std::int32_t y) {
        log_->push_back({id_, event, x, y});
        // Answers 0 to every event.
        return 0;
    }
    // Bound with 3 for HandleEvent's three arguments.
    CodeAddress Entry() { return BindMethod(this, kHandleEvent, 3); }
    static std::span<const MethodSlot> Methods() {
        static constexpr MethodSlot kMethods[] = {MethodOf<Probe, &Probe::HandleEvent>};
        return kMethods;
    }

private:
    int id_;
    std::vector<Seen>* log_;
};

class Host {
public:
    virtual ~Host() = default;
    // The registry record the controls live in.
    virtual std::int32_t Index() const = 0;
    // The pointer event at (x, y) in the host's coordinates, delivered as
    // this kind of host receives it.
    virtual void Send(ControlEvent event, int x, int y) = 0;
};

class WindowHost : public Host {
public:
    WindowHost() {
        window_.resize(400, 300);
        EXPECT_EQ(skin_.AttachWindow(&window_, {}), "");
    }
    std::int32_t Index() const override { return skin_.GetRegistryIndex(); }
    void Send(ControlEvent event, int x, int y) override {
        // The point is packed into lParam as a mouse message carries it.
        SendMessage(&window_, MessageFor(event), 0, MAKELPARAM(x, y));
    }

private:
    static MSGID MessageFor(ControlEvent event) {
        switch (event) {
            case kEventLeave:
                return WM_MOUSELEAVE;
            case kEventMove:
                return WM_MOUSEMOVE;
            case kEventPress:
                return WM_LBUTTONDOWN;
            case kEventClick:
                return WM_LBUTTONUP;
            case kEventDoubleClick:
                return WM_LBUTTONDBLCLK;
            case kEventRightDown:
                return WM_RBUTTONDOWN;
            case kEventRightUp:
                return WM_RBUTTONUP;
            // Any other event is sent as a right double click; the steps send no other kind.
            default:
                return WM_RBUTTONDBLCLK;
        }
    }

    // The window goes first: its WM_DESTROY still finds the skin.
    SkinWindow skin_;
    PlatformWindow window_;
};

class PanelHost : public Host {
public:
    // The panel covers (100, 100) to (300, 200) on the host below it.
    PanelHost() { EXPECT_EQ(panel_.Create(below_.Index(), MakeRectF(100, 100, 200, 100)), ""); }
    std::int32_t Index() const override { return panel_.GetRegistryIndex(); }
    void Send(ControlEvent event, int x, int y) override {
        // Events go to the panel's entry in the lower host, with the point passed on as given.
        SendControlEvent(below_.Index(), panel_.GetControlIndex(), event, x, y);
    }

private:
    // Declared before the panel, so the panel is destroyed first, while the record below it still
    // exists.
    testing::RecordingHost below_;
    SkinPanel panel_;
};

class MouseRoutingTest : public ::testing::TestWithParam<std::string> {
protected:
    void SetUp() override {
        WindowRegistry::Instance().Clear();
        if (GetParam() == "window")
            host = std::make_unique<WindowHost>();
        else
            host = std::make_unique<PanelHost>();
    }
    void TearDown() override {
        // The host is destroyed before the registry is cleared.
        host.reset();
        WindowRegistry::Instance().Clear();
    }

    // A probe entry at `bounds` on the host; returns its control index.
    std::int32_t Add(const RectF& bounds) {
        // Probe ids count from 1 in the order they are added, which matches the indices Add
        // returns when the record starts with no controls.
        probes.push_back(std::make_unique<Probe>(static_cast<int>(probes.size()) + 1, log));
        ControlEntry entry;
        entry.MouseCallback = probes.back()->Entry();
        entry.Bounds = bounds;
        auto& controls = WindowRegistry::Instance().Entry(host->Index())->Controls;
        controls.push_back(std::move(entry));
        // Control indices start at 1, so the new entry's index is the list's new size.
        return static_cast<std::int32_t>(controls.size());
    }
    ControlEntry& Control(std::int32_t index) {
        return *WindowRegistry::Instance().Control(host->Index(), index);
    }

    std::unique_ptr<Host> host;
    std::vector<Seen> log;
    std::vector<std::unique_ptr<Probe>> probes;
};

TEST_P(MouseRoutingTest, BothHostsRouteByTheSameRule) {
    const std::int32_t a = Add(MakeRectF(10, 10, 50, 50));
    const std::int32_t b = Add(MakeRectF(40, 10, 50, 50));  // above a's right part
    // At (45, 20) both a (x 10 to 60) and b (x 40 to 90) contain the point; b, added later, takes
    // it and sees (45 - 40, 20 - 10) = (5, 10). The logs pair 4 with move, 1 with enter, 0 with
    // leave, 3 with press, 2 with click, 5 with double click, 7 and 6 with right down and right
    // up, and 8 with right double click.
    struct Step {
        ControlEvent event;
        int x, y;
        std::vector<Seen> seen;
        std::int32_t stateA, stateB;
    } steps[] = {
        {kEventPress, 10, 20, {}, kPointerAway, kPointerAway},  // a's left edge is outside
        {kEventMove, 45, 20, {{2, 4, 5, 10}, {2, 1, 5, 10}}, kPointerAway, kPointerOver},
        {kEventMove, 46, 21, {{2, 4, 6, 11}}, kPointerAway, kPointerOver},
        {kEventMove, 20, 20, {{2, 0, -20, 10}, {1, 4, 10, 10}, {1, 1, 10, 10}}, kPointerOver, kPointerAway},
        {kEventClick, 20, 20, {}, kPointerOver, kPointerAway},  // not pressed: no click
        {kEventPress, 11, 20, {{1, 3, 1, 10}}, kPointerPressed, kPointerAway},
        {kEventMove, 45, 20, {{2, 4, 5, 10}, {2, 1, 5, 10}}, kPointerPressed, kPointerOver},
        // b is passed over: it was not pressed.
        {kEventClick, 45, 20, {{1, 2, 35, 10}}, kPointerReleased, kPointerOver},
        {kEventLeave, 0, 0, {{2, 0, -40, -10}}, kPointerReleased, kPointerAway},  // topmost first
        {kEventLeave, 0, 0, {{1, 0, -10, -10}}, kPointerAway, kPointerAway},
        {kEventLeave, 0, 0, {}, kPointerAway, kPointerAway},
        {kEventDoubleClick, 45, 20, {{2, 5, 5, 10}}, kPointerAway, kPointerDoubleClicked},
        {kEventRightDown, 45, 20, {{2, 7, 5, 10}}, kPointerAway, kPointerRightDown},
        {kEventRightUp, 45, 20, {{2, 6, 5, 10}}, kPointerAway, kPointerRightUp},
        {kEventRightDoubleClick, 20, 20, {{1, 8, 10, 10}}, kPointerRightDoubleClicked, kPointerRightUp},
    };
    int n = 0;
    for (const Step& step : steps) {
        // Each step's log starts empty, so only that step's calls are compared.
        log.clear();
        host->Send(step.event, step.x, step.y);
        EXPECT_EQ(log, step.seen) << "step " << n;
        EXPECT_EQ(Control(a).MouseState, step.stateA) << "step " << n;
        EXPECT_EQ(Control(b).MouseState, step.stateB) << "step " << n;
        ++n;
    }

    // A hidden control is neither hit nor told anything.
    log.clear();
    Control(b).Hidden = 1;
    // With b hidden, the press at (45, 20) falls through to a, which sees it at (35, 10).
    host->Send(kEventPress, 45, 20);
    EXPECT_EQ(log, (std::vector<Seen>{{1, 3, 35, 10}}));
}

// Each instance is named after its parameter string.
INSTANTIATE_TEST_SUITE_P(Hosts, MouseRoutingTest, ::testing::Values("window", "panel"),
                         [](const auto& info) { return info.param; });

TEST(EventForMouseMessage, NamesTheEventOfEachMouseMessageAndNoneForOthers) {
    const struct {
        MSGID message;
        std::optional<ControlEvent> event;
    } cases[] = {{WM_MOUSEMOVE, kEventMove},
                 {WM_MOUSELEAVE, kEventLeave},
                 {WM_LBUTTONDOWN, kEventPress},
                 {WM_LBUTTONUP, kEventClick},
                 {WM_LBUTTONDBLCLK, kEventDoubleClick},
                 {WM_RBUTTONDOWN, kEventRightDown},
                 {WM_RBUTTONUP, kEventRightUp},
                 {WM_RBUTTONDBLCLK, kEventRightDoubleClick},
                 {WM_PAINT, std::nullopt},
                 {WM_SIZE, std::nullopt}};
    // Each of the eight mouse messages maps to its event; any other message gives nullopt.
    for (const auto& c : cases) EXPECT_EQ(EventForMouseMessage(c.message), c.event) << c.message;
}

}  // namespace
}  // namespace novel::skin
