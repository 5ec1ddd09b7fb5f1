/*
 * Checks the rotating advert by calling the form's timer handler by hand, so no test waits for
 * real time. Each test fills the adds folder of a fresh ProgramFolder, ticks the form and looks at
 * which picture the banner shows. The choice is random, so the loops run long enough that missing
 * a picture is practically impossible.
 */
#include "shell/Unit2.h"
#include "tests/support/programfolder.h"
#include "update/adverts.h"

#include <QImage>
#include <QSet>

#include <gtest/gtest.h>

namespace {

void writeAdvert(const QString &name, int width)
{
    // The path is relative, so a ProgramFolder must be alive for the picture to land in its adds
    // folder.
    QImage img(width, 20, QImage::Format_RGB32);
    img.fill(Qt::darkGreen);
    img.save(QStringLiteral("adds/") + name);
}

} // namespace

TEST(Adverts, NoPicturesKeepThePlaceholder)
{
    for (bool folderThere : {true, false}) {
        ProgramFolder folder;
        folder.writeQuestions(1);
        if (!folderThere)
            QDir("adds").removeRecursively();
        TForm2 form;
        const QString placeholder = form.advert->pictureSource();
        EXPECT_EQ(Countadds(), 0);
        for (int i = 0; i < 5; ++i)
            form.Timer2Timer();
        EXPECT_EQ(form.advert->pictureSource(), placeholder);
        EXPECT_TRUE(folder.messages.isEmpty());
    }
}

TEST(Adverts, RandomPictureOfTheFolderSizedToIt)
{
    ProgramFolder folder;
    folder.writeQuestions(1);
    // The widths 100, 101 and 102 encode the file number, which lets the loop below match size to
    // name.
    for (int i = 0; i < 3; ++i)
        writeAdvert(QStringLiteral("a%1.png").arg(i), 100 + i);
    QDir("adds").mkdir("older");
    folder.write("adds/older/a7.png", "not counted");
    EXPECT_EQ(Countadds(), 3);

    TForm2 form;
    QSet<QString> shown;
    for (int i = 0; i < 60; ++i) {
        form.Timer2Timer();
        shown << form.advert->pictureSource();
        // In adds\a1.png, characters 0 to 5 are the folder, the backslash and the a, so character
        // 6 is the digit; 1 means a width of 101.
        const int index = form.advert->pictureSource().mid(6, 1).toInt();
        EXPECT_EQ(form.advert->picture().size(), QSize(100 + index, 20));
        EXPECT_EQ(form.advert->size(), QSize(560, 114));
    }
    // With even odds, 60 ticks leave out one of three pictures less than once in a billion runs.
    EXPECT_EQ(shown, (QSet<QString>{"adds\\a0.png", "adds\\a1.png", "adds\\a2.png"}));
    EXPECT_EQ(form.advert->pos(), QPoint(72, 272));

    // A picture added while the program runs takes part from the next tick on; so does a hidden
    // file, which names no picture.
    writeAdvert("a3.png", 200);
    folder.write("adds/.hidden", "");
    // Three pictures, a3.png and .hidden make five; the older folder and the file in it still do
    // not count.
    EXPECT_EQ(Countadds(), 5);
    for (int i = 0; i < 80 && form.advert->pictureSource() != "adds\\a3.png"; ++i)
        form.Timer2Timer();
    EXPECT_EQ(form.advert->pictureSource(), "adds\\a3.png");
}

TEST(Adverts, NumberWithoutAPictureKeepsTheBannerQuietly)
{
    ProgramFolder folder;
    folder.writeQuestions(1);
    writeAdvert("a0.png", 120);
    folder.write("adds/banner.txt", "not a picture"); // N = 2, so a1.png is asked for too
    // This is the third file: a1.png cannot be decoded and a2.png does not exist, so number 0
    // alone yields a picture.
    folder.write("adds/a1.png", "damaged");
    TForm2 form;
    for (int i = 0; i < 40; ++i) {
        form.Timer2Timer();
        EXPECT_NE(form.advert->pictureSource(), "adds\\a1.png");
    }
    EXPECT_EQ(form.advert->pictureSource(), "adds\\a0.png");
    EXPECT_TRUE(folder.messages.isEmpty());
}
