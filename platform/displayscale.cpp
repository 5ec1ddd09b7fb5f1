/*
 * Turns a percentage into Qt's scale variable and makes the application object under it, once or,
 * if the window would not fit the screen, twice. The INI reading and the fitting arithmetic are
 * separate functions without side effects; createScaledApplication alone changes the environment
 * and gApplied, which appliedScaleFactor later reports.
 */
#include "platform/displayscale.h"

#include "platform/paths.h"

#include <QScreen>
#include <QSettings>

#include <cmath>

namespace {

const char kScaleVariable[] = "QT_SCALE_FACTOR";
double gApplied = 1.0;

void setScaleVariable(double factor)
{
    if (std::abs(factor - 1.0) < 1e-6)
        qunsetenv(kScaleVariable);
    else
        qputenv(kScaleVariable, QByteArray::number(factor, 'f', 4));
}

} // namespace

int displayScaleSetting(const QString &iniPath)
{
    if (!fileExists(iniPath))
        return 100;
    QSettings ini(iniPath, QSettings::IniFormat);
    QString text = ini.value(QStringLiteral("Display/Scale")).toString().trimmed();
    if (text.endsWith(QLatin1Char('%')))
        text.chop(1);
    bool ok = false;
    const double value = text.trimmed().toDouble(&ok);
    // Written as a negation so that NaN is turned away together with zero and negative numbers.
    if (!ok || !(value > 0))
        return 100;
    int best = kDisplayScales[0];
    for (int scale : kDisplayScales) {
        // Strictly less, so a tie stays with the smaller scale: 137.5 gives 125.
        if (std::abs(scale - value) < std::abs(best - value))
            best = scale;
    }
    return best;
}

int displayScaleSetting()
{
    return displayScaleSetting(resolvePath(QStringLiteral("TarvirUvevavaz.ini")));
}

QSize windowSizeWithFrame(const QSize &clientSize)
{
    return clientSize + QSize(16, 48);
}

double fittingScaleFactor(double current, const QSize &windowSize, const QSize &available)
{
    if (windowSize.isEmpty() || available.isEmpty())
        return current;
    const double ratio = std::min(double(available.width()) / windowSize.width(),
                                  double(available.height()) / windowSize.height());
    if (ratio >= 1.0)
        return current;
    // Down to whole hundredths, so rounding of the screen's logical size never tips it over.
    return std::max(0.25, std::floor(current * ratio * 100.0) / 100.0);
}

std::unique_ptr<QApplication>
createScaledApplication(int &argc, char **argv, const QSize &clientSize, int scalePercent,
                        const std::function<QApplication *(int &, char **)> &make)
{
    bool given = false;
    double base = qEnvironmentVariable(kScaleVariable).toDouble(&given);
    if (!given || !(base > 0))
        base = 1.0;
    double factor = base * scalePercent / 100.0;
    setScaleVariable(factor);
    std::unique_ptr<QApplication> app(make(argc, argv));
    const QScreen *screen = QGuiApplication::primaryScreen();
    if (!screen) {
        gApplied = factor / base;
        return app;
    }
    const double fitting =
        fittingScaleFactor(factor, windowSizeWithFrame(clientSize), screen->availableGeometry().size());
    if (fitting != factor) {
        // The first object must be gone before the second is made, as Qt allows one application
        // object at a time.
        app.reset();
        factor = fitting;
        setScaleVariable(factor);
        app.reset(make(argc, argv));
    }
    // A factor that was already in the environment is divided out, leaving the share added here.
    gApplied = factor / base;
    return app;
}

double appliedScaleFactor()
{
    return gApplied;
}
