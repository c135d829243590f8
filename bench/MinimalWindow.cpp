// The reference for the reader's start-up and memory: the least a Qt widget
// program does to put a 714 x 527 frameless window on the screen. It shows
// the window, grabs it once its first frame is painted, and exits; with
// --stay it keeps running after the grab so that an outside watcher can see
// the frame and read the process's memory.
//
// Built a second time linked with Qt WebEngine (NOVEL_WITH_WEB_PROFILE), it
// splits the reader's start-up cost in two: the browser libraries loaded,
// and with --profile the default browser profile created before the window
// is shown (what the reader does to serve its local pages).
#include <QApplication>
#include <QPainter>
#include <QPixmap>
#include <QTimer>
#include <QWidget>
#include <cstring>

#ifdef NOVEL_WITH_WEB_PROFILE
#include <QWebEngineProfile>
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
#endif
    QApplication app(argc, argv);
    bool stay = false;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--stay") == 0) stay = true;
#ifdef NOVEL_WITH_WEB_PROFILE
        if (std::strcmp(argv[i], "--profile") == 0) QWebEngineProfile::defaultProfile();
#endif
    }
    MinimalWindow window(stay);
    window.show();
    return app.exec();
}
