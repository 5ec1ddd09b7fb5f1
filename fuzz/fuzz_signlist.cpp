// A sign category's list doc\<category>.lrn, loaded into the catalogue's sign list as the signs
// page loads it: any bytes load, and the list saves and loads back the same.

#include "fuzz/fuzzsupport.h"
#include "platform/listbox.h"

#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    fuzzsupport::startApplication();
    fuzzsupport::enterProgramFolder(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzzsupport::writeInput(QStringLiteral("doc/SIGNS.lrn"), data, size);
    ListBox signs;
    signs.loadFromFile(QStringLiteral("doc\\signs.lrn"));
    if (signs.count() != signs.lineCount())
        std::abort();
    for (int row = 0; row < signs.count(); ++row)
        signs.selectQuietly(row);
    signs.saveToFile(QStringLiteral("doc\\copy.lrn"));
    ListBox copy;
    copy.loadFromFile(QStringLiteral("doc\\copy.lrn"));
    if (copy.lines() != signs.lines())
        std::abort();
    return 0;
}
