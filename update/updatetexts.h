/*
 * Turns the situations of a program or question update into fixed English sentences. The functions
 * are inline, keep no state and build their QString from a literal, so the same call gives the
 * same text each time and the header needs no source file beside it.
 */
#pragma once

// The status lines of the online updates, as the learner reads them in the Options panel.

#include <QString>

namespace updatetext {

inline QString noConnection()
{
    return QStringLiteral("No internet conection, Connect internet and try again");
}

// Question-bank update.
inline QString questionsChecking() { return QStringLiteral("Checking for Question updates..."); }
inline QString questionsDownloading() { return QStringLiteral("Downloading Question updates..."); }
inline QString questionsDone()
{
    return QStringLiteral("Update succesfull,please close program and reopen");
}
inline QString questionsFailed()
{
    return QStringLiteral("Question update failed, Connect internet and restart the program");
}

// The 10000 is part of the literal and is not read from a constant, so a change of the limit needs
// a change of this text as well.
inline QString tooManyQuestions()
{
    return QStringLiteral("The update server offers more than 10000 questions, nothing was changed");
}
inline QString questionTooLarge()
{
    // The compiler joins the two pieces into one literal; the space at the end of the first keeps
    // "nothing" and "was" apart. 1 MiB is 1,048,576 bytes, and by this wording a file of exactly
    // that size is not too large.
    return QStringLiteral("A question file on the update server is larger than 1 MiB, nothing "
                          "was changed");
}

// Either update, when TLS was asked for and did not work out.
inline QString tlsRefused()
{
    return QStringLiteral("The update server does not offer TLS, nothing was fetched");
}
// Differs from tlsRefused in how far the connection got: there TLS was not on offer, here the
// certificate did not pass.
inline QString tlsFailed()
{
    return QStringLiteral("The update server's certificate could not be verified, nothing was "
                          "fetched");
}

// Program update.
inline QString checking() { return QStringLiteral("Checking for updates..."); }
inline QString upToDate() { return QStringLiteral("No new updates available"); }
inline QString available() { return QStringLiteral("New update available"); }
inline QString downloading() { return QStringLiteral("Downloading"); }
inline QString applying() { return QStringLiteral("Applying Update"); }
inline QString installing() { return QStringLiteral("Installing New Update"); }
inline QString invalidVersion()
{
    return QStringLiteral("The update server offers no valid version");
}
// Promises that nothing was installed, so it is true only for a stop before the program file is
// replaced; the same holds for the other texts with that ending.
inline QString notVerified()
{
    return QStringLiteral("Update could not be verified, nothing was installed");
}
inline QString notNewer()
{
    return QStringLiteral("The offered version is not newer than the installed one, nothing was "
                          "installed");
}
inline QString sizeMismatch()
{
    return QStringLiteral("The update's size does not match its release statement, nothing was "
                          "installed");
}
inline QString hashMismatch()
{
    return QStringLiteral("The update does not match its release statement, nothing was "
                          "installed");
}
// Covers only an excess over the allowed size, while sizeMismatch fits a difference in either
// direction.
inline QString tooLarge()
{
    return QStringLiteral("The update is larger than its release statement allows, nothing was "
                          "installed");
}
inline QString updateWaits()
{
    return QStringLiteral("The update is ready and will be installed when you are back on the "
                          "menu");
}
inline QString installedAtExit()
{
    return QStringLiteral("The downloaded update is being installed; the program starts again "
                          "when it is ready");
}
// Says nothing about what is left on disk, unlike updaterMissing, which states that nothing was
// installed.
inline QString notInstalled() { return QStringLiteral("Update could not be installed"); }
inline QString updaterMissing()
{
    return QStringLiteral("TarvidErevuz.exe could not be started, nothing was installed");
}

// Trust: statements bound to a platform, the signed question bank, the newest release.
inline QString wrongPlatform()
{
    return QStringLiteral("The update is for another platform, nothing was installed");
}
inline QString bankNotSigned()
{
    return QStringLiteral("The update server offers no signed question list, nothing was changed");
}
inline QString bankNotVerified()
{
    return QStringLiteral("The question update could not be verified, nothing was changed");
}
inline QString bankOlder()
{
    return QStringLiteral("The offered questions are older than the installed ones, nothing was "
                          "changed");
}
inline QString bankMismatch()
{
    return QStringLiteral("A question file does not match the signed question list, nothing was "
                          "changed");
}
// How old the newest release the server's signed latest statement names is.
inline QString newestReleaseAge(qint64 days)
{
    // Only the count 1 takes the singular: 1 gives "1 day old", 0 gives "0 days old" and 30 gives
    // "30 days old". The arg call belongs to the second branch alone, as the first has no %1 to
    // fill.
    return days == 1 ? QStringLiteral("The newest release is 1 day old")
                     : QStringLiteral("The newest release is %1 days old").arg(days);
}

} // namespace updatetext
