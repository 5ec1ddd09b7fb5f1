// Saves what an X window shows, for the real-window tests: a PNG to look at, or a binary PPM (P6)
// that a test script reads pixel by pixel without an image library.
// Usage: windowgrab WINDOW_ID OUT.png|OUT.ppm   (on the display of DISPLAY)

#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <cstdio>

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: windowgrab WINDOW_ID OUT.png|OUT.ppm\n");
        return 2;
    }
    bool ok = false;
    const WId window = QByteArray(argv[1]).toULongLong(&ok, 0);
    QScreen *screen = QGuiApplication::primaryScreen();
    if (!ok || !screen) {
        std::fprintf(stderr, "windowgrab: no window %s or no screen\n", argv[1]);
        return 1;
    }
    const QImage image = screen->grabWindow(window).toImage().convertToFormat(QImage::Format_RGB888);
    if (image.isNull() || !image.save(QString::fromLocal8Bit(argv[2]))) {
        std::fprintf(stderr, "windowgrab: cannot grab %s into %s\n", argv[1], argv[2]);
        return 1;
    }
    return 0;
}
