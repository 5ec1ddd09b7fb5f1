#include "platform/rtfreader.h"

#include "platform/textlist.h"

#include <QHash>
#include <QImage>
#include <QStringDecoder>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextTable>
#include <QUrl>

#include <algorithm>
#include <array>
#include <atomic>
#include <climits>
#include <map>
#include <memory>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace {

// Deeper groups than this are skipped whole: no word processor nests so deep, and the saved
// states stay bounded whatever the input.
constexpr int kMaxDepth = 200;
// Word processors write at most 63 cells a row.
constexpr int kMaxColumns = 63;
// Measures in twips are kept within 22 inches; font sizes within 1 to 1638 points.
constexpr int kMaxTwips = 31680;
constexpr int kTwipsPerPixel = 15;
constexpr size_t kFormatCacheSize = 32;

enum class Kw {
    // destinations
    Fonttbl, Colortbl, Pict, Shppict, SkipDest,
    // document
    Ansi, Mac, Pc, Pca, Ansicpg, Deff, Uc, U, Bin, Paperw, Margl, Margr,
    // character formatting
    Plain, B, I, Ul, UlOn, Ulnone, Strike, Fs, F, Cf, Cb, Super, Sub, Nosupersub, V,
    // paragraph formatting
    Pard, Ql, Qr, Qc, Qj, Li, Ri, Fi, Sb, Sa, Intbl,
    // tables
    Trowd, Cellx, Cell, Row, Nestcell, Nestrow,
    // breaks and special characters
    Par, Line, Tab, Page, Emdash, Endash, Lquote, Rquote, Ldblquote, Rdblquote, Bullet, Emspace,
    Enspace, Qmspace, Zwj, Zwnj, Ltrmark, Rtlmark,
    // inside the font table and pictures
    Fcharset, Cpg, Red, Green, Blue, Pngblip, Jpegblip, Otherblip, Picw, Pich, Picwgoal, Pichgoal,
    Picscalex, Picscaley,
};

struct Keyword
{
    const char *name;
    Kw kw;
};

const Keyword kKeywords[] = {
    {"fonttbl", Kw::Fonttbl}, {"colortbl", Kw::Colortbl}, {"pict", Kw::Pict},
    {"shppict", Kw::Shppict},
    // Destinations whose text is not part of the document body.
    {"stylesheet", Kw::SkipDest}, {"info", Kw::SkipDest}, {"header", Kw::SkipDest},
    {"headerl", Kw::SkipDest}, {"headerr", Kw::SkipDest}, {"headerf", Kw::SkipDest},
    {"footer", Kw::SkipDest}, {"footerl", Kw::SkipDest}, {"footerr", Kw::SkipDest},
    {"footerf", Kw::SkipDest}, {"fldinst", Kw::SkipDest}, {"nonshppict", Kw::SkipDest},
    {"listtable", Kw::SkipDest}, {"listoverridetable", Kw::SkipDest}, {"revtbl", Kw::SkipDest},
    {"rsidtbl", Kw::SkipDest}, {"generator", Kw::SkipDest}, {"footnote", Kw::SkipDest},
    {"annotation", Kw::SkipDest}, {"objdata", Kw::SkipDest}, {"pn", Kw::SkipDest},
    {"xe", Kw::SkipDest}, {"tc", Kw::SkipDest}, {"txe", Kw::SkipDest},
    {"themedata", Kw::SkipDest}, {"colorschememapping", Kw::SkipDest},
    {"latentstyles", Kw::SkipDest}, {"datastore", Kw::SkipDest}, {"xmlnstbl", Kw::SkipDest},
    {"filetbl", Kw::SkipDest}, {"pgdsctbl", Kw::SkipDest}, {"template", Kw::SkipDest},
    {"ansi", Kw::Ansi}, {"mac", Kw::Mac}, {"pc", Kw::Pc}, {"pca", Kw::Pca},
    {"ansicpg", Kw::Ansicpg}, {"deff", Kw::Deff}, {"uc", Kw::Uc}, {"u", Kw::U},
    {"bin", Kw::Bin}, {"paperw", Kw::Paperw}, {"margl", Kw::Margl}, {"margr", Kw::Margr},
    {"plain", Kw::Plain}, {"b", Kw::B}, {"i", Kw::I}, {"ul", Kw::Ul}, {"uld", Kw::UlOn},
    {"uldb", Kw::UlOn}, {"ulw", Kw::UlOn}, {"ulth", Kw::UlOn}, {"uldash", Kw::UlOn},
    {"uldashd", Kw::UlOn}, {"uldashdd", Kw::UlOn}, {"ulwave", Kw::UlOn}, {"ulhair", Kw::UlOn},
    {"ulnone", Kw::Ulnone}, {"strike", Kw::Strike}, {"striked", Kw::Strike}, {"fs", Kw::Fs},
    {"f", Kw::F}, {"cf", Kw::Cf}, {"cb", Kw::Cb}, {"highlight", Kw::Cb}, {"chcbpat", Kw::Cb},
    {"super", Kw::Super}, {"sub", Kw::Sub}, {"nosupersub", Kw::Nosupersub}, {"v", Kw::V},
    {"pard", Kw::Pard}, {"ql", Kw::Ql}, {"qr", Kw::Qr}, {"qc", Kw::Qc}, {"qj", Kw::Qj},
    {"li", Kw::Li}, {"lin", Kw::Li}, {"ri", Kw::Ri}, {"rin", Kw::Ri}, {"fi", Kw::Fi},
    {"sb", Kw::Sb}, {"sa", Kw::Sa}, {"intbl", Kw::Intbl},
    {"trowd", Kw::Trowd}, {"cellx", Kw::Cellx}, {"cell", Kw::Cell}, {"row", Kw::Row},
    {"nestcell", Kw::Nestcell}, {"nestrow", Kw::Nestrow},
    {"par", Kw::Par}, {"sect", Kw::Par}, {"line", Kw::Line}, {"tab", Kw::Tab},
    {"page", Kw::Page}, {"emdash", Kw::Emdash}, {"endash", Kw::Endash}, {"lquote", Kw::Lquote},
    {"rquote", Kw::Rquote}, {"ldblquote", Kw::Ldblquote}, {"rdblquote", Kw::Rdblquote},
    {"bullet", Kw::Bullet}, {"emspace", Kw::Emspace}, {"enspace", Kw::Enspace},
    {"qmspace", Kw::Qmspace}, {"zwj", Kw::Zwj}, {"zwnj", Kw::Zwnj}, {"ltrmark", Kw::Ltrmark},
    {"rtlmark", Kw::Rtlmark},
    {"fcharset", Kw::Fcharset}, {"cpg", Kw::Cpg}, {"red", Kw::Red}, {"green", Kw::Green},
    {"blue", Kw::Blue}, {"pngblip", Kw::Pngblip}, {"jpegblip", Kw::Jpegblip},
    {"wmetafile", Kw::Otherblip}, {"emfblip", Kw::Otherblip}, {"macpict", Kw::Otherblip},
    {"dibitmap", Kw::Otherblip}, {"wbitmap", Kw::Otherblip}, {"picw", Kw::Picw},
    {"pich", Kw::Pich}, {"picwgoal", Kw::Picwgoal}, {"pichgoal", Kw::Pichgoal},
    {"picscalex", Kw::Picscalex}, {"picscaley", Kw::Picscaley},
};

const std::unordered_map<std::string_view, Kw> &keywordTable()
{
    static const std::unordered_map<std::string_view, Kw> table = [] {
        std::unordered_map<std::string_view, Kw> t;
        for (const Keyword &k : kKeywords)
            t.emplace(k.name, k.kw);
        return t;
    }();
    return table;
}

// The characters that the named control words stand for.
char16_t specialCharacter(Kw kw)
{
    switch (kw) {
    case Kw::Emdash: return 0x2014;
    case Kw::Endash: return 0x2013;
    case Kw::Lquote: return 0x2018;
    case Kw::Rquote: return 0x2019;
    case Kw::Ldblquote: return 0x201C;
    case Kw::Rdblquote: return 0x201D;
    case Kw::Bullet: return 0x2022;
    case Kw::Emspace: return 0x2003;
    case Kw::Enspace: return 0x2002;
    case Kw::Qmspace: return 0x2005;
    case Kw::Zwj: return 0x200D;
    case Kw::Zwnj: return 0x200C;
    case Kw::Ltrmark: return 0x200E;
    case Kw::Rtlmark: return 0x200F;
    case Kw::Tab: return u'\t';
    case Kw::Line: return 0x2028;
    default: return 0;
    }
}

// Bullets that word processors write in symbol fonts, whose bytes are glyph numbers rather than
// characters; we show them in the text font instead.
enum class SymbolFont { None, Symbol, Wingdings };

struct SymbolGlyph
{
    SymbolFont font;
    uchar byte;
    char16_t character;
};

const SymbolGlyph kSymbolGlyphs[] = {
    {SymbolFont::Symbol, 0xB7, 0x2022},    {SymbolFont::Symbol, 0xA7, 0x2663},
    {SymbolFont::Symbol, 0xA8, 0x2666},    {SymbolFont::Symbol, 0xA9, 0x2665},
    {SymbolFont::Symbol, 0xAA, 0x2660},    {SymbolFont::Symbol, 0xDE, 0x21D2},
    {SymbolFont::Wingdings, 0xA7, 0x25AA}, {SymbolFont::Wingdings, 0xD8, 0x27A2},
    {SymbolFont::Wingdings, 0xFC, 0x2713}, {SymbolFont::Wingdings, 0x76, 0x2756},
    {SymbolFont::Wingdings, 0x71, 0x2751}, {SymbolFont::Wingdings, 0x6E, 0x25A0},
    {SymbolFont::Wingdings, 0x6C, 0x25CF}, {SymbolFont::Wingdings, 0xA8, 0x25FB},
};

char16_t symbolGlyph(SymbolFont font, uchar byte)
{
    for (const SymbolGlyph &g : kSymbolGlyphs) {
        if (g.font == font && g.byte == byte)
            return g.character;
    }
    return 0;
}

// Code pages of the font character sets.
int codePageOfCharset(int charset)
{
    switch (charset) {
    case 77: return 10000;
    case 128: return 932;
    case 129: return 949;
    case 134: return 936;
    case 136: return 950;
    case 161: return 1253;
    case 162: return 1254;
    case 163: return 1258;
    case 177: return 1255;
    case 178: return 1256;
    case 186: return 1257;
    case 204: return 1251;
    case 222: return 874;
    case 238: return 1250;
    case 255: return 437;
    default: return 0; // the document's code page
    }
}

QByteArray codecName(int codePage)
{
    if ((codePage >= 1250 && codePage <= 1258) || codePage == 874)
        return "windows-" + QByteArray::number(codePage);
    switch (codePage) {
    case 932: return "Shift_JIS";
    case 936: return "GBK";
    case 949: return "windows-949";
    case 950: return "Big5";
    case 437:
    case 850:
    case 852:
    case 866: return "IBM" + QByteArray::number(codePage);
    case 10000: return "macintosh";
    case 65001: return "UTF-8";
    default: return {};
    }
}

// Windows-1252, the code page most documents declare, by a table built once.
QChar windows1252(uchar b)
{
    static const QString table = [] {
        QByteArray all(256, Qt::Uninitialized);
        for (int i = 0; i < 256; ++i)
            all[i] = char(i);
        return fromWindows1252(all);
    }();
    return table.at(b);
}

int clampInt(long long v, int lo, int hi)
{
    return int(std::min<long long>(std::max<long long>(v, lo), hi));
}

struct CharProps
{
    bool bold = false, italic = false, underline = false, strike = false, hidden = false;
    int vertical = 0; // 0 normal, 1 superscript, 2 subscript
    int font = -1;    // -1: the document's default font
    int halfPoints = 0; // 0: the widget's size
    int fg = 0, bg = 0; // colour table indexes, 0 automatic

    bool operator==(const CharProps &o) const
    {
        return bold == o.bold && italic == o.italic && underline == o.underline &&
               strike == o.strike && hidden == o.hidden && vertical == o.vertical &&
               font == o.font && halfPoints == o.halfPoints && fg == o.fg && bg == o.bg;
    }
    bool operator!=(const CharProps &o) const { return !(*this == o); }
};

struct ParaProps
{
    int align = 0; // 0 left, 1 right, 2 centre, 3 justify
    int left = 0, right = 0, first = 0, before = 0, after = 0; // twips
    bool inTable = false;

    bool operator==(const ParaProps &o) const
    {
        return align == o.align && left == o.left && right == o.right && first == o.first &&
               before == o.before && after == o.after && inTable == o.inTable;
    }
};

enum class Dest { Text, Skip, FontTable, ColorTable, Picture };

struct GroupState
{
    CharProps chars;
    ParaProps para;
    Dest dest = Dest::Text;
    int uc = 1;
};

struct FontDef
{
    QString name;
    int codePage = 0;
    SymbolFont symbol = SymbolFont::None;
};

enum class Blip { None, Png, Jpeg, Other };

struct Picture
{
    Blip blip = Blip::None;
    QByteArray bytes;
    int nibble = -1;
    int picw = 0, pich = 0, goalw = 0, goalh = 0, scalex = 100, scaley = 100;
};

std::atomic<quint64> gPictureSerial{0};

class RtfParser
{
public:
    explicit RtfParser(QTextDocument *doc) : mDoc(doc), mCursor(doc) {}

    void run(const char *p, const char *end)
    {
        // One edit block: the layout hears of the change once, at the end.
        mCursor.beginEditBlock();
        while (p < end) {
            const char c = *p;
            if (c == '{') {
                openGroup();
                ++p;
            } else if (c == '}') {
                closeGroup();
                ++p;
            } else if (c == '\\') {
                p = control(p + 1, end);
            } else {
                p = plain(p, end);
            }
        }
        finish();
        mCursor.endEditBlock();
    }

private:
    // ---- groups ----

    void openGroup()
    {
        mUcSkip = 0;
        mStar = false;
        if (mOverflow > 0 || int(mStack.size()) >= kMaxDepth) {
            ++mOverflow;
            return;
        }
        mStack.push_back(mCur);
    }

    void closeGroup()
    {
        mUcSkip = 0;
        mStar = false;
        if (mOverflow > 0) {
            --mOverflow;
            return;
        }
        if (mStack.empty())
            return;
        const GroupState &parent = mStack.back();
        if (mCur.dest == Dest::FontTable)
            commitFont();
        if (mCur.dest == Dest::Picture && parent.dest != Dest::Picture)
            finishPicture();
        mCur = parent;
        mStack.pop_back();
    }

    bool skipping() const { return mOverflow > 0 || mCur.dest == Dest::Skip; }

    // ---- tokens ----

    const char *plain(const char *p, const char *end)
    {
        const char *q = p;
        bool blank = true;
        while (q < end && *q != '{' && *q != '}' && *q != '\\') {
            blank = blank && (*q == ' ' || *q == '\r' || *q == '\n');
            ++q;
        }
        if (!blank)
            mStar = false;
        if (skipping())
            return q;
        switch (mCur.dest) {
        case Dest::Text:
            bodyText(p, q);
            break;
        case Dest::FontTable:
            for (; p < q; ++p) {
                if (*p == ';')
                    commitFont();
                else if (uchar(*p) >= 0x20)
                    mFontName += windows1252(uchar(*p));
            }
            break;
        case Dest::ColorTable:
            for (; p < q; ++p) {
                if (*p == ';')
                    commitColor();
            }
            break;
        case Dest::Picture:
            for (; p < q; ++p)
                pictureHex(uchar(*p));
            break;
        case Dest::Skip:
            break;
        }
        return q;
    }

    void bodyText(const char *p, const char *q)
    {
        while (p < q) {
            const uchar b = uchar(*p);
            if (b == '\r' || b == '\n') {
                ++p;
                continue;
            }
            if (mUcSkip > 0) {
                --mUcSkip;
                ++p;
                continue;
            }
            if (b >= 0x20 && b < 0x80) {
                const char *s = p;
                while (p < q && uchar(*p) >= 0x20 && uchar(*p) < 0x80)
                    ++p;
                appendLatin1(s, p - s);
                continue;
            }
            ++p;
            if (b == '\t')
                appendChar(u'\t');
            else if (b >= 0x80)
                appendByte(b);
        }
    }

    const char *control(const char *p, const char *end)
    {
        if (p >= end)
            return p;
        const char c = *p;
        if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')) {
            const char *name = p;
            while (p < end && ((*p >= 'a' && *p <= 'z') || (*p >= 'A' && *p <= 'Z')))
                ++p;
            const std::string_view word(name, size_t(std::min<ptrdiff_t>(p - name, 32)));
            bool negative = false, hasParam = false;
            long long value = 0;
            if (p + 1 < end && *p == '-' && p[1] >= '0' && p[1] <= '9') {
                negative = true;
                ++p;
            }
            while (p < end && *p >= '0' && *p <= '9') {
                hasParam = true;
                if (value < 100000000000LL)
                    value = value * 10 + (*p - '0');
                ++p;
            }
            if (p < end && *p == ' ')
                ++p;
            const int param = clampInt(negative ? -value : value, INT_MIN + 1, INT_MAX);
            return keyword(word, hasParam, param, p, end);
        }
        ++p;
        const bool star = mStar;
        mStar = false;
        if (c == '*') {
            mStar = true;
            return p;
        }
        if (skipping())
            return p;
        if (star) {
            mCur.dest = Dest::Skip;
            return p;
        }
        if (c == '\'') {
            int v = 0, n = 0;
            while (n < 2 && p < end && hexValue(uchar(*p)) >= 0) {
                v = v * 16 + hexValue(uchar(*p));
                ++p;
                ++n;
            }
            if (n == 2)
                controlByte(uchar(v));
            return p;
        }
        if (mCur.dest != Dest::Text) {
            if (mCur.dest == Dest::FontTable && (c == '\\' || c == '{' || c == '}'))
                mFontName += QLatin1Char(c);
            return p;
        }
        if (mUcSkip > 0) {
            --mUcSkip;
            return p;
        }
        switch (c) {
        case '\\':
        case '{':
        case '}':
            appendChar(char16_t(c));
            break;
        case '~': appendChar(0x00A0); break;
        case '-': appendChar(0x00AD); break;
        case '_': appendChar(0x2011); break;
        case '\r':
        case '\n': endParagraph(); break;
        default: break;
        }
        return p;
    }

    void controlByte(uchar b)
    {
        if (mCur.dest == Dest::FontTable) {
            mFontName += windows1252(b);
            return;
        }
        if (mCur.dest != Dest::Text)
            return;
        if (mUcSkip > 0) {
            --mUcSkip;
            return;
        }
        appendByte(b);
    }

    const char *keyword(std::string_view word, bool hasParam, int param, const char *p,
                        const char *end)
    {
        const auto &table = keywordTable();
        const auto it = table.find(word);
        const bool star = mStar;
        mStar = false;

        if (it != table.end() && it->second == Kw::Bin) {
            // Binary data: never read as RTF; pictures keep it.
            const qint64 n = std::min<qint64>(hasParam ? std::max(param, 0) : 0, end - p);
            if (!skipping() && mCur.dest == Dest::Picture)
                mPicture.bytes.append(p, qsizetype(n));
            if (mUcSkip > 0)
                --mUcSkip;
            return p + n;
        }
        if (skipping())
            return p;
        if (it == table.end()) {
            if (star)
                mCur.dest = Dest::Skip;
            else if (mUcSkip > 0)
                --mUcSkip;
            return p;
        }
        const Kw kw = it->second;
        if (star && kw != Kw::Shppict && kw != Kw::Pict && kw != Kw::Fonttbl &&
            kw != Kw::Colortbl) {
            mCur.dest = Dest::Skip;
            return p;
        }
        if (mUcSkip > 0 && mCur.dest == Dest::Text) {
            --mUcSkip;
            return p;
        }
        const bool on = !hasParam || param != 0;
        switch (mCur.dest) {
        case Dest::FontTable: fontTableWord(kw, param); return p;
        case Dest::ColorTable: colorTableWord(kw, param); return p;
        case Dest::Picture: pictureWord(kw, param); return p;
        case Dest::Skip: return p;
        case Dest::Text: break;
        }
        CharProps &ch = mCur.chars;
        ParaProps &pa = mCur.para;
        switch (kw) {
        case Kw::Fonttbl: mCur.dest = Dest::FontTable; startFont(); break;
        case Kw::Colortbl: mCur.dest = Dest::ColorTable; mRgb = {-1, -1, -1}; break;
        case Kw::Pict:
            mCur.dest = Dest::Picture;
            mPicture = Picture();
            break;
        case Kw::Shppict: break;
        case Kw::SkipDest: mCur.dest = Dest::Skip; break;
        case Kw::Ansi: mDocCodePage = 1252; break;
        case Kw::Mac: mDocCodePage = 10000; break;
        case Kw::Pc: mDocCodePage = 437; break;
        case Kw::Pca: mDocCodePage = 850; break;
        case Kw::Ansicpg: mDocCodePage = param; break;
        case Kw::Deff:
            mDefaultFont = param;
            mCharFormats.clear();
            break;
        case Kw::Uc: mCur.uc = clampInt(param, 0, 16); break;
        case Kw::Paperw: mPaperWidth = clampInt(param, 1440, kMaxTwips); break;
        case Kw::Margl: mLeftMargin = clampInt(param, 0, kMaxTwips); break;
        case Kw::Margr: mRightMargin = clampInt(param, 0, kMaxTwips); break;
        case Kw::U: unicode(param); break;
        case Kw::Plain: ch = CharProps(); break;
        case Kw::B: ch.bold = on; break;
        case Kw::I: ch.italic = on; break;
        case Kw::Ul:
        case Kw::UlOn: ch.underline = on; break;
        case Kw::Ulnone: ch.underline = false; break;
        case Kw::Strike: ch.strike = on; break;
        case Kw::Fs: ch.halfPoints = hasParam ? clampInt(param, 2, 3276) : 24; break;
        case Kw::F: ch.font = std::max(param, 0); break;
        case Kw::Cf: ch.fg = std::max(param, 0); break;
        case Kw::Cb: ch.bg = std::max(param, 0); break;
        case Kw::Super: ch.vertical = on ? 1 : 0; break;
        case Kw::Sub: ch.vertical = on ? 2 : 0; break;
        case Kw::Nosupersub: ch.vertical = 0; break;
        case Kw::V: ch.hidden = on; break;
        case Kw::Pard: pa = ParaProps(); break;
        case Kw::Ql: pa.align = 0; break;
        case Kw::Qr: pa.align = 1; break;
        case Kw::Qc: pa.align = 2; break;
        case Kw::Qj: pa.align = 3; break;
        case Kw::Li: pa.left = clampInt(param, -kMaxTwips, kMaxTwips); break;
        case Kw::Ri: pa.right = clampInt(param, -kMaxTwips, kMaxTwips); break;
        case Kw::Fi: pa.first = clampInt(param, -kMaxTwips, kMaxTwips); break;
        case Kw::Sb: pa.before = clampInt(param, 0, kMaxTwips); break;
        case Kw::Sa: pa.after = clampInt(param, 0, kMaxTwips); break;
        case Kw::Intbl: pa.inTable = true; break;
        case Kw::Trowd: mRowDef.clear(); break;
        case Kw::Cellx:
            if (int(mRowDef.size()) < kMaxColumns)
                mRowDef.push_back(clampInt(param, 0, kMaxTwips));
            break;
        case Kw::Cell: endCell(); break;
        case Kw::Row: endRow(); break;
        case Kw::Nestcell: appendChar(u'\t'); break;
        case Kw::Nestrow: appendChar(0x2028); break;
        case Kw::Par:
        case Kw::Page: endParagraph(); break;
        default:
            if (const char16_t c = specialCharacter(kw))
                appendChar(c);
            break;
        }
        return p;
    }

    // ---- text ----

    void beginText()
    {
        mLastTextPara = mCur.para;
        prepareOutput(false);
        if (mCur.chars != mPendingProps) {
            flushText();
            mPendingProps = mCur.chars;
        }
    }

    void appendLatin1(const char *s, qsizetype n)
    {
        if (mCur.chars.hidden)
            return;
        beginText();
        flushBytes();
        mPending.append(QLatin1StringView(s, n));
    }

    void appendChar(char16_t c)
    {
        if (mCur.chars.hidden)
            return;
        beginText();
        flushBytes();
        mPending.append(QChar(c));
    }

    void appendByte(uchar b)
    {
        if (mCur.chars.hidden)
            return;
        beginText();
        const FontDef *font = fontAt(mPendingProps.font);
        if (font && font->symbol != SymbolFont::None) {
            if (const char16_t g = symbolGlyph(font->symbol, b)) {
                flushBytes();
                mPending.append(QChar(g));
                return;
            }
        }
        const int cp = font && font->codePage ? font->codePage : mDocCodePage;
        if (cp == 1252 || codecName(cp).isEmpty()) {
            flushBytes();
            mPending.append(windows1252(b));
            return;
        }
        if (!mBytes.isEmpty() && mBytesCodePage != cp)
            flushBytes();
        mBytesCodePage = cp;
        mBytes.append(char(b));
    }

    void unicode(int value)
    {
        char16_t c = char16_t(value < 0 ? value + 65536 : value);
        const FontDef *font = fontAt(mCur.chars.font);
        // Symbol fonts' glyphs come as private-use characters U+F020 to U+F0FF.
        if (font && font->symbol != SymbolFont::None && c >= 0xF020 && c <= 0xF0FF) {
            if (const char16_t g = symbolGlyph(font->symbol, uchar(c & 0xFF)))
                c = g;
        }
        appendChar(c);
        mUcSkip = mCur.uc;
    }

    void flushBytes()
    {
        if (mBytes.isEmpty())
            return;
        auto it = mDecoders.find(mBytesCodePage);
        if (it == mDecoders.end()) {
            auto decoder = std::make_unique<QStringDecoder>(codecName(mBytesCodePage).constData(),
                                                            QStringDecoder::Flag::Stateless);
            it = mDecoders.emplace(mBytesCodePage, std::move(decoder)).first;
        }
        QStringDecoder &decoder = *it->second;
        mPending += decoder.isValid() ? QString(decoder(mBytes)) : fromWindows1252(mBytes);
        mBytes.clear();
    }

    void flushText()
    {
        flushBytes();
        if (mPending.isEmpty())
            return;
        mCursor.insertText(mPending, charFormat(mPendingProps));
        mPending.resize(0); // keeps the capacity
    }

    // ---- formats ----

    const FontDef *fontAt(int index) const
    {
        const auto it = mFonts.find(index < 0 ? mDefaultFont : index);
        return it == mFonts.end() ? nullptr : &it->second;
    }

    QColor colorAt(int index) const
    {
        return index > 0 && index < int(mColors.size()) ? mColors[size_t(index)] : QColor();
    }

    // Formats are built once per set of properties: documents switch between a handful of them
    // thousands of times.
    QTextCharFormat charFormat(const CharProps &c)
    {
        for (const auto &[props, format] : mCharFormats) {
            if (props == c)
                return format;
        }
        QTextCharFormat f;
        f.setFontWeight(c.bold ? QFont::Bold : QFont::Normal);
        f.setFontItalic(c.italic);
        f.setFontUnderline(c.underline);
        f.setFontStrikeOut(c.strike);
        if (c.halfPoints > 0)
            f.setFontPointSize(c.halfPoints / 2.0);
        if (const FontDef *font = fontAt(c.font)) {
            if (font->symbol == SymbolFont::None && !font->name.isEmpty())
                f.setFontFamilies(QStringList{font->name});
        }
        if (const QColor fg = colorAt(c.fg); fg.isValid())
            f.setForeground(fg);
        if (const QColor bg = colorAt(c.bg); bg.isValid())
            f.setBackground(bg);
        if (c.vertical == 1)
            f.setVerticalAlignment(QTextCharFormat::AlignSuperScript);
        else if (c.vertical == 2)
            f.setVerticalAlignment(QTextCharFormat::AlignSubScript);
        if (mCharFormats.size() >= kFormatCacheSize)
            mCharFormats.erase(mCharFormats.begin());
        mCharFormats.emplace_back(c, f);
        return f;
    }

    QTextBlockFormat blockFormat(const ParaProps &p)
    {
        for (const auto &[props, format] : mBlockFormats) {
            if (props == p)
                return format;
        }
        QTextBlockFormat f;
        static const Qt::Alignment aligns[] = {Qt::AlignLeft, Qt::AlignRight, Qt::AlignHCenter,
                                               Qt::AlignJustify};
        f.setAlignment(aligns[p.align]);
        f.setLeftMargin(qreal(p.left) / kTwipsPerPixel);
        f.setRightMargin(qreal(p.right) / kTwipsPerPixel);
        f.setTextIndent(qreal(p.first) / kTwipsPerPixel);
        f.setTopMargin(qreal(p.before) / kTwipsPerPixel);
        f.setBottomMargin(qreal(p.after) / kTwipsPerPixel);
        if (mBlockFormats.size() >= kFormatCacheSize)
            mBlockFormats.erase(mBlockFormats.begin());
        mBlockFormats.emplace_back(p, f);
        return f;
    }

    // Gives the cursor's block the current paragraph formatting; a block made by endParagraph
    // already has the formatting that was current then, which is nearly always still right.
    void applyBlockFormat()
    {
        if (!mBlockKnown || !(mBlockPara == mCur.para))
            mCursor.setBlockFormat(blockFormat(mCur.para));
        if (!mBlockKnown || mBlockChars != mCur.chars)
            mCursor.setBlockCharFormat(charFormat(mCur.chars));
        mBlockKnown = true;
        mBlockPara = mCur.para;
        mBlockChars = mCur.chars;
    }

    // ---- paragraphs and tables ----

    void endParagraph()
    {
        prepareOutput(false);
        flushText();
        applyBlockFormat();
        mCursor.insertBlock(blockFormat(mCur.para), charFormat(mCur.chars));
    }

    // Puts the cursor where the next output belongs: into the open table (a new row or the next
    // cell when one has ended) or back into the body after it.
    void prepareOutput(bool cell)
    {
        const bool wantTable = cell || mCur.para.inTable;
        if (!wantTable) {
            if (mTable) {
                flushText();
                mCursor = mTable->lastCursorPosition();
                mCursor.movePosition(QTextCursor::NextBlock);
                mTable = nullptr;
                mBlockKnown = false;
            }
            return;
        }
        if (!mTable) {
            flushText();
            startTable();
            mBlockKnown = false;
        } else if (mRowEnded) {
            flushText();
            mBlockKnown = false;
            mTable->appendRows(1);
            ++mRow;
            mCol = 0;
            mRowEnded = mCellEnded = false;
            mCursor = mTable->cellAt(mRow, 0).firstCursorPosition();
        } else if (mCellEnded) {
            flushText();
            mCellEnded = false;
            mBlockKnown = false;
            if (mCol >= mTable->columns()) {
                if (mTable->columns() >= kMaxColumns) {
                    mCol = mTable->columns() - 1; // further cells share the last one
                    mCursor = mTable->cellAt(mRow, mCol).lastCursorPosition();
                    mCursor.insertText(QStringLiteral(" "));
                    return;
                }
                mTable->appendColumns(1);
                // The widths were those of fewer columns.
                QTextTableFormat f = mTable->format();
                f.clearColumnWidthConstraints();
                mTable->setFormat(f);
            }
            mCursor = mTable->cellAt(mRow, mCol).firstCursorPosition();
        }
    }

    void startTable()
    {
        if (mCursor.block().length() > 1)
            mCursor.insertBlock();
        const int columns = std::max(1, int(mRowDef.size()));
        QTextTableFormat f;
        f.setBorder(1);
        f.setBorderStyle(QTextFrameFormat::BorderStyle_Solid);
        f.setBorderBrush(QColor(160, 160, 160));
        f.setBorderCollapse(true);
        f.setCellPadding(4);
        f.setCellSpacing(0);
        // Widths as shares of the page's text width, so a table fits whatever box shows it.
        if (int(mRowDef.size()) == columns) {
            const int textWidth = std::max(1440, mPaperWidth - mLeftMargin - mRightMargin);
            const int tableWidth = std::max(1, mRowDef.back());
            QList<QTextLength> widths;
            int left = 0;
            for (int right : mRowDef) {
                widths.append(QTextLength(QTextLength::PercentageLength,
                                          100.0 * std::max(0, right - left) / tableWidth));
                left = std::max(left, right);
            }
            f.setColumnWidthConstraints(widths);
            f.setWidth(QTextLength(QTextLength::PercentageLength,
                                   std::min(100.0, 100.0 * tableWidth / textWidth)));
        }
        mTable = mCursor.insertTable(1, columns, f);
        mRow = mCol = 0;
        mRowEnded = mCellEnded = false;
    }

    void endCell()
    {
        prepareOutput(true);
        flushText();
        applyBlockFormat();
        ++mCol;
        mCellEnded = true;
    }

    void endRow()
    {
        if (!mTable)
            return;
        flushText();
        mRowEnded = true;
        mCellEnded = false;
    }

    // ---- font and colour tables ----

    void startFont()
    {
        mFontIndex = -1;
        mFontCharset = 0;
        mFontCodePage = 0;
        mFontName.clear();
    }

    void fontTableWord(Kw kw, int param)
    {
        if (kw == Kw::F) {
            commitFont();
            mFontIndex = param;
        } else if (kw == Kw::Fcharset) {
            mFontCharset = param;
            mFontCodePage = codePageOfCharset(param);
        } else if (kw == Kw::Cpg) {
            mFontCodePage = param;
        } else if (kw == Kw::SkipDest) {
            mCur.dest = Dest::Skip;
        }
    }

    void commitFont()
    {
        if (mFontIndex >= 0) {
            FontDef def;
            def.name = mFontName.trimmed();
            def.codePage = mFontCodePage;
            const QString lower = def.name.toLower();
            if (lower.startsWith(QLatin1String("wingdings")))
                def.symbol = SymbolFont::Wingdings;
            else if (mFontCharset == 2 || lower == QLatin1String("symbol"))
                def.symbol = SymbolFont::Symbol;
            mFonts[mFontIndex] = def;
            mCharFormats.clear();
        }
        mFontIndex = -1;
        mFontCharset = 0;
        mFontCodePage = 0;
        mFontName.clear();
    }

    void colorTableWord(Kw kw, int param)
    {
        const int v = clampInt(param, 0, 255);
        if (kw == Kw::Red)
            mRgb[0] = v;
        else if (kw == Kw::Green)
            mRgb[1] = v;
        else if (kw == Kw::Blue)
            mRgb[2] = v;
    }

    void commitColor()
    {
        const bool any = mRgb[0] >= 0 || mRgb[1] >= 0 || mRgb[2] >= 0;
        if (mColors.size() < 4096)
            mColors.push_back(any ? QColor(std::max(mRgb[0], 0), std::max(mRgb[1], 0),
                                           std::max(mRgb[2], 0))
                                  : QColor());
        mRgb = {-1, -1, -1};
        mCharFormats.clear();
    }

    // ---- pictures ----

    void pictureWord(Kw kw, int param)
    {
        Picture &pic = mPicture;
        switch (kw) {
        case Kw::Pngblip: pic.blip = Blip::Png; break;
        case Kw::Jpegblip: pic.blip = Blip::Jpeg; break;
        case Kw::Otherblip: pic.blip = Blip::Other; break;
        case Kw::Picw: pic.picw = clampInt(param, 0, 100000); break;
        case Kw::Pich: pic.pich = clampInt(param, 0, 100000); break;
        case Kw::Picwgoal: pic.goalw = clampInt(param, 0, kMaxTwips); break;
        case Kw::Pichgoal: pic.goalh = clampInt(param, 0, kMaxTwips); break;
        case Kw::Picscalex: pic.scalex = clampInt(param, 1, 1000); break;
        case Kw::Picscaley: pic.scaley = clampInt(param, 1, 1000); break;
        case Kw::SkipDest: mCur.dest = Dest::Skip; break;
        default: break;
        }
    }

    void pictureHex(uchar c)
    {
        const int v = hexValue(c);
        if (v < 0)
            return;
        if (mPicture.nibble < 0) {
            mPicture.nibble = v;
        } else {
            mPicture.bytes.append(char(mPicture.nibble * 16 + v));
            mPicture.nibble = -1;
        }
    }

    void finishPicture()
    {
        Picture pic = std::move(mPicture);
        mPicture = Picture();
        if (pic.blip != Blip::Png && pic.blip != Blip::Jpeg)
            return;
        QImage image;
        if (!image.loadFromData(pic.bytes, pic.blip == Blip::Png ? "PNG" : "JPEG"))
            return;
        const QUrl name(QStringLiteral("rtfpicture:%1").arg(++gPictureSerial));
        mDoc->addResource(QTextDocument::ImageResource, name, image);
        QTextImageFormat f;
        f.setName(name.toString());
        const qreal w = pic.goalw > 0 ? qreal(pic.goalw) / kTwipsPerPixel : image.width();
        const qreal h = pic.goalh > 0 ? qreal(pic.goalh) / kTwipsPerPixel : image.height();
        f.setWidth(std::clamp(w * pic.scalex / 100, 1.0, 4000.0));
        f.setHeight(std::clamp(h * pic.scaley / 100, 1.0, 4000.0));
        // The picture lies in the group of its destination; it takes the paragraph around it.
        const GroupState inner = mCur;
        mCur = mStack.back();
        if (mCur.dest == Dest::Text) {
            prepareOutput(false);
            flushText();
            mCursor.insertImage(f);
        }
        mCur = inner;
    }

    static int hexValue(uchar c)
    {
        if (c >= '0' && c <= '9')
            return c - '0';
        if (c >= 'a' && c <= 'f')
            return c - 'a' + 10;
        if (c >= 'A' && c <= 'F')
            return c - 'A' + 10;
        return -1;
    }

    void finish()
    {
        flushText();
        // A last paragraph without its mark takes the formatting its text was written in, which
        // the closing braces have already undone.
        if (mCursor.currentTable() == nullptr && mCursor.block().length() > 1)
            mCursor.setBlockFormat(blockFormat(mLastTextPara));
        // The final paragraph mark opens no empty paragraph of its own.
        const QTextBlock block = mCursor.block();
        if (block.length() == 1 && block.previous().isValid() && !mTable) {
            QTextCursor previous(block.previous());
            if (previous.currentFrame() == mCursor.currentFrame())
                mCursor.deletePreviousChar();
        }
    }

    QTextDocument *mDoc;
    QTextCursor mCursor;
    GroupState mCur;
    std::vector<GroupState> mStack;
    int mOverflow = 0;
    bool mStar = false;
    int mUcSkip = 0;

    int mDocCodePage = 1252;
    // Letter paper with the margins word processors start from, in twips.
    int mPaperWidth = 12240, mLeftMargin = 1800, mRightMargin = 1800;
    int mDefaultFont = 0;
    std::map<int, FontDef> mFonts;
    int mFontIndex = -1, mFontCharset = 0, mFontCodePage = 0;
    QString mFontName;
    std::vector<QColor> mColors;
    std::array<int, 3> mRgb{-1, -1, -1};

    QString mPending;
    CharProps mPendingProps;
    ParaProps mLastTextPara;
    QByteArray mBytes;
    int mBytesCodePage = 1252;
    std::map<int, std::unique_ptr<QStringDecoder>> mDecoders;

    std::vector<std::pair<CharProps, QTextCharFormat>> mCharFormats;
    std::vector<std::pair<ParaProps, QTextBlockFormat>> mBlockFormats;
    // The formatting the cursor's block was given, when known.
    bool mBlockKnown = false;
    ParaProps mBlockPara;
    CharProps mBlockChars;

    Picture mPicture;

    QTextTable *mTable = nullptr;
    std::vector<int> mRowDef;
    int mRow = 0, mCol = 0;
    bool mRowEnded = false, mCellEnded = false;
};

} // namespace

void readRtf(const QByteArray &rtf, QTextDocument *document)
{
    const bool undo = document->isUndoRedoEnabled();
    document->setUndoRedoEnabled(false);
    document->clear();
    RtfParser(document).run(rtf.constData(), rtf.constData() + rtf.size());
    document->setUndoRedoEnabled(undo);
}

void loadRtfFile(const QString &path, QTextDocument *document)
{
    readRtf(readWholeFile(path), document);
}
