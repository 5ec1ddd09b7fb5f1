// The configuration file TarvirUvevavaz.ini and the signature file of a program update: any bytes
// give settings (a port in range or 0) and a key or signature of the right size or none.

#include "fuzz/fuzzsupport.h"
#include "update/ftpcurl.h"
#include "update/serversettings.h"
#include "update/signature.h"

#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    fuzzsupport::enterProgramFolder(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzzsupport::writeInput(configurationFileName(), data, size);
    const UpdateServerSettings s = UpdateServerSettings::load();
    if (s.port < 0 || s.port > 65535)
        std::abort();
    const QByteArray key = ed25519PublicKey(s.publicKey);
    if (!key.isEmpty() && key.size() != 32)
        std::abort();
    ftpcurl::url(s.host, s.port, QStringLiteral("/public_html/questions"),
                 QStringLiteral("qcount.txt"));

    const QByteArray file(reinterpret_cast<const char *>(data), qsizetype(size));
    const QByteArray signature = ed25519Signature(file);
    if (!signature.isEmpty() && signature.size() != 64)
        std::abort();
    if (!signature.isEmpty() && key.size() == 32)
        verifyEd25519(file, signature, key);
    return 0;
}
