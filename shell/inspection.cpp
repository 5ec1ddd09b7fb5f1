// The inspection page: the course's exterior or interior inspection document.

#include "shell/Unit2.h"

#include "study/studywidgets.h"

#include <QCursor>
#include <QGuiApplication>

namespace {

struct InspectionDocuments
{
    const char *exterior;
    const char *interior; // none for the motorcycle
};

// By course item: heavy, light, motorcycle.
const InspectionDocuments kDocuments[] = {
    {"doc\\Hmve.rtf", "doc\\Hmvi.rtf"},
    {"doc\\lmve.rtf", "doc\\Hmvi.rtf"},
    {"doc\\mve.rtf", nullptr},
};

const InspectionDocuments *courseDocuments(const Choice &course)
{
    const int i = course.itemIndex();
    return i >= 0 && i < int(std::size(kDocuments)) ? &kDocuments[i] : nullptr;
}

// Shows the busy pointer while it lives: a large document takes a moment to read.
class BusyPointer
{
public:
    BusyPointer()
    {
        QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
        // The window system changes the pointer now, not after the reading.
        QGuiApplication::sync();
    }
    ~BusyPointer() { QGuiApplication::restoreOverrideCursor(); }
    BusyPointer(const BusyPointer &) = delete;
    BusyPointer &operator=(const BusyPointer &) = delete;
};

void showInspection(TForm2 &form, const char *document)
{
    const BusyPointer busy;
    form.RichEdit4->clear();
    showRtfDocument(form.RichEdit4, QString::fromLatin1(document));
    form.showPage(form.exterior);
}

} // namespace

void TForm2::buildInspectionPage()
{
    RichEdit4 = new QTextBrowser(exterior);
    RichEdit4->setObjectName(QStringLiteral("RichEdit4"));
    RichEdit4->setGeometry(64, 50, 933, 559);
    RichEdit4->setFrameShape(QFrame::NoFrame);
    RichEdit4->setReadOnly(true);
    RichEdit4->setOpenLinks(false);
    RichEdit4->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    RichEdit4->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    QFont tahoma = winFont(QStringLiteral("Tahoma"), 11);
    tahoma.setPointSize(8);
    RichEdit4->setFont(tahoma);
    RichEdit4->document()->setDocumentMargin(16);
}

void TForm2::TextFader8Click()
{
    if (!signInAndCourseCheck())
        return;
    if (const InspectionDocuments *docs = courseDocuments(RadioGroup1))
        showInspection(*this, docs->exterior);
}

void TForm2::TextFader21Click()
{
    if (!signInAndCourseCheck())
        return;
    const InspectionDocuments *docs = courseDocuments(RadioGroup1);
    if (docs && docs->interior)
        showInspection(*this, docs->interior);
}
