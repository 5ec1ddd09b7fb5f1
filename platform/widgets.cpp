#include "platform/palette.h"
#include "platform/widgets.h"

#include "platform/accessibility.h"
#include "platform/errors.h"
#include "platform/paths.h"

#include <QEnterEvent>
#include <QKeyEvent>
#include <QDateTime>
#include <QFileInfo>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QHash>
#include <QImageReader>
#include <QPixmapCache>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QAbstractSlider>
#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QStackedWidget>
#include <QStyleHints>
#include <QTextEdit>

#include <utility>

PictureBox::PictureBox(QWidget *parent, const QString &name, Fit fit)
    : ClickableWidget(parent), mFit(fit)
{
    setObjectName(name);
}

void PictureBox::loadFromFile(const QString &path)
{
    const QString resolved = resolvePath(path);
    // Pictures come back often (the placeholder on every category, the answer dots on every
    // question): a decoded picture is kept while its file stays the same.
    const QString identity = fileIdentity(resolved);
    const QString key = QStringLiteral("file:") + identity;
    QPixmap pixmap;
    if (identity.isEmpty() || !QPixmapCache::find(key, &pixmap)) {
        QImageReader reader(resolved);
        const QImage image = reader.read();
        if (image.isNull())
            throw FileError(QStringLiteral("Cannot load picture \"%1\". %2")
                                .arg(nativePath(path), reader.errorString()));
        pixmap = QPixmap::fromImage(image);
        QPixmapCache::insert(key, pixmap);
    }
    setPicture(pixmap, path);
}

void PictureBox::setStoredPicture(const QString &resource)
{
    mPixmap = QPixmap();
    mSource = resource;
    mPending = true;
    if (mFit == Fit::AutoSize) {
        const QSize size = QImageReader(resource).size();
        if (size.isValid())
            resize(size);
    }
    update();
}

void PictureBox::setPictureFileLater(const QString &path)
{
    setStoredPicture(resolvePath(path));
    mSource = path;
}

const QPixmap &PictureBox::picture() const
{
    if (mPending) {
        mPending = false;
        mPixmap = QPixmap(mSource.startsWith(QLatin1Char(':')) ? mSource : resolvePath(mSource));
    }
    return mPixmap;
}

void PictureBox::setPicture(const QPixmap &pixmap, const QString &source)
{
    mPending = false;
    mPixmap = pixmap;
    mSource = source;
    if (mFit == Fit::AutoSize && !mPixmap.isNull())
        resize(mPixmap.deviceIndependentSize().toSize());
    update();
}

void PictureBox::setFit(Fit fit)
{
    mFit = fit;
    if (mPending)
        update();
    else
        setPicture(mPixmap, mSource);
}

void PictureBox::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    if (picture().isNull()) {
        if (showsFocus())
            paintFocusFrame(p, rect());
        return;
    }
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    switch (mFit) {
    case Fit::Stretch:
        p.drawPixmap(rect(), mPixmap);
        break;
    case Fit::Center: {
        QSize s = mPixmap.deviceIndependentSize().toSize();
        if (s.width() > width() || s.height() > height())
            s.scale(size(), Qt::KeepAspectRatio);
        p.drawPixmap(QRect(QPoint((width() - s.width()) / 2, (height() - s.height()) / 2), s),
                     mPixmap);
        break;
    }
    case Fit::AutoSize:
    case Fit::TopLeft:
        p.drawPixmap(0, 0, mPixmap);
        break;
    }
    if (showsFocus())
        paintFocusFrame(p, rect());
}

void PictureBox::mouseDoubleClickEvent(QMouseEvent *)
{
    emit doubleClicked();
}

FlatButton::FlatButton(QWidget *parent, const QString &name, const QString &caption,
                       const QRect &geometry)
    : QAbstractButton(parent)
{
    setObjectName(name);
    setText(caption);
    setGeometry(geometry);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::NoFocus);
    setFont(winFont(QStringLiteral("Arial"), 13, true));
}

void FlatButton::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QColor fill = mHover ? mAccent.lighter(125) : mAccent;
    if (isDown())
        fill = mAccent.darker(120);
    if (!isEnabled())
        fill = QColor(160, 160, 160);
    p.setPen(QPen(fill.darker(140), 1));
    p.setBrush(fill);
    p.drawRoundedRect(r, 5, 5);
    p.setPen(Qt::white);
    p.setFont(font());
    p.drawText(rect(), Qt::AlignCenter, text());
}

void FlatButton::enterEvent(QEnterEvent *)
{
    mHover = true;
    update();
}

void FlatButton::leaveEvent(QEvent *)
{
    mHover = false;
    update();
}

PagePanel::PagePanel(QWidget *parent, const QString &name, const QString &title,
                     const QColor &accent)
    : QWidget(parent), mTitle(title), mAccent(accent)
{
    setObjectName(name);
}

void PagePanel::paintEvent(QPaintEvent *)
{
    if (!mBackgroundLoaded) {
        mBackgroundLoaded = true;
        // A page may have a drawn background among the pictures stored with the window.
        mBackground = mPainter ? mPainter()
                               : QPixmap(QStringLiteral(":/form/page_%1.png").arg(objectName()));
    }
    QPainter p(this);
    if (!mBackground.isNull()) {
        p.drawPixmap(rect(), mBackground);
        return;
    }
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient g(0, 0, 0, height());
    g.setColorAt(0, QColor(236, 242, 252));
    g.setColorAt(1, QColor(255, 255, 255));
    p.fillRect(rect(), g);
    // Title band along the top and a thin rule along the bottom.
    QLinearGradient band(0, 0, width(), 0);
    band.setColorAt(0, mAccent);
    band.setColorAt(1, mAccent.lighter(160));
    p.fillRect(QRect(0, 0, width(), 8), band);
    p.fillRect(QRect(0, height() - 6, width(), 6), band);
    if (!mTitle.isEmpty()) {
        p.setPen(mAccent.darker(110));
        p.setFont(winFont(QStringLiteral("Arial"), 15, true));
        p.drawText(QRect(12, 12, width() - 24, 22), Qt::AlignRight | Qt::AlignVCenter,
                   mTitle.toUpper());
    }
}

QPixmap bandedPage(const QRect &band)
{
    QPixmap pix(1008, 730);
    QPainter p(&pix);
    QLinearGradient blue(0, 0, 0, 730);
    blue.setColorAt(0, winColor(palette::kDarkBlue).lighter(115));
    blue.setColorAt(1, winColor(palette::kDarkBlue).darker(130));
    p.fillRect(pix.rect(), blue);
    QLinearGradient maroon(band.left(), 0, band.right(), 0);
    maroon.setColorAt(0, QColor(128, 0, 0));
    maroon.setColorAt(1, QColor(96, 0, 0));
    p.fillRect(band, maroon);
    return pix;
}

QLabel *makeLabel(QWidget *parent, const QString &name, const QString &text,
                  const QRect &geometry)
{
    auto *l = new QLabel(text, parent);
    // Labels show text from files (questions, topics, notes): never read as markup.
    l->setTextFormat(Qt::PlainText);
    l->setObjectName(name);
    l->setGeometry(geometry);
    return l;
}

QColor winColor(unsigned value)
{
    return QColor(int(value & 0xFF), int((value >> 8) & 0xFF), int((value >> 16) & 0xFF));
}

namespace {

// A face that shows a font family of the window: a stand-in for a heavy face is drawn bold, a
// stand-in for a narrow face is pressed together (stretch in percent, 0: as it is).
struct FontFace {
    QString family;
    bool bold = false;
    int stretch = 0;
};

// Each family of the window with its faces in order of preference; the first one installed is
// used, the last one when none is. On Windows the named fonts are used where present (Arial
// Narrow and Arial Rounded MT Bold come with other products and may be missing); elsewhere
// their metric twins from fonts-liberation and fonts-dejavu stand in.
const QHash<QString, QList<FontFace>> &fontFaces()
{
    static const QHash<QString, QList<FontFace>> faces = {
#ifdef Q_OS_WIN
        {QStringLiteral("Arial"), {{QStringLiteral("Arial")}, {QStringLiteral("Liberation Sans")}}},
        {QStringLiteral("Arial Narrow"),
         {{QStringLiteral("Arial Narrow")},
          {QStringLiteral("Liberation Sans Narrow")},
          {QStringLiteral("Arial"), false, 82}}},
        {QStringLiteral("Tahoma"), {{QStringLiteral("Tahoma")}, {QStringLiteral("DejaVu Sans")}}},
        {QStringLiteral("Arial Rounded MT Bold"),
         {{QStringLiteral("Arial Rounded MT Bold")},
          {QStringLiteral("DejaVu Sans"), true},
          {QStringLiteral("Arial"), true}}},
#else
        {QStringLiteral("Arial"), {{QStringLiteral("Liberation Sans")}}},
        {QStringLiteral("Arial Narrow"), {{QStringLiteral("Liberation Sans Narrow")}}},
        {QStringLiteral("Tahoma"), {{QStringLiteral("DejaVu Sans")}}},
        {QStringLiteral("Arial Rounded MT Bold"), {{QStringLiteral("DejaVu Sans"), true}}},
#endif
    };
    return faces;
}

// Resolved once per family: the installed fonts do not change while we run.
FontFace resolveFamily(const QString &family)
{
    static QHash<QString, FontFace> resolved;
    const auto known = resolved.constFind(family);
    if (known != resolved.constEnd())
        return *known;
    const auto choice = fontFaces().constFind(family);
    if (choice == fontFaces().constEnd())
        return {family};
    const QList<FontFace> &faces = *choice;
    if (faces.size() == 1 || !QGuiApplication::instance())
        return faces.first(); // nothing to choose, or no font list yet
    const QStringList installed = QFontDatabase::families();
    FontFace face = faces.last();
    for (const FontFace &f : faces) {
        if (installed.contains(f.family, Qt::CaseInsensitive)) {
            face = f;
            break;
        }
    }
    resolved.insert(family, face);
    return face;
}

} // namespace

QFont winFont(const QString &family, int pixelHeight, bool bold)
{
    const FontFace face = resolveFamily(family);
    QFont font(face.family);
    font.setPixelSize(pixelHeight);
    font.setBold(bold || face.bold);
    if (face.stretch)
        font.setStretch(face.stretch);
    return font;
}

FitLabel::FitLabel(QWidget *parent, const QString &name, const QString &text,
                   const QRect &geometry)
    : QLabel(text, parent)
{
    setTextFormat(Qt::PlainText);
    setObjectName(name);
    setGeometry(geometry);
}

QFont FitLabel::fittedFont() const
{
    QFont f = font();
    const int room = contentsRect().width();
    int size = f.pixelSize() > 0 ? f.pixelSize() : QFontMetrics(f).height();
    f.setPixelSize(size);
    while (size > 6 && QFontMetrics(f).horizontalAdvance(text()) > room) {
        --size;
        f.setPixelSize(size);
    }
    return f;
}

void FitLabel::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.setFont(fittedFont());
    p.setPen(palette().color(QPalette::WindowText));
    p.drawText(contentsRect(), int(alignment()), text());
}

namespace {

// The page a widget lies on: its ancestor that is a page of a stacked widget, else its window.
QObject *pageOf(QWidget *w)
{
    for (QWidget *p = w; p; p = p->parentWidget()) {
        if (qobject_cast<QStackedWidget *>(p->parentWidget()) || p->isWindow())
            return p;
    }
    return nullptr;
}

// Widgets whose double-click means something of its own: select a word, page a scroll bar.
bool takesDoubleClicks(QWidget *w)
{
    for (QWidget *p = w; p && !p->isWindow(); p = p->parentWidget()) {
        if (qobject_cast<QLineEdit *>(p) || qobject_cast<QTextEdit *>(p) ||
            qobject_cast<QPlainTextEdit *>(p) || qobject_cast<QAbstractSlider *>(p))
            return true;
    }
    return false;
}

// The trainer's own windows: a dialog (the file dialog of a save, a message) keeps the toolkit's
// double-clicks, which open a folder or pick an entry there.
bool isDialog(QWidget *w)
{
    return qobject_cast<QDialog *>(w->window()) != nullptr;
}

} // namespace

bool ClickGate::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    if (type != QEvent::MouseButtonPress && type != QEvent::MouseButtonDblClick &&
        type != QEvent::MouseButtonRelease)
        return false;
    auto *widget = qobject_cast<QWidget *>(watched);
    if (!widget)
        return false;
    auto *e = static_cast<QMouseEvent *>(event);
    // The same event passed on to a parent: decided already.
    if (e->timestamp() == mLastTime && type == mLastType && e->button() == mLastButton &&
        e->globalPosition() == mLastPos) {
        if (mLastDecision)
            event->accept();
        return mLastDecision;
    }

    bool drop = false;
    if (type == QEvent::MouseButtonPress) {
        const QStyleHints *hints = QGuiApplication::styleHints();
        const QPointF moved = e->globalPosition() - mPressPos;
        const bool second = mPressButton == e->button() &&
                            e->timestamp() - mPressTime <
                                quint64(hints->mouseDoubleClickInterval()) &&
                            qAbs(moved.x()) <= hints->mouseDoubleClickDistance() &&
                            qAbs(moved.y()) <= hints->mouseDoubleClickDistance();
        QObject *page = pageOf(widget);
        if (second) {
            mDropping = !(page == mPressPage && takesDoubleClicks(widget));
            mSecondAt = e->timestamp();
            // A third quick press starts a new click, as the toolkit counts it.
            mPressButton = Qt::NoButton;
        } else {
            mDropping = false;
            mPressButton = e->button();
            mPressTime = e->timestamp();
            mPressPos = e->globalPosition();
            mPressPage = page;
        }
        drop = mDropping;
    } else if (type == QEvent::MouseButtonDblClick) {
        // Widgets get the double-click in place of the second press.
        if (mSecondAt != e->timestamp() || mPressButton != Qt::NoButton) {
            mDropping = !(pageOf(widget) == mPressPage && takesDoubleClicks(widget));
            mPressButton = Qt::NoButton;
        }
        mSecondAt = e->timestamp();
        drop = mDropping;
    } else {
        drop = mDropping;
        if (e->buttons() == Qt::NoButton)
            mDropping = false;
    }
    mLastTime = e->timestamp();
    mLastType = type;
    mLastButton = e->button();
    mLastPos = e->globalPosition();
    // Followed in a dialog too, so a double-click that closes one never acts on the page below.
    if (isDialog(widget))
        drop = false;
    mLastDecision = drop;
    if (drop)
        event->accept();
    return drop;
}

KeyRepeatGate::KeyRepeatGate(QObject *parent) : QObject(parent)
{
    mClock.start();
}

bool KeyRepeatGate::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    if (type != QEvent::KeyPress && type != QEvent::KeyRelease && type != QEvent::ShortcutOverride)
        return QObject::eventFilter(watched, event);
    auto *key = static_cast<QKeyEvent *>(event);
    const int code = key->key();
    const qint64 now = mClock.elapsed();
    const bool optionKey = code >= Qt::Key_1 && code <= Qt::Key_4;
    if (type == QEvent::KeyRelease) {
        // Only the key let go last counts: a repeat's press follows its release at once.
        mReleasedAt.clear();
        if (optionKey)
            mReleasedAt.insert(code, now);
        return false;
    }
    if (!optionKey) {
        if (type == QEvent::KeyPress)
            mReleasedAt.clear();
        return QObject::eventFilter(watched, event);
    }
    // A press is offered first for the shortcuts, then delivered: one verdict serves both.
    bool repeat;
    if (type == QEvent::KeyPress && mRepeating.contains(code)) {
        repeat = mRepeating.take(code);
    } else {
        const auto released = mReleasedAt.constFind(code);
        repeat = key->isAutoRepeat() ||
                 (released != mReleasedAt.constEnd() && now - released.value() <= kRepeatGapMs);
        if (type == QEvent::ShortcutOverride)
            mRepeating.insert(code, repeat);
    }
    if (type == QEvent::KeyPress)
        mReleasedAt.clear();
    if (!repeat)
        return false;
    // Taken: an accepted override keeps the shortcuts from acting; the press itself goes nowhere.
    event->accept();
    return true;
}

void showPictureFile(PictureBox *box, const QString &path)
{
    if (box->pictureSource() == path && !box->picture().isNull())
        return;
    box->loadFromFile(path);
}

void setTextColor(QLabel *label, const QColor &color)
{
    QPalette pal = label->palette();
    pal.setColor(QPalette::WindowText, color);
    label->setPalette(pal);
}
