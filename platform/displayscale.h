#pragma once

#include <QApplication>
#include <QSize>
#include <QString>

#include <functional>
#include <memory>

// Larger text: the whole window, text and pictures alike, grows by the [Display] Scale of
// TarvirUvevavaz.ini (100, 125, 150, 175 or 200 percent), on top of the scale the desktop sets
// (Windows' display scale, Xft.dpi or the Wayland scale, which Qt applies by itself). The layout
// keeps its logical size of 1008 x 730, so nothing moves relative to anything else.
//
// Qt 6.4 reads its scale factor (QT_SCALE_FACTOR) once, when the application object is made, and
// offers no public way to change it later. So createScaledApplication() sets it before making
// the object, then asks the screen whether the window fits its available area at that scale;
// when it does not, it makes the object again at the largest scale that fits. A window that fits
// costs nothing more; one that does not costs one more connection to the display at start.

// The scales a learner can choose, in percent.
inline const int kDisplayScales[] = {100, 125, 150, 175, 200};

// [Display] Scale of an INI file: one of kDisplayScales; another number is taken to the nearest
// of them, anything else (or no file, no key) is 100.
int displayScaleSetting(const QString &iniPath);
// The same from TarvirUvevavaz.ini of the working folder.
int displayScaleSetting();

// The factor to apply on top of the desktop's scale so that a window of windowSize logical pixels
// at factor `current` fits `available` (logical pixels at that same factor): `current` when it
// fits, else the largest that fits.
double fittingScaleFactor(double current, const QSize &windowSize, const QSize &available);

// The room a window needs on screen for a client area: its frame and title bar, generously.
QSize windowSizeWithFrame(const QSize &clientSize);

// Makes the application object with make(argc, argv) at scalePercent (on top of any
// QT_SCALE_FACTOR already set), fitting a window of clientSize into the primary screen's
// available area. Call before any other Qt object exists.
std::unique_ptr<QApplication>
createScaledApplication(int &argc, char **argv, const QSize &clientSize, int scalePercent,
                        const std::function<QApplication *(int &, char **)> &make);

// The factor createScaledApplication() chose on top of the desktop's scale (1 before it ran).
double appliedScaleFactor();
