/*
 * Tests LinkLabel's colour for each state, the order of its cursor, hook and opening steps, and
 * how OpenUrl passes an address. OpenerLog points the platform's URL opener at a throwaway shell
 * script that logs each run, so an opened address appears as a log line; because the opener runs
 * detached, tests wait for a line count. Each fixture test gets a fresh registry, a RecordingHost
 * and one label, which TearDown destroys before clearing the registry. Faces are checked by
 * counting exact pixel colours on the control's canvas.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <string>
#include <vector>

#include "RecordingHost.h"
#include "platform/Cursor.h"
#include "platform/OpenUrl.h"
#include "runtime/core/Texts.h"
#include "skin/controls/LinkLabel.h"

namespace novel::skin {
namespace {

using testing::CanvasImage;
using testing::RecordingHost;
using testing::SpinUntil;

// Opaque, distinct colours, so the state in view can be read off from pixel counts.
constexpr gdiplus::Argb kBlue = 0xFF0000FF, kRed = 0xFFFF0000, kGreen = 0xFF00FF00;
constexpr std::string_view kSquare = "\xA1\xF6";  // ■ in GBK: a solid block of the text colour

// Stands in for the desktop's opener: a program that appends one line per
// run to a log, its argument count and then each argument after a tab.
class OpenerLog {
public:
    OpenerLog() {
        // The script and the log live in the temporary directory, which goes away with this
        // object.
        script_ = dir_.filePath("opener").toStdString();
        log_ = dir_.filePath("log").toStdString();
        QFile file(QString::fromStdString(script_));
        file.open(QIODevice::WriteOnly);
        // Each run appends one line: the argument count, then every argument after a tab, so an
        // address passed as a single argument logs as 1, a tab and the address.
        file.write(("#!/bin/sh\nline=\"$#\"\nfor a in \"$@\"; do line=\"$line\t$a\"; done\n"
                    "printf '%s\\n' \"$line\" >> '" +
                    log_ + "'\n")
                       .c_str());
        file.close();
        // The owner needs execute permission for the opener to run the script.
        file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        // Setting this variable makes platform::OpenUrl run the script; the destructor unsets it.
        qputenv(platform::kUrlOpenerVariable, QByteArray::fromStdString(script_));
    }
    ~OpenerLog() { qunsetenv(platform::kUrlOpenerVariable); }

    std::vector<std::string> Lines() const {
        QFile file(QString::fromStdString(log_));
        std::vector<std::string> lines;
        // No log file means no run yet, which gives an empty list.
        if (!file.open(QIODevice::ReadOnly)) return lines;
        for (const QByteArray& line : file.readAll().split('\n'))
            if (!line.isEmpty()) lines.push_back(line.toStdString());
        return lines;
    }
    // Waits for `count` lines (the opener runs detached).
    std::vector<std::string> WaitFor(std::size_t count) const {
        // Waits until the log holds at least `count` lines; any extra lines are returned as well,
        // so an unexpected run shows up as a mismatch.
        SpinUntil([&] { return Lines().size() >= count; });
        return Lines();
    }
    std::string Dir() const { return dir_.path().toStdString(); }

private:
    QTemporaryDir dir_;
    std::string script_;
    std::string log_;
};

// Only exact matches count, so antialiased edge pixels in blended colours are left out.
int CountOf(const QImage& image, QRgb colour) {
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) n += image.pixel(x, y) == colour;
    return n;
}

class LinkLabelTest : public ::testing::Test {
protected:
    void SetUp() override {
        WindowRegistry::Instance().Clear();
        host = std::make_unique<RecordingHost>();
    }
    void TearDown() override {
        // Destroyed before the registry is cleared, while its host record still exists.
        label.Destroy();
        WindowRegistry::Instance().Clear();
    }

    Text Create(std::int32_t effect, std::string_view url) {
        // A 60 x 40 label at (10, 10) showing one large solid block, so each state colour fills
        // many pixels.
        return label.Create(host->Index(), kSquare, MakeRectF(10, 10, 60, 40), effect, url,
                            {.normalColour = kBlue,
                             .hoverColour = kRed,
                             .visitedColour = kGreen,
                             .letters = {.fontSize = 30}});
    }
    std::intptr_t Send(ControlEvent event) {
        return SendControlEvent(host->Index(), label.GetControlIndex(), event, 3, 3);
    }

    std::unique_ptr<RecordingHost> host;
    // Declared before the label, so the opener variable stays set for as long as the label exists.
    OpenerLog opener;
    LinkLabel label;
};

TEST_F(LinkLabelTest, ColoursFollowTheState) {
    for (std::int32_t effect : {0, 1}) {
        LinkLabel fresh;  // a fresh one: a label stays visited once it was used
        const auto send = [&](ControlEvent event) {
            SendControlEvent(host->Index(), fresh.GetControlIndex(), event, 3, 3);
        };
        const auto create = [&] {
            return fresh.Create(host->Index(), kSquare, MakeRectF(10, 10, 60, 40), effect, "",
                                {.normalColour = kBlue,
                                 .hoverColour = kRed,
                                 .visitedColour = kGreen,
                                 .letters = {.fontSize = 30}});
        };
        ASSERT_EQ(create(), "");
        // A second Create on the same label is refused and leaves the first in place.
        EXPECT_EQ(create(), texts::kLabelAlreadyCreated);
        struct Step {
            std::int32_t event;
            gdiplus::Argb shown;
            bool redraws;
        } steps[] = {
            {-1, kBlue, true},                                        // as created
            {kEventEnter, kRed, true},  {kEventLeave, kBlue, true},   // not yet visited
            {kEventEnter, kRed, true},  {kEventPress, kRed, false},   // no redraw on the press
            {kEventClick, kRed, false}, {kEventLeave, kGreen, true},  // visited from now on
            {kEventEnter, kRed, true},  {kEventLeave, kGreen, true},
        };
        for (const Step& step : steps) {
            host->ClearCalls();
            // Step -1 sends nothing and checks the face as created.
            if (step.event >= 0) send(static_cast<ControlEvent>(step.event));
            const QImage face = CanvasImage(
                WindowRegistry::Instance().Control(host->Index(), fresh.GetControlIndex())->Canvas);
            // More than 100 pixels of the expected colour and none of the other two show which
            // colour is drawn.
            EXPECT_GT(CountOf(face, step.shown), 100) << "effect " << effect << " event " << step.event;
            for (gdiplus::Argb other : {kBlue, kRed, kGreen}) {
                if (other != step.shown) {
                    EXPECT_EQ(CountOf(face, other), 0) << "event " << step.event;
                }
            }
            if (step.event >= 0) {
                // A redraw shows up as any host call during the step.
                EXPECT_EQ(!host->Calls().empty(), step.redraws) << "event " << step.event;
            }
        }
        // After the click the label stays visited and, with the pointer away, shows the visited
        // colour.
        EXPECT_TRUE(fresh.Visited());
        EXPECT_EQ(fresh.CurrentColour(), kGreen);
    }
}

TEST_F(LinkLabelTest, DefaultColours) {
    // No colours are given and the effect is 2, so the default colours apply.
    ASSERT_EQ(label.Create(host->Index(), "x", MakeRectF(0, 0, 20, 20), 2, ""), "");
    EXPECT_EQ(label.CurrentColour(), LinkLabel::kDefaultNormalColour);
    Send(kEventEnter);
    // Enter shows the default hover colour; the press then marks the label visited, so the leave
    // shows the visited one.
    EXPECT_EQ(label.CurrentColour(), 0xE6FF0000u);
    Send(kEventPress);
    Send(kEventLeave);
    EXPECT_EQ(label.CurrentColour(), 0xE6800000u);
}

TEST_F(LinkLabelTest, TheHandIsSetBeforeTheHookEvenWhenItTakesEverything) {
    ASSERT_EQ(Create(0, "www.x.cn"), "");
    // Static because a lambda without captures, turned into a plain function pointer, cannot hold
    // state of its own.
    static std::vector<std::pair<std::intptr_t, platform::HCURSOR>> seen;
    seen.clear();
    auto hook = +[](std::intptr_t event, std::intptr_t, std::intptr_t) -> std::intptr_t {
        // SetCursor(nullptr) returns the cursor set before it, which is the one the label set
        // before calling the hook.
        seen.emplace_back(event, platform::SetCursor(nullptr));
        return 1;
    };
    ASSERT_TRUE(label.SetEventHook(reinterpret_cast<CodeAddress>(hook)));
    const platform::HCURSOR hand = platform::LoadCursor(platform::IDC_HAND);
    const platform::HCURSOR arrow = platform::LoadCursor(platform::IDC_ARROW);
    for (std::int32_t event = 0; event <= 8; ++event) {
        // Reset to the arrow before each event, so a hand can only have come from that event.
        platform::SetCursor(arrow);
        Send(static_cast<ControlEvent>(event));
        ASSERT_EQ(seen.size(), static_cast<std::size_t>(event + 1));
        EXPECT_EQ(seen.back().first, event);
        EXPECT_EQ(seen.back().second, hand) << "event " << event;
    }
    // Everything was taken: no colour change, nothing opened, not visited.
    EXPECT_EQ(label.CurrentColour(), kBlue);
    EXPECT_FALSE(label.Visited());
    EXPECT_EQ(label.Url(), "www.x.cn");
    // Nothing was opened during the loop, so the sentinel must be the log's first and only line.
    Text sentinel = "http://sentinel";
    platform::OpenUrl(sentinel);
    EXPECT_EQ(opener.WaitFor(1), (std::vector<std::string>{"1\thttp://sentinel"}));
}

TEST_F(LinkLabelTest, APressTellsTheHookThenOpensTheAddress) {
    ASSERT_EQ(Create(0, ""), "");
    static std::vector<std::pair<std::intptr_t, std::string>> seen;
    static LinkLabel* watched = nullptr;
    seen.clear();
    watched = &label;
    auto hook = +[](std::intptr_t event, std::intptr_t, std::intptr_t) -> std::intptr_t {
        // Render notifications are skipped, so only the press and the link event are logged.
        if (event != kEventRendered) seen.emplace_back(event, watched->Url());
        return event == kEventLinkPressed ? 1 : 0;  // its answer to 22 is ignored
    };
    ASSERT_TRUE(label.SetEventHook(reinterpret_cast<CodeAddress>(hook)));

    // Only the exact seven characters "http://" count as the prefix.
    struct Case {
        std::string url, opened;
    } cases[] = {
        {"", ""},  // nothing opened, yet the hook hears of the press
        {"www.x.cn", "http://www.x.cn"},
        {"http://x", "http://x"},
        {"HTTP://X", "http://HTTP://X"},
        {"https://x.cn/a?b=1&c=2", "http://https://x.cn/a?b=1&c=2"},
        {"x.cn/\xCA\xE9", "http://x.cn/\xE4\xB9\xA6"},  // GBK 书 reaches the opener as UTF-8
    };
    std::vector<std::string> expected;
    for (const Case& c : cases) {
        seen.clear();
        // The hook reads the address through `watched` at each call, so `seen` records the address
        // as it stood at that moment.
        ASSERT_TRUE(label.SetUrl(c.url));
        // It is the press, not the release, that opens the address.
        Send(kEventPress);
        // The hook saw 22 while the address was still as given: before the opening.
        ASSERT_EQ(seen.size(), 2u);
        EXPECT_EQ(seen[0], (std::pair<std::intptr_t, std::string>{kEventPress, c.url}));
        EXPECT_EQ(seen[1], (std::pair<std::intptr_t, std::string>{kEventLinkPressed, c.url}));
        EXPECT_TRUE(label.Visited());
        if (!c.opened.empty()) {
            // The stored address now carries the prefix.
            EXPECT_EQ(label.Url().substr(0, 7), "http://");
            expected.push_back("1\t" + c.opened);
        } else {
            // An empty address stays empty and opens nothing, so `expected` gains no line.
            EXPECT_EQ(label.Url(), "");
        }
        // Waiting for the whole list checks the new line and also that no stray run was added.
        EXPECT_EQ(opener.WaitFor(expected.size()), expected) << c.url;
    }
    // The prefix is stored, so pressing again does not add it twice.
    Send(kEventPress);
    // The same address again, already prefixed, gives the same line a second time.
    expected.push_back(expected.back());
    EXPECT_EQ(opener.WaitFor(expected.size()), expected);
    // The release opens nothing: the next line is the sentinel's.
    Send(kEventClick);
    Text sentinel = "http://sentinel";
    platform::OpenUrl(sentinel);
    expected.push_back("1\thttp://sentinel");
    EXPECT_EQ(opener.WaitFor(expected.size()), expected);
}

TEST(OpenUrl, NoAddressCanRunACommand) {
    OpenerLog opener;
    // The marker file can only appear if some address made a shell run a command.
    const std::string marker = opener.Dir() + "/ran";
    const std::string addresses[] = {
        "http://x.cn/;touch " + marker,
        "http://x.cn/$(touch " + marker + ")",
        "http://x.cn/`touch " + marker + "`",
        "http://x.cn/a b|touch " + marker + "&&touch " + marker + " > " + marker,
        "http://x.cn/'\"*?~{a,b}",
    };
    std::vector<std::string> expected;
    for (const std::string& address : addresses) {
        // OpenUrl is given a copy, which must come back unchanged.
        Text copy = address;
        platform::OpenUrl(copy);
        EXPECT_EQ(copy, address);
        expected.push_back("1\t" + address);  // one argument, byte for byte
        EXPECT_EQ(opener.WaitFor(expected.size()), expected);
    }
    // None of the addresses ran its embedded command.
    EXPECT_FALSE(QFile::exists(QString::fromStdString(marker)));
}

TEST_F(LinkLabelTest, MethodsOfALabelThatIsNotAlive) {
    // Before Create, every setter fails and events are answered with 0.
    EXPECT_FALSE(label.SetText("a"));
    EXPECT_FALSE(label.SetUrl("a"));
    EXPECT_FALSE(label.SetFrame(1));
    EXPECT_EQ(Send(kEventPress), 0);
    ASSERT_EQ(Create(0, "www.x.cn"), "");
    host->ClearCalls();
    EXPECT_TRUE(label.SetUrl("www.y.cn"));
    EXPECT_TRUE(host->Calls().empty());  // no redraw for a new address
    // New text asks for exactly one redraw.
    EXPECT_TRUE(label.SetText("ab"));
    EXPECT_EQ(host->Calls().size(), 1u);
    // The host going away destroys the label.
    Send(kEventHostGone);
    EXPECT_FALSE(label.IsAlive());
    // The entry keeps its place in the list, with its callback cleared.
    EXPECT_EQ(WindowRegistry::Instance().Control(host->Index(), 1)->MouseCallback, 0);
}

}  // namespace
}  // namespace novel::skin
