#pragma once

#include <QString>

// The update server settings of the configuration file TarvirUvevavaz.ini (group UpdateServer)
// in the working folder. There are no built-in values: a missing file or key leaves the value
// empty, and an empty host makes every update step fail before anything goes on the network.
struct UpdateServerSettings
{
    QString host;
    QString username;
    QString password; // never logged or shown
    int port = 21;    // 0 when the file holds something that is not a port number
    QString publicKey; // Ed25519 key, base64, that release statements must be signed with
    // TLS on the control and data connections. Require (the default, also for a missing key)
    // refuses a server without TLS; Auto asks the same and likewise never falls back to plain
    // FTP once AUTH TLS is refused (so nobody on the path can strip it); Off is plain FTP, for a
    // publisher who chooses it. A value that is none of these counts as Require, so a typo never
    // sends the password plain.
    enum class Tls { Auto, Require, Off } tls = Tls::Require;
    QString caFile;       // PEM certificates to trust instead of the system's store

    static UpdateServerSettings load();
};

// The configuration file's name, beside the trainer.
QString configurationFileName();
