/*
 * Loads the update server's settings from the ini file, starting from the defaults of
 * UpdateServerSettings and replacing them with what the file gives. Each value passes through
 * textValue, which makes it one text again before it is trimmed or interpreted.
 */
#include "update/serversettings.h"

#include "platform/paths.h"

#include <QSettings>
#include <QStringList>

namespace {

// QSettings reads an unquoted value holding a comma as a list; a password may well hold one.
QString textValue(const QSettings &settings, const QString &key)
{
    const QVariant v = settings.value(key);
    // An unquoted a,b arrives as a list of two and is joined back to a,b.
    if (v.typeId() == QMetaType::QStringList)
        return v.toStringList().join(QLatin1Char(','));
    return v.toString();
}

} // namespace

QString configurationFileName()
{
    return QStringLiteral("TarvirUvevavaz.ini");
}

UpdateServerSettings UpdateServerSettings::load()
{
    UpdateServerSettings s;
    const QString path = resolvePath(configurationFileName());
    if (!fileExists(path))
        return s;
    QSettings ini(path, QSettings::IniFormat);
    ini.beginGroup(QStringLiteral("UpdateServer"));
    s.host = textValue(ini, QStringLiteral("Host")).trimmed();
    // Username and password are not trimmed, as a blank may belong to them.
    s.username = textValue(ini, QStringLiteral("Username"));
    s.password = textValue(ini, QStringLiteral("Password"));
    s.publicKey = textValue(ini, QStringLiteral("PublicKey")).trimmed();
    s.caFile = textValue(ini, QStringLiteral("CAFile")).trimmed();
    const QString tls = textValue(ini, QStringLiteral("TLS")).trimmed().toLower();
    if (tls == QLatin1String("off"))
        s.tls = Tls::Off;
    else if (tls == QLatin1String("auto"))
        s.tls = Tls::Auto;
    const QString port = textValue(ini, QStringLiteral("Port")).trimmed();
    if (!port.isEmpty()) {
        bool ok = false;
        const int p = port.toInt(&ok);
        // "21x" and 70000 both give 0, while a missing or empty Port keeps the default 21.
        s.port = ok && p > 0 && p <= 65535 ? p : 0;
    }
    return s;
}
