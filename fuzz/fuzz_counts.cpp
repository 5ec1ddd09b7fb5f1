// The category count file doc\maxcount.lrn and the server's qcount.txt, read as the trainer reads
// them: counts are never negative, padding keeps them, and a save reads back the same.

#include "engine/questionbank.h"
#include "platform/errors.h"
#include "platform/textlist.h"
#include "update/questionupdate.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    TextEncoding encoding;
    TextList list(TextList::decode(bytes, &encoding));

    if (serverQuestionCount(list.value(0)) < 0)
        std::abort();

    // A file of fewer than three lines is a FileError naming it; the gauges pad it first.
    try {
        readCategoryCounts(list);
    } catch (const FileError &) {
    }
    padCategoryCounts(list);
    const std::array<int, 3> counts = readCategoryCounts(list);
    for (int c : counts) {
        if (c < 0)
            std::abort();
    }
    // The gauge page writes a count back and saves the list whole.
    list.set(0, QString::number(counts[0]));
    const QByteArray saved = TextList::encode(list.lines(), encoding);
    if (readCategoryCounts(TextList(TextList::decode(saved))) != counts)
        std::abort();
    return 0;
}
