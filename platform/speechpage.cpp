#include "platform/speechpage.h"

#include "platform/errors.h"
#include "platform/message.h"
#include "platform/widgets.h"

#include <QApplication>
#include <QKeyEvent>
#include <QShortcut>
#include <QStackedWidget>
#include <QWidget>

namespace {

std::unique_ptr<Speaker> &speakerSlot()
{
    static std::unique_ptr<Speaker> speaker;
    return speaker;
}

// The reader whose page is being said; its button shows "Stop reading" meanwhile.
QPointer<PageReader> &speakingReader()
{
    static QPointer<PageReader> reader;
    return reader;
}

const char *const kReadCaption = "Read aloud (F5)";
const char *const kStopCaption = "Stop reading (F5)";

// Esc stops reading wherever the focus is, and still does what it does on the page (leaves a
// dialog, goes back to the menu): it is watched, never taken.
class EscapeStopsReading : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if ((event->type() == QEvent::ShortcutOverride || event->type() == QEvent::KeyPress) &&
            static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape && speakerSlot() &&
            speakerSlot()->isSpeaking())
            speakerSlot()->stop();
        return false;
    }
};

void connectSpeaker(Speaker *speaker)
{
    QObject::connect(speaker, &Speaker::unavailable, speaker,
                     [](const QString &message) { runGuarded([&] { showMessage(message); }); });
    // Said to the end or stopped: the page's button offers to read again.
    QObject::connect(speaker, &Speaker::finished, speaker, [] {
        PageReader *reader = speakingReader();
        speakingReader() = nullptr;
        if (reader)
            reader->updateButton();
    });
    if (qApp) {
        static bool watching = false;
        if (!watching) {
            watching = true;
            qApp->installEventFilter(new EscapeStopsReading(qApp));
        }
    }
}

} // namespace

ReadingParts questionReadingParts(const QString &stem, const QStringList &statements,
                                  const QStringList &options)
{
    ReadingParts r;
    r.parts << stem.simplified();
    for (const QString &s : statements) {
        if (!s.trimmed().isEmpty())
            r.parts << s.simplified();
    }
    for (int i = 0; i < options.size() && i < 4; ++i) {
        QString text = options.at(i).simplified();
        const QString number = QString::number(i + 1);
        if (!text.startsWith(number + QLatin1Char('.')) &&
            !text.startsWith(number + QLatin1Char(' ')) && !text.isEmpty())
            text = number + QStringLiteral(". ") + text;
        r.keyed[size_t(i)] = int(r.parts.size());
        r.parts << text;
    }
    return r;
}

Speaker &sharedSpeaker()
{
    std::unique_ptr<Speaker> &slot = speakerSlot();
    if (!slot) {
        slot = std::make_unique<Speaker>();
        connectSpeaker(slot.get());
    }
    return *slot;
}

void setSharedSpeechEngine(std::unique_ptr<SpeechEngine> engine)
{
    std::unique_ptr<Speaker> &slot = speakerSlot();
    slot.reset();
    if (engine) {
        slot = std::make_unique<Speaker>(std::move(engine));
        connectSpeaker(slot.get());
    }
}

PageReader::PageReader(QWidget *page, const QRect &button, Parts parts)
    : QObject(page), mPage(page), mParts(std::move(parts))
{
    setObjectName(QStringLiteral("PageReader"));
    if (!button.isEmpty()) {
        mButton = new FlatButton(page, QStringLiteral("ReadAloud") + page->objectName(),
                                 QString::fromLatin1(kReadCaption), button);
        mButton->setToolTip(QStringLiteral("F5 reads the page aloud, F5 or Esc stops; Shift+1 to "
                                           "Shift+4 read one answer again"));
        connect(mButton, &QAbstractButton::clicked, this, guarded(this, &PageReader::toggle));
    }
    // Window-wide keys of the page: they act only while the page is shown.
    auto addKey = [this](const QKeySequence &key, std::function<void()> action) {
        auto *shortcut = new QShortcut(key, mPage);
        shortcut->setContext(Qt::WindowShortcut);
        shortcut->setAutoRepeat(false);
        connect(shortcut, &QShortcut::activated, this, guarded(std::move(action)));
    };
    addKey(QKeySequence(Qt::Key_F5), [this] { toggle(); });
    for (int k = 1; k <= 4; ++k)
        addKey(QKeySequence(Qt::SHIFT | (Qt::Key_0 + k)), [this, k] { readKeyed(k); });
    page->installEventFilter(this);
    // A page of a page control is left when another becomes the current one, shown on screen
    // or not.
    if (auto *pages = qobject_cast<QStackedWidget *>(page->parentWidget())) {
        connect(pages, &QStackedWidget::currentChanged, this, [this, pages] {
            if (pages->currentWidget() != mPage && speakingReader() == this)
                stop();
        });
    }
}

PageReader *PageReader::attach(QWidget *page, const QRect &button, Parts parts)
{
    if (PageReader *existing = of(page))
        return existing;
    return new PageReader(page, button, std::move(parts));
}

PageReader *PageReader::of(const QWidget *page)
{
    for (QObject *child : page->children()) {
        if (auto *reader = qobject_cast<PageReader *>(child))
            return reader;
    }
    return nullptr;
}

bool PageReader::isReading() const
{
    return speakingReader() == this && speakerSlot() && speakerSlot()->isSpeaking();
}

void PageReader::toggle()
{
    if (isReading())
        stop();
    else
        read();
}

void PageReader::read()
{
    mLast = mParts ? mParts() : ReadingParts{};
    say(mLast.parts);
}

void PageReader::readKeyed(int k)
{
    if (k < 1 || k > 4)
        return;
    // The parts of the page as it shows now: the learner may have moved on since the last read.
    mLast = mParts ? mParts() : ReadingParts{};
    const int part = mLast.keyed[size_t(k - 1)];
    if (part < 0 || part >= mLast.parts.size())
        return;
    say({mLast.parts.at(part)});
}

void PageReader::say(const QStringList &parts)
{
    Speaker &speaker = sharedSpeaker();
    // Whatever is being said ends first (its reader's button goes back), then this page speaks.
    speaker.stop();
    speakingReader() = this;
    speaker.say(parts);
    updateButton();
}

void PageReader::stop()
{
    if (speakingReader() == this) {
        speakingReader() = nullptr;
        if (speakerSlot())
            speakerSlot()->stop();
    }
    updateButton();
}

void PageReader::updateButton()
{
    if (mButton)
        mButton->setText(QString::fromLatin1(isReading() ? kStopCaption : kReadCaption));
}

bool PageReader::eventFilter(QObject *watched, QEvent *event)
{
    // Another page shown (or the window closed): silent at once.
    if (watched == mPage && event->type() == QEvent::Hide && speakingReader() == this)
        stop();
    return false;
}
