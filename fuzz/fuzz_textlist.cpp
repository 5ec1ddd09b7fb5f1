// Text list files in every encoding: decoding never fails, and what is saved reads back the same.

#include "platform/textlist.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    TextEncoding encoding;
    const QStringList lines = TextList::decode(bytes, &encoding);
    // Lines hold no line breaks, so a save and a load give the same lines back.
    const QByteArray saved = TextList::encode(lines, encoding);
    if (TextList::decode(saved) != lines)
        std::abort();
    const QByteArray ansi = TextList::encode(lines, TextEncoding::Ansi);
    if (TextList::decode(ansi) != lines)
        std::abort();
    return 0;
}
