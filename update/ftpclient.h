#pragma once

#include <QByteArray>
#include <QString>

#include <stdexcept>

// A failed step of the shared FTP client. The text says what went wrong; it never holds the
// password.
class FtpError : public std::runtime_error
{
public:
    explicit FtpError(const QString &message)
        : std::runtime_error(message.toStdString()), mMessage(message)
    {
    }
    const QString &message() const { return mMessage; }

private:
    QString mMessage;
};

// The window's FTP client: one libcurl handle that keeps its control connection open between
// steps, active data connections, ASCII type. Every step blocks until it ends (within the limits
// of ftpTimeouts()) and throws FtpError when it fails.
class FtpClient
{
public:
    FtpClient();
    ~FtpClient();
    FtpClient(const FtpClient &) = delete;
    FtpClient &operator=(const FtpClient &) = delete;

    // Written before every Connect.
    QString Host;
    QString Username;
    QString Password;
    int Port = 21;

    // Opens the control connection and logs in; an open connection to the same server and
    // account is kept and checked instead.
    void Connect();
    // Makes the folder the current server folder.
    void ChangeDir(const QString &folder);
    // Fetches a file of the current server folder into a new local file (a path of the working
    // folder). Fails, writing nothing, when the local file already exists; a transfer that breaks
    // off leaves no local file either.
    void Get(const QString &remoteFile, const QString &localPath);
    // Fetches a small file of the current server folder byte for byte (image type), at most
    // maxBytes long.
    QByteArray getBytes(const QString &remoteFile, qint64 maxBytes);
    bool Connected() const { return mConnected; }
    // Closes the control connection (QUIT); nothing happens when it is closed already.
    void Disconnect();

    const QString &currentDir() const { return mDir; }

private:
    enum class Type { Ascii, Image };
    QByteArray fetch(const QString &remoteFile, Type type, qint64 maxBytes);
    void perform(const QByteArray &url, bool noBody, Type type, QByteArray *sink, qint64 maxBytes);

    void *mCurl = nullptr; // CURL*, kept out of the header
    QString mDir;
    bool mConnected = false;
};
