// A small X client for the end-to-end tests: holds the focus with a window of its own, takes a
// screenshot of the display, or prints the clipboard's text.
#include <QApplication>
#include <QClipboard>
#include <QScreen>
#include <QWidget>

#include <cstdio>

// x_probe window TITLE       shows a small window with that title until it is ended
// x_probe screenshot FILE    saves the whole screen as a PNG
// x_probe clipboard          prints the clipboard's text
int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const QStringList args = QApplication::arguments();
    const QString mode = args.value(1);
    if (mode == QLatin1String("window") && args.size() > 2) {
        QWidget window;
        window.setWindowTitle(args[2]);
        window.setGeometry(900, 700, 200, 100);
        window.show();
        std::puts("shown");
        std::fflush(stdout);
        return QApplication::exec();
    }
    if (mode == QLatin1String("screenshot") && args.size() > 2) {
        QScreen* screen = QApplication::primaryScreen();
        return screen && screen->grabWindow(0).save(args[2]) ? 0 : 1;
    }
    if (mode == QLatin1String("clipboard")) {
        std::fputs(QApplication::clipboard()->text().toUtf8().constData(), stdout);
        return 0;
    }
    std::fputs("usage: x_probe window TITLE | screenshot FILE | clipboard\n", stderr);
    return 2;
}
