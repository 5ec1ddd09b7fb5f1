// Question files and the category count file: any bytes give fields or a FileError, nothing else.

#include "engine/questionbank.h"
#include "platform/errors.h"
#include "platform/textlist.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const TextList list(TextList::decode(bytes));
    try {
        const QuestionFile q = QuestionFile::fromList(list);
        answerFlags(q.answerKey);
        categoryIndex(q.category);
        if (pictureKind(q.picture) == PictureKind::File)
            picturePath(q.picture);
    } catch (const FileError &) {
    }
    try {
        readCategoryCounts(list);
    } catch (const FileError &) {
    }
    return 0;
}
