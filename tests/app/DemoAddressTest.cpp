#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QTest>
#include <optional>

#include "app/BookshelfFlows.h"
#include "app/ReaderWindow.h"
#include "app/ReadingMemory.h"
#include "demo/DemoServer.h"
#include "reader/PageBuilders.h"
#include "runtime/core/Gbk.h"
#include "runtime/core/Texts.h"
#include "runtime/gui/BrowserPane.h"
#include "runtime/gui/LocalPages.h"
#include "runtime/gui/PopupMenu.h"
#include "store/ChapterStore.h"
#include "store/ReadingStore.h"
#include "tests/app/MainWindowFixture.h"

// The embedded demo library keeps its address from one start to the next,
// so the shelf and the store still find its books; when another program
// holds its port, it serves on another one and they find them all the same.
namespace novel::app::maintest {
namespace {

constexpr int kDeadlineMs = 90000;

// A port held open on loopback, as another program holds one; with `listen`
// false it is let go at once, and the port is one nobody listens on now.
class HeldPort {
public:
    explicit HeldPort(int port = 0) : fd_(::socket(AF_INET, SOCK_STREAM, 0)) {
        // A server of the test's that just closed there may leave
        // connections waiting out their time.
        const int yes = 1;
        ::setsockopt(fd_, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        address.sin_port = htons(static_cast<std::uint16_t>(port));
        socklen_t size = sizeof address;
        if (::bind(fd_, reinterpret_cast<sockaddr*>(&address), size) != 0 || ::listen(fd_, 4) != 0 ||
            ::getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &size) != 0)
            return;
        port_ = ntohs(address.sin_port);
    }
    ~HeldPort() { ::close(fd_); }
    HeldPort(const HeldPort&) = delete;
    HeldPort& operator=(const HeldPort&) = delete;
    int Port() const { return port_; }

private:
    int fd_;
    int port_ = 0;
};

int FreePort() { return HeldPort().Port(); }

class DemoAddressTest : public MainWindowTest {
protected:
    // One start of the program on the demo library, with the store in its
    // folder, asking for the test's own two ports.
    void StartOnDemo() {
        Settings settings;
        settings.programFolder = Folder();
        settings.storeFile = JoinPath(Folder(), kStoreFileName);
        settings.prefetch = 0;
        settings.requestGapLowMs = 0;
        settings.requestGapHighMs = 0;
        settings.noticeHost = "127.0.0.1";
        settings.noticePort = site_.Port();
        settings.demoPort = ports_[0];
        settings.demoSecondPort = ports_[1];
        program_ = std::make_unique<Program>();
        program_->searchClock = [this] { return std::int64_t{now_.load()}; };
        program_->showMessage = [this](const Text& text, bool icon) { OnMessage(text, icon); };
        std::string error;
        ASSERT_TRUE(PrepareProgram(*program_, settings, error)) << error;
        CreateMainWindow(*program_);
    }
    // As the program ends: the workers, then the store (the place kept).
    void Quit() {
        if (Reader() != nullptr) Reader()->close();
        ASSERT_TRUE(WaitFor([&] { return Reader() == nullptr; }));
        program_->workers.StopAll();
        StopReadingStore(*program_);
        program_.reset();
        skin::WindowRegistry::Instance().Clear();
    }

    ReaderWindow* Reader() { return program_->readerWindow.data(); }
    bool ShowsChapter(int k) {
        return WaitFor(
            [&] {
                ReaderWindow* reader = Reader();
                const ChapterRows& chapters = P().state.ChapterList;
                return reader != nullptr && P().state.currentChapter == k && reader->ShowsChapter() &&
                       static_cast<std::size_t>(k) <= chapters.Rows() &&
                       reader->windowTitle() ==
                           QString::fromStdString(GbkToUtf8(chapters.Row(static_cast<std::size_t>(k)).title));
            },
            kDeadlineMs);
    }
    // The shelf shown, and its book selected.
    bool SelectShelfBook(const Text& address) {
        LoadBookshelf(P());
        if (!WaitFor([&] { return P().state.ResultRows.Rows() == 1; })) return false;
        EXPECT_EQ(P().state.ResultRows.Row(1).address, address);
        List().SetSelectedRow(0);
        return true;
    }
    std::int64_t StoredBooks() {
        StoreOpenResult opened = ChapterStore::Open(JoinPath(Folder(), kStoreFileName));
        return opened.store ? opened.store->Stats().books : -1;
    }

    int ports_[2] = {FreePort(), FreePort()};
};

TEST_F(DemoAddressTest, TheShelfAndContinueReadingFindTheBookAfterRestartsEvenOnAnotherPort) {
    // The first start: a book from a list, on the shelf, read at chapter 2.
    StartOnDemo();
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(P().demo->BaseAddress(), "http://127.0.0.1:" + std::to_string(ports_[0]));
    ClickTab(2);
    ASSERT_TRUE(WaitFor([&] { return WaitForWorkers() && P().state.ResultRows.Rows() > 0; }));
    const Text address = P().state.ResultRows.Row(1).address;
    ASSERT_EQ(address.rfind(P().demo->BaseAddress() + "/", 0), 0u) << address;
    List().SetSelectedRow(0);
    AddToBookshelf(P());
    OpenSelectedBook(P());
    ASSERT_NE(Reader(), nullptr);
    Reader()->Pane()->Navigate(gui::LocalFolderAddress() + "12345678id:2");
    ASSERT_TRUE(ShowsChapter(2));
    Quit();

    // Two starts more; the last while another program holds the first
    // site's port.
    for (int start = 2; start <= 3; ++start) {
        SCOPED_TRACE(start);
        messages_.clear();
        std::optional<HeldPort> other;
        if (start == 3) {
            ASSERT_EQ(other.emplace(ports_[0]).Port(), ports_[0]);
        }
        StartOnDemo();
        ASSERT_FALSE(HasFatalFailure());
        EXPECT_EQ(P().demo->BaseAddress(), "http://127.0.0.1:" + std::to_string(ports_[0]));
        EXPECT_EQ(P().demo->Port() == ports_[0], start == 2);
        ASSERT_TRUE(SelectShelfBook(address));
        P().mainWindow->controls.menu->onItemClicked(main_window::kMenuItemContinue);
        ASSERT_TRUE(ShowsChapter(2));
        EXPECT_EQ(P().state.openBook, address);
        // A chapter never read comes from the library, wherever it listens;
        // then back to chapter 2, the place the next start goes back to.
        const int unread = start + 2;
        Reader()->Pane()->Navigate(gui::LocalFolderAddress() + "12345678id:" + std::to_string(unread));
        ASSERT_TRUE(ShowsChapter(unread));
        Reader()->Pane()->Navigate(gui::LocalFolderAddress() + "12345678id:2");
        ASSERT_TRUE(ShowsChapter(2));
        // Told once that the port was taken, and nothing else.
        ASSERT_TRUE(WaitFor([&] { return messages_.size() == (start == 3 ? 1u : 0u); }));
        if (start == 3) {
            const Text told = messages_[0].text;
            EXPECT_EQ(told.rfind(Text(texts::kDemoPortTakenPrefix) + std::to_string(ports_[0]), 0), 0u);
            EXPECT_NE(told.find(std::to_string(P().demo->Port())), Text::npos);
        }
        Quit();
        EXPECT_EQ(StoredBooks(), 1);
    }
}

}  // namespace
}  // namespace novel::app::maintest
