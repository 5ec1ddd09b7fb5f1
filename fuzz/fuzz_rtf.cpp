// RTF documents (introduction and inspection documents): any bytes give a document, never a
// crash, a hang or a leak.

#include "fuzz/fuzzsupport.h"
#include "platform/rtfreader.h"

#include <QTextDocument>

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    fuzzsupport::startApplication();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    QTextDocument document;
    readRtf(bytes, &document);
    // Laying the document out touches every block, table and picture it holds.
    document.setTextWidth(600);
    (void)document.size();
    (void)document.toPlainText();
    return 0;
}
