// Online updates: what the question-bank update and the program update share.

#include "shell/Unit2.h"

#include "update/serversettings.h"

void TForm2::buildUpdateParts()
{
}

void TForm2::applyServerSettings()
{
    const UpdateServerSettings s = UpdateServerSettings::load();
    FTP.Host = s.host;
    FTP.Username = s.username;
    FTP.Password = s.password;
    FTP.Port = s.port;
}

void TForm2::setUpdateStatus(const QStringList &lines)
{
    updatestatus->setLines(lines);
}
