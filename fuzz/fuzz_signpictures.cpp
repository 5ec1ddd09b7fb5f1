// The sign picture table's text form: any bytes give a table whose categories are unique and whose
// entries are all there, never a crash.

#include "study/signpictures.h"

#include <QSet>

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const SignPictureTable table = SignPictureTable::parse(bytes);
    const QStringList &categories = table.categories();
    if (QSet<QString>(categories.begin(), categories.end()).size() != categories.size())
        std::abort();
    for (const QString &category : categories) {
        const int n = table.positionCount(category);
        for (int p = 0; p < n; ++p) {
            if (table.entry(category, p).isEmpty())
                std::abort();
        }
        if (!table.entry(category, n).isEmpty() || !table.entry(category, -1).isEmpty())
            std::abort();
    }
    return 0;
}
