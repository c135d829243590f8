#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>

#include "app/ReadingLook.h"
#include "runtime/core/Gbk.h"
#include "runtime/core/Settings.h"
#include "tests/app/ReaderFixture.h"

// The reading settings: the themes' colours, the style they make, what
// settings.ini keeps, and how the pane applies them over a real chapter page.
namespace novel::app::testing {
namespace {

TEST(ReadingLookTest, ContrastIsComputedAsWcagDefinesIt) {
    struct Case {
        QRgb a, b;
        double ratio;
    };
    for (const Case& c : {Case{0xff000000, 0xffffffff, 21.0}, Case{0xff777777, 0xff777777, 1.0},
                          Case{0xff767676, 0xffffffff, 4.54}, Case{0xffffffff, 0xff767676, 4.54}})
        EXPECT_NEAR(ContrastRatio(c.a, c.b), c.ratio, 0.01) << std::hex << c.a << " on " << c.b;
}

TEST(ReadingLookTest, EveryNewThemesTextStandsOutFromItsBackground) {
    for (const ReadingTheme theme : kReadingThemes) {
        SCOPED_TRACE(ThemeKey(theme));
        const auto colours = ColoursOf(theme);
        if (theme == ReadingTheme::Classic) {
            EXPECT_FALSE(colours);  // the page's own
            continue;
        }
        ASSERT_TRUE(colours);
        EXPECT_GE(ContrastRatio(colours->text, colours->background), 4.5);
        EXPECT_GE(ContrastRatio(colours->link, colours->background), 4.5);
        EXPECT_GE(ContrastRatio(colours->link, colours->button), 4.5);
    }
    EXPECT_TRUE(ColoursOf(ReadingTheme::Night)->dark);
}

TEST(ReadingLookTest, DefaultsAddNoStyleAndEachSettingAddsItsOwn) {
    EXPECT_TRUE(LookStyleSheet({}).isEmpty());
    struct Case {
        const char* name;
        std::function<void(ChapterPresentation&)> change;
        const char* rule;
    };
    const Case cases[] = {
        {"font", [](auto& p) { p.font = "Noto \"Sans\""; }, R"(font-family:"Noto \"Sans\"",sans-serif)"},
        {"line height", [](auto& p) { p.lineHeight = 24; }, "line-height:2.4!important"},
        {"width", [](auto& p) { p.textWidth = 30; }, "max-width:calc(30em + 15px)"},
        {"margins", [](auto& p) { p.margins = 60; }, "padding-left:60px"},
        {"paragraphs", [](auto& p) { p.paragraphSpacing = 20; }, ".lz-gap{display:block;height:3.80em}"},
        {"theme", [](auto& p) { p.theme = ReadingTheme::Night; }, "background:#1a1c1f!important"},
    };
    for (const Case& c : cases) {
        ChapterPresentation p;
        c.change(p);
        EXPECT_TRUE(LookStyleSheet(p).contains(QString::fromUtf8(c.rule)))
            << c.name << ": " << LookStyleSheet(p).toStdString();
    }
}

TEST(ReadingLookTest, SettingsAreKeptBesideTheOthersAndMalformedOnesAreTheDefaults) {
    QTemporaryDir dir;
    const Path folder = dir.path().toStdString();
    ASSERT_TRUE(WriteWholeFile(JoinPath(folder, kSettingsFileName), "text-size=130\r\nsite=http://x\r\n"));
    EXPECT_EQ(ReadPresentation(folder), ChapterPresentation{});

    ChapterPresentation p;
    p.theme = ReadingTheme::Parchment;
    p.font = Utf8ToGb18030("文泉驿微米黑");
    p.lineHeight = 22;
    p.paragraphSpacing = 5;
    p.textWidth = 32;
    p.margins = 40;
    p.clickToTurn = true;
    ASSERT_TRUE(KeepPresentation(folder, p));
    EXPECT_EQ(ReadPresentation(folder), p);
    const Text file = ReadWholeFile(JoinPath(folder, kSettingsFileName)).value_or("");
    EXPECT_EQ(file.rfind("text-size=130\r\nsite=http://x\r\n", 0), 0u) << file;

    ASSERT_TRUE(WriteWholeFile(JoinPath(folder, kSettingsFileName),
                               "theme=purple\nline-height=99\nparagraph-spacing=-1\ntext-width=3\n"
                               "margins=x\nclick-to-turn=yes\n"));
    EXPECT_EQ(ReadPresentation(folder), ChapterPresentation{});
}

// A chapter page as the program writes it, in a pane of its own.
class LookPaneTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        html_ = HtmlFolder(dir_.path().toStdString());
        ASSERT_TRUE(MakeFolders(html_));
        for (const char* sheet : {"page.css", "mulu.css"}) {
            QFile source(QStringLiteral(":/installed/html/") + QLatin1String(sheet));
            ASSERT_TRUE(source.open(QIODevice::ReadOnly)) << sheet;
            ASSERT_TRUE(WriteWholeFile(JoinPath(html_, sheet), source.readAll().toStdString()));
        }
        gui::ServeLocalPages(html_);
        window_.resize(700, 500);
        window_.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window_));
    }

    // Writes `page` as the chapter page of the html folder.
    void WritePage(const Text& page) { ASSERT_TRUE(WriteWholeFile(JoinPath(html_, kChapterPageName), page)); }

    // A pane over the window's left or right half showing the chapter page,
    // with `script` as its page script (none when empty).
    gui::BrowserPane* Show(const QString& script, int slot = 0) {
        auto* pane = new gui::BrowserPane(&window_, {.javaScript = false, .contextMenu = false});
        pane->setGeometry(slot * 350, 0, 350, 500);
        pane->show();
        pane->SetPageScript(script);
        pane->Navigate(gui::LocalFolderAddress() + Text(kChapterPageName));
        loaded_ = QTest::qWaitFor(
            [&] { return pane->HasView() && !pane->IsLoading() && pane->Url().fileName() == "xs_zj.html"; },
            kDeadlineMs);
        return pane;
    }

    static QString Ask(gui::BrowserPane& pane, const QString& script) {
        return AskPage(pane, script).toString();
    }

    QTemporaryDir dir_;
    Path html_;
    QWidget window_;
    bool loaded_ = false;
};

Text BuiltInText() {
    Text text = "<div id=\"content\">";
    for (int i = 0; i < 12; ++i)
        text += Utf8ToGb18030("　　第一段的文字，读者读了又读。") + "<br />\r\n<br />\r\n";
    return BuildChapterPage(Utf8ToGb18030("第二章 起风"), text);
}

// Text straight in the page's text block, as the demo library's second
// site sends it.
Text BareText() {
    return BuildChapterPage(Utf8ToGb18030("第二章 起风"),
                            Utf8ToGb18030("　　第一段<br />\n<br />\n　　第二段<br />\n<br />\n　　第三段"));
}

bool Colourful(const QImage& image) {
    const QRgb first = image.pixel(0, 0);
    for (int y = 0; y < image.height(); y += 3)
        for (int x = 0; x < image.width(); x += 3)
            if (image.pixel(x, y) != first) return true;
    return false;
}

// 经典 with every setting at its default draws the built-in site's chapter
// page exactly as a pane without the reading settings does.
TEST_F(LookPaneTest, ClassicWithDefaultsDrawsTheChapterPageUnchanged) {
    WritePage(BuiltInText());
    gui::BrowserPane* plain = Show({}, 0);
    ASSERT_TRUE(loaded_);
    gui::BrowserPane* looked = Show(LookScript({}, {2, 3}), 1);
    ASSERT_TRUE(loaded_);
    QImage a, b;
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            a = plain->View()->grab().toImage();
            b = looked->View()->grab().toImage();
            return Colourful(a) && a == b;
        },
        20000));
    // What a changed setting does to the same page, as the check that the
    // pictures show the page at all.
    ChapterPresentation taller;
    taller.lineHeight = 24;
    looked->RunScript(LookScript(taller, {2, 3}));
    EXPECT_TRUE(QTest::qWaitFor([&] { return looked->View()->grab().toImage() != a; }, 20000));
}

// Each theme draws the built-in site's chapter page as its committed
// picture (tests/app/pictures/theme-<key>.png); 经典's is also the page drawn
// without the reading settings. NOVEL_UPDATE_PICTURES=1 writes the pictures
// anew instead (look at each before committing it).
TEST_F(LookPaneTest, EachThemeDrawsTheChapterPageAsItsCommittedPicture) {
    WritePage(BuiltInText());
    const bool update = qEnvironmentVariableIsSet("NOVEL_UPDATE_PICTURES");
    const QString folder = QStringLiteral(NOVEL_SOURCE_DIR "/tests/app/pictures/");
    gui::BrowserPane* plain = Show({}, 1);
    ASSERT_TRUE(loaded_);
    for (const ReadingTheme theme : kReadingThemes) {
        const QString file =
            folder + QStringLiteral("theme-%1.png").arg(QLatin1String(ThemeKey(theme).data()));
        ChapterPresentation presentation;
        presentation.theme = theme;
        gui::BrowserPane* pane = Show(LookScript(presentation, {2, 3}), 0);
        ASSERT_TRUE(loaded_) << file.toStdString();
        const QImage committed = update ? QImage() : QImage(file).convertToFormat(QImage::Format_RGB32);
        ASSERT_TRUE(update || !committed.isNull()) << "missing " << file.toStdString();
        QImage drawn, before;
        // The picture once it stays the same between two looks.
        const bool same = QTest::qWaitFor(
            [&] {
                before = drawn;
                drawn = pane->View()->grab().toImage().convertToFormat(QImage::Format_RGB32);
                return Colourful(drawn) && (update ? drawn == before : drawn == committed);
            },
            20000);
        if (update) {
            ASSERT_TRUE(drawn.save(file)) << file.toStdString();
        } else if (!same) {
            const QString kept = QDir::temp().filePath(QFileInfo(file).fileName());
            drawn.save(kept);
            ADD_FAILURE() << ThemeKey(theme) << " differs from " << file.toStdString()
                          << "; drawn: " << kept.toStdString();
        }
        if (theme == ReadingTheme::Classic) {
            const QImage today = plain->View()->grab().toImage().convertToFormat(QImage::Format_RGB32);
            EXPECT_EQ(drawn, today) << "经典 with its defaults is not the page as drawn without them";
        }
        delete pane;
    }
}

TEST_F(LookPaneTest, ANightPageIsDarkHeadedByItsTitleEndedByTheProgressAndBareTextIsSizedAsTheBuiltIn) {
    ChapterPresentation night;
    night.theme = ReadingTheme::Night;
    night.paragraphSpacing = 20;
    WritePage(BareText());
    gui::BrowserPane* pane = Show(LookScript(night, {2, 3}));
    ASSERT_TRUE(loaded_);
    auto style = [&](const char* selector, const char* property) {
        return Ask(*pane, QStringLiteral("getComputedStyle(document.querySelector('%1')).%2")
                              .arg(QLatin1String(selector), QLatin1String(property)));
    };
    EXPECT_EQ(style("body", "backgroundColor"), "rgb(26, 28, 31)");
    EXPECT_EQ(style("body", "color"), "rgb(189, 189, 181)");
    EXPECT_EQ(style("#title", "fontSize"), "19px");
    EXPECT_EQ(style("#title", "lineHeight"), QString::number(19 * 1.9, 'f', 1) + "px");
    EXPECT_EQ(Ask(*pane, "document.getElementById('lz-head').textContent"), QString::fromUtf8("第二章 起风"));
    // At the top of chapter 2 of 3.
    EXPECT_EQ(Ask(*pane, "document.getElementById('lz-progress').textContent"),
              QString::fromUtf8("第 2 / 3 章 · 本章 0% · 全书 33%"));
    // Two paragraph breaks, each now a gap of two lines.
    EXPECT_EQ(Ask(*pane, "String(document.querySelectorAll('span.lz-gap').length)"), "2");
    EXPECT_NEAR(style("span.lz-gap", "height").chopped(2).toDouble(), 2 * 19 * 1.9, 0.1);

    // Back to 经典 on the same page: everything added goes again.
    pane->RunScript(LookScript({}, {2, 3}));
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            return Ask(*pane,
                       "String(document.querySelectorAll('#lz-head,#lz-progress,#lz-look,span.lz-gap')"
                       ".length)") == "0";
        },
        kDeadlineMs));
    EXPECT_EQ(style("body", "backgroundColor"), "rgb(234, 246, 248)");
    EXPECT_EQ(Ask(*pane, "String(document.querySelectorAll('br').length)"), "7");  // the page's own
    EXPECT_EQ(style("#title", "fontSize"), "19px");  // still the built-in's size
}

}  // namespace
}  // namespace novel::app::testing
