// The version files doc\ver.txt and the server's ver.txt: an offered version the trainer accepts
// names a download inside the program folder, and once recorded in doc\ver.txt it reads back the
// same, so the next check finds the program up to date.

#include "fuzz/fuzzsupport.h"
#include "platform/paths.h"
#include "platform/platforminfo.h"
#include "platform/textlist.h"
#include "update/programupdate.h"
#include "update/releasestatement.h"

#include <QFileInfo>

#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    fuzzsupport::enterProgramFolder(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const QString version = TextList::decode(bytes).value(0);
    if (!isUsableVersion(version))
        return 0;
    const QString file = releaseFileNames(platformName(), version).download;
    const QFileInfo where(resolvePath(file));
    if (where.absolutePath() != QFileInfo(QDir::currentPath()).absoluteFilePath())
        std::abort();
    // Recorded as the installed version: a new list of one line, as the update writes it.
    if (TextList::decode(TextList::encode({version}, TextEncoding::Ansi)).value(0) != version)
        std::abort();
    return 0;
}
