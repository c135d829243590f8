// The reference for the reader's start-up and memory: the least a Qt widget
// program does to put a 714 x 527 frameless window on the screen. It shows
// the window, grabs it once its first frame is painted, and exits; with
// --stay it keeps running after the grab so that an outside watcher can see
// the frame and read the process's memory.
//
// Built a second time linked with Qt WebEngine (NOVEL_WITH_WEB_PROFILE), it
// is the least a browser program needs: with --profile it creates the
// default browser profile before the window is shown, and with --pages
// followed by up to four addresses it shows them in browser views where the
// reader's ad panes are. The browser is set up as the reader's browser
// module sets it up (one render process per site, drawn in software).
#include <QApplication>
#include <QPainter>
#include <QPixmap>
#include <QTimer>
#include <QWidget>
#include <cstring>

#ifdef NOVEL_WITH_WEB_PROFILE
#include <QQuickWindow>
#include <QWebEngineProfile>
#include <QWebEngineView>
#endif

namespace {

class MinimalWindow : public QWidget {
public:
    explicit MinimalWindow(bool stay) : QWidget(nullptr, Qt::FramelessWindowHint), stay_(stay) {
        setFixedSize(714, 527);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        QLinearGradient sky(0, 0, 0, height());
        sky.setColorAt(0, QColor(0x3a, 0x7b, 0xd5));
        sky.setColorAt(1, QColor(0xd8, 0xec, 0xff));
        painter.fillRect(rect(), sky);
        painter.setPen(Qt::white);
        painter.drawText(rect(), Qt::AlignCenter, QStringLiteral("\u6f9c\u821f"));
        if (grabbed_) return;
        grabbed_ = true;
        // The grab repaints the widget, so it runs after this paint is done.
        QTimer::singleShot(0, this, [this] {
            const QPixmap frame = grab();
            if (frame.isNull() || !stay_) QApplication::exit(frame.isNull() ? 1 : 0);
        });
    }

private:
    bool stay_;
    bool grabbed_ = false;
};

}  // namespace

int main(int argc, char** argv) {
#ifdef NOVEL_WITH_WEB_PROFILE
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    qputenv("QTWEBENGINE_CHROMIUM_FLAGS",
            qgetenv("QTWEBENGINE_CHROMIUM_FLAGS") + " --process-per-site --disable-gpu");
    QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
#endif
    QApplication app(argc, argv);
    bool stay = false;
    int pagesFrom = argc;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--stay") == 0) stay = true;
#ifdef NOVEL_WITH_WEB_PROFILE
        if (std::strcmp(argv[i], "--profile") == 0) QWebEngineProfile::defaultProfile();
        if (std::strcmp(argv[i], "--pages") == 0) {
            pagesFrom = i + 1;
            break;
        }
#endif
    }
    MinimalWindow window(stay);
#ifdef NOVEL_WITH_WEB_PROFILE
    // Where the reader's three picture-ad panes and its text-ad strip are.
    const QRect places[] = {{6, 86, 273, 89}, {242, 86, 273, 89}, {479, 86, 273, 89}, {1, 480, 712, 27}};
    for (int i = pagesFrom, k = 0; i < argc && k < 4; ++i, ++k) {
        auto* view = new QWebEngineView(&window);
        view->setGeometry(places[k]);
        view->load(QUrl(QString::fromLocal8Bit(argv[i])));
    }
#else
    (void)pagesFrom;
#endif
    window.show();
    return app.exec();
}
