/*
 * Reads RTF bytes into a QTextDocument, or plain text when the bytes do not begin as RTF.
 * RtfParser goes token by token: braces save and restore mCur, control words change it or switch
 * its destination, and text goes where the destination says. Body text gathers in mPending until
 * its formatting changes or a paragraph, cell or picture ends it, and is then inserted at mCursor.
 * Tables grow lazily: \cell and \row only mark an end, and prepareOutput moves on when more output
 * comes. Fonts, colours and styles are looked up by number, so their tables must come before the
 * text that uses them.
 */
#include "platform/rtfreader.h"

#include "platform/textlist.h"

#include <QHash>
#include <QImage>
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
// Rows made at once when a table starts; more are added as they come.
constexpr int kMaxLookaheadRows = 1000000;
// Measures in twips are kept within 22 inches; font sizes within 1 to 1638 points.
constexpr int kMaxTwips = 31680;
// An inch is 1440 twips, so 15 to a pixel means 96 pixels an inch: an indent of 720 twips becomes
// 48 pixels.
constexpr int kTwipsPerPixel = 15;
// Entries kept in each of the two format caches. A lookup compares them one by one, so the number
// has to stay small.
constexpr size_t kFormatCacheSize = 32;

// What a control word means to the parser. Words that are handled alike share one value, as the
// destinations to skip do. A word absent from kKeywords has no value: it is ignored, or its group
// is skipped when \* stood before it.
enum class Kw {
    // destinations
    Fonttbl, Colortbl, Stylesheet, Pict, Shppict, SkipDest,
    // document and style sheet
    Ansi, Mac, Pc, Pca, Ansicpg, Deff, Deftab, Uc, U, Bin, Paperw, Margl, Margr, S, Sbasedon,
    // character formatting
    Plain, B, I, Ul, UlOn, Ulnone, Strike, Fs, F, Cf, Cb, Super, Sub, Nosupersub, V,
    // paragraph formatting
    Pard, Ql, Qr, Qc, Qj, Li, Ri, Fi, Sb, Sa, Intbl, Cbpat, Cfpat, Shading,
    // tab stops: kind and leader, then the position
    Tx, Tb, Tqr, Tqc, Tqdec, Tleader,
    // tables, cell shading and borders
    Trowd, Trleft, Cellx, Cell, Row, Nestcell, Nestrow, Clcbpat, Clcfpat, Clshdng, Clbrdrt,
    // Clbrdrt, Clbrdrl, Clbrdrb and Clbrdrr must stay next to each other in this order: keyword()
    // subtracts Clbrdrt to get the index into CellDef::borders, so 0 is top, 1 left, 2 bottom and
    // 3 right.
    Clbrdrl, Clbrdrb, Clbrdrr, OtherBorder, Brdrw, Brdrcf, BrdrLine, BrdrNone,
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

// The control words the reader acts on, without backslash and number; matching is exact as to
// case. A new word with an old meaning needs only a line here. A new Kw value also needs a branch
// in keyword(), formatWord() or the handler of its destination.
const Keyword kKeywords[] = {
    {"fonttbl", Kw::Fonttbl}, {"colortbl", Kw::Colortbl}, {"stylesheet", Kw::Stylesheet},
    {"pict", Kw::Pict}, {"shppict", Kw::Shppict},
    // Destinations whose text is not part of the document body.
    {"info", Kw::SkipDest}, {"header", Kw::SkipDest},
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
    {"ansicpg", Kw::Ansicpg}, {"deff", Kw::Deff}, {"deftab", Kw::Deftab}, {"uc", Kw::Uc},
    {"u", Kw::U}, {"s", Kw::S}, {"sbasedon", Kw::Sbasedon},
    {"bin", Kw::Bin}, {"paperw", Kw::Paperw}, {"margl", Kw::Margl}, {"margr", Kw::Margr},
    {"plain", Kw::Plain}, {"b", Kw::B}, {"i", Kw::I}, {"ul", Kw::Ul}, {"uld", Kw::UlOn},
    {"uldb", Kw::UlOn}, {"ulw", Kw::UlOn}, {"ulth", Kw::UlOn}, {"uldash", Kw::UlOn},
    {"uldashd", Kw::UlOn}, {"uldashdd", Kw::UlOn}, {"ulwave", Kw::UlOn}, {"ulhair", Kw::UlOn},
    {"ulnone", Kw::Ulnone}, {"strike", Kw::Strike}, {"striked", Kw::Strike}, {"fs", Kw::Fs},
    {"f", Kw::F}, {"cf", Kw::Cf}, {"cb", Kw::Cb}, {"highlight", Kw::Cb}, {"chcbpat", Kw::Cb},
    {"super", Kw::Super}, {"sub", Kw::Sub}, {"nosupersub", Kw::Nosupersub}, {"v", Kw::V},
    {"pard", Kw::Pard}, {"ql", Kw::Ql}, {"qr", Kw::Qr}, {"qc", Kw::Qc}, {"qj", Kw::Qj},
    {"li", Kw::Li}, {"lin", Kw::Li}, {"ri", Kw::Ri}, {"rin", Kw::Ri}, {"fi", Kw::Fi},
    {"sb", Kw::Sb}, {"sa", Kw::Sa}, {"intbl", Kw::Intbl}, {"cbpat", Kw::Cbpat},
    {"cfpat", Kw::Cfpat}, {"shading", Kw::Shading},
    {"tx", Kw::Tx}, {"tb", Kw::Tb}, {"tqr", Kw::Tqr}, {"tqc", Kw::Tqc}, {"tqdec", Kw::Tqdec},
    {"tldot", Kw::Tleader}, {"tlmdot", Kw::Tleader}, {"tlhyph", Kw::Tleader},
    {"tlul", Kw::Tleader}, {"tlth", Kw::Tleader}, {"tleq", Kw::Tleader},
    {"trowd", Kw::Trowd}, {"trleft", Kw::Trleft}, {"cellx", Kw::Cellx}, {"cell", Kw::Cell},
    {"row", Kw::Row}, {"nestcell", Kw::Nestcell}, {"nestrow", Kw::Nestrow},
    {"clcbpat", Kw::Clcbpat}, {"clcfpat", Kw::Clcfpat}, {"clshdng", Kw::Clshdng},
    {"clbrdrt", Kw::Clbrdrt}, {"clbrdrl", Kw::Clbrdrl}, {"clbrdrb", Kw::Clbrdrb},
    {"clbrdrr", Kw::Clbrdrr},
    // Borders of other things: the border words after them are not a cell's.
    {"trbrdrt", Kw::OtherBorder}, {"trbrdrl", Kw::OtherBorder}, {"trbrdrb", Kw::OtherBorder},
    {"trbrdrr", Kw::OtherBorder}, {"trbrdrh", Kw::OtherBorder}, {"trbrdrv", Kw::OtherBorder},
    {"brdrt", Kw::OtherBorder}, {"brdrl", Kw::OtherBorder}, {"brdrb", Kw::OtherBorder},
    {"brdrr", Kw::OtherBorder}, {"box", Kw::OtherBorder}, {"brsp", Kw::OtherBorder},
    {"chbrdr", Kw::OtherBorder}, {"pgbrdrt", Kw::OtherBorder}, {"pgbrdrl", Kw::OtherBorder},
    {"pgbrdrb", Kw::OtherBorder}, {"pgbrdrr", Kw::OtherBorder}, {"cldglu", Kw::OtherBorder},
    {"cldgll", Kw::OtherBorder},
    {"brdrw", Kw::Brdrw}, {"brdrcf", Kw::Brdrcf}, {"brdrs", Kw::BrdrLine},
    {"brdrth", Kw::BrdrLine}, {"brdrsh", Kw::BrdrLine}, {"brdrdb", Kw::BrdrLine},
    {"brdrdot", Kw::BrdrLine}, {"brdrdash", Kw::BrdrLine}, {"brdrhair", Kw::BrdrLine},
    {"brdrdashsm", Kw::BrdrLine}, {"brdrtriple", Kw::BrdrLine}, {"brdroutset", Kw::BrdrLine},
    {"brdrinset", Kw::BrdrLine}, {"brdrengrave", Kw::BrdrLine}, {"brdremboss", Kw::BrdrLine},
    {"brdrnone", Kw::BrdrNone}, {"brdrnil", Kw::BrdrNone}, {"brdrtbl", Kw::BrdrNone},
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
    // Built on the first call and shared from then on. The keys are views of the string literals
    // in kKeywords, which live as long as the program, so no text is copied; keyword() looks up a
    // view of the input in the same way.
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
    // A line separator and not a paragraph break: the document keeps the text after it in the same
    // block.
    case Kw::Line: return 0x2028;
    // 0 means no character, and keyword() then writes nothing.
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

// A glyph that is not listed gives 0 from symbolGlyph, and appendByte then reads the byte through
// a code page as it does for other fonts.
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
    // The font decides as well as the byte: 0xA7 gives 0x2663 in Symbol but 0x25AA in Wingdings.
    for (const SymbolGlyph &g : kSymbolGlyphs) {
        if (g.font == font && g.byte == byte)
            return g.character;
    }
    return 0;
}

// Code pages of the font character sets.
int codePageOfCharset(int charset)
{
    // A charset that is not listed also gives 0, so such a font falls back to the document's code
    // page in appendByte. Charset 204, for one, gives 1251.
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

// Code-page bytes are decoded by our own tables, so the reader needs no code-page support from
// the platform. Single-byte code pages are tables of their upper halves. The double-byte code
// pages of East Asia are too large to carry: their characters show as U+FFFD, one per character
// (half-width katakana of 932 excepted); their writers put the characters in \u words as well,
// which come first and are shown.
struct CodePageTable
{
    // The number as \ansicpg and \cpg give it.
    int codePage;
    // The characters of bytes 0x80 to 0xFF: byte b is found at b - 0x80. 0xFFFD stands where the
    // page has no character.
    char16_t upper[128];
};

// clang-format off
const CodePageTable kCodePages[] = {
    {1250, {
        0x20AC, 0xFFFD, 0x201A, 0xFFFD, 0x201E, 0x2026, 0x2020, 0x2021, 0xFFFD, 0x2030, 0x0160,
        0x2039, 0x015A, 0x0164, 0x017D, 0x0179, 0xFFFD, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
        0x2013, 0x2014, 0xFFFD, 0x2122, 0x0161, 0x203A, 0x015B, 0x0165, 0x017E, 0x017A, 0x00A0,
        0x02C7, 0x02D8, 0x0141, 0x00A4, 0x0104, 0x00A6, 0x00A7, 0x00A8, 0x00A9, 0x015E, 0x00AB,
        0x00AC, 0x00AD, 0x00AE, 0x017B, 0x00B0, 0x00B1, 0x02DB, 0x0142, 0x00B4, 0x00B5, 0x00B6,
        0x00B7, 0x00B8, 0x0105, 0x015F, 0x00BB, 0x013D, 0x02DD, 0x013E, 0x017C, 0x0154, 0x00C1,
        0x00C2, 0x0102, 0x00C4, 0x0139, 0x0106, 0x00C7, 0x010C, 0x00C9, 0x0118, 0x00CB, 0x011A,
        0x00CD, 0x00CE, 0x010E, 0x0110, 0x0143, 0x0147, 0x00D3, 0x00D4, 0x0150, 0x00D6, 0x00D7,
        0x0158, 0x016E, 0x00DA, 0x0170, 0x00DC, 0x00DD, 0x0162, 0x00DF, 0x0155, 0x00E1, 0x00E2,
        0x0103, 0x00E4, 0x013A, 0x0107, 0x00E7, 0x010D, 0x00E9, 0x0119, 0x00EB, 0x011B, 0x00ED,
        0x00EE, 0x010F, 0x0111, 0x0144, 0x0148, 0x00F3, 0x00F4, 0x0151, 0x00F6, 0x00F7, 0x0159,
        0x016F, 0x00FA, 0x0171, 0x00FC, 0x00FD, 0x0163, 0x02D9,
    }},
    {1251, {
        0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021, 0x20AC, 0x2030, 0x0409,
        0x2039, 0x040A, 0x040C, 0x040B, 0x040F, 0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
        0x2013, 0x2014, 0xFFFD, 0x2122, 0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F, 0x00A0,
        0x040E, 0x045E, 0x0408, 0x00A4, 0x0490, 0x00A6, 0x00A7, 0x0401, 0x00A9, 0x0404, 0x00AB,
        0x00AC, 0x00AD, 0x00AE, 0x0407, 0x00B0, 0x00B1, 0x0406, 0x0456, 0x0491, 0x00B5, 0x00B6,
        0x00B7, 0x0451, 0x2116, 0x0454, 0x00BB, 0x0458, 0x0405, 0x0455, 0x0457, 0x0410, 0x0411,
        0x0412, 0x0413, 0x0414, 0x0415, 0x0416, 0x0417, 0x0418, 0x0419, 0x041A, 0x041B, 0x041C,
        0x041D, 0x041E, 0x041F, 0x0420, 0x0421, 0x0422, 0x0423, 0x0424, 0x0425, 0x0426, 0x0427,
        0x0428, 0x0429, 0x042A, 0x042B, 0x042C, 0x042D, 0x042E, 0x042F, 0x0430, 0x0431, 0x0432,
        0x0433, 0x0434, 0x0435, 0x0436, 0x0437, 0x0438, 0x0439, 0x043A, 0x043B, 0x043C, 0x043D,
        0x043E, 0x043F, 0x0440, 0x0441, 0x0442, 0x0443, 0x0444, 0x0445, 0x0446, 0x0447, 0x0448,
        0x0449, 0x044A, 0x044B, 0x044C, 0x044D, 0x044E, 0x044F,
    }},
    {1253, {
        0x20AC, 0xFFFD, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0xFFFD, 0x2030, 0xFFFD,
        0x2039, 0xFFFD, 0xFFFD, 0xFFFD, 0xFFFD, 0xFFFD, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
        0x2013, 0x2014, 0xFFFD, 0x2122, 0xFFFD, 0x203A, 0xFFFD, 0xFFFD, 0xFFFD, 0xFFFD, 0x00A0,
        0x0385, 0x0386, 0x00A3, 0x00A4, 0x00A5, 0x00A6, 0x00A7, 0x00A8, 0x00A9, 0xFFFD, 0x00AB,
        0x00AC, 0x00AD, 0x00AE, 0x2015, 0x00B0, 0x00B1, 0x00B2, 0x00B3, 0x0384, 0x00B5, 0x00B6,
        0x00B7, 0x0388, 0x0389, 0x038A, 0x00BB, 0x038C, 0x00BD, 0x038E, 0x038F, 0x0390, 0x0391,
        0x0392, 0x0393, 0x0394, 0x0395, 0x0396, 0x0397, 0x0398, 0x0399, 0x039A, 0x039B, 0x039C,
        0x039D, 0x039E, 0x039F, 0x03A0, 0x03A1, 0xFFFD, 0x03A3, 0x03A4, 0x03A5, 0x03A6, 0x03A7,
        0x03A8, 0x03A9, 0x03AA, 0x03AB, 0x03AC, 0x03AD, 0x03AE, 0x03AF, 0x03B0, 0x03B1, 0x03B2,
        0x03B3, 0x03B4, 0x03B5, 0x03B6, 0x03B7, 0x03B8, 0x03B9, 0x03BA, 0x03BB, 0x03BC, 0x03BD,
        0x03BE, 0x03BF, 0x03C0, 0x03C1, 0x03C2, 0x03C3, 0x03C4, 0x03C5, 0x03C6, 0x03C7, 0x03C8,
        0x03C9, 0x03CA, 0x03CB, 0x03CC, 0x03CD, 0x03CE, 0xFFFD,
    }},
    {1254, {
        0x20AC, 0xFFFD, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
        0x2039, 0x0152, 0xFFFD, 0xFFFD, 0xFFFD, 0xFFFD, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
        0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0xFFFD, 0xFFFD, 0x0178, 0x00A0,
        0x00A1, 0x00A2, 0x00A3, 0x00A4, 0x00A5, 0x00A6, 0x00A7, 0x00A8, 0x00A9, 0x00AA, 0x00AB,
        0x00AC, 0x00AD, 0x00AE, 0x00AF, 0x00B0, 0x00B1, 0x00B2, 0x00B3, 0x00B4, 0x00B5, 0x00B6,
        0x00B7, 0x00B8, 0x00B9, 0x00BA, 0x00BB, 0x00BC, 0x00BD, 0x00BE, 0x00BF, 0x00C0, 0x00C1,
        0x00C2, 0x00C3, 0x00C4, 0x00C5, 0x00C6, 0x00C7, 0x00C8, 0x00C9, 0x00CA, 0x00CB, 0x00CC,
        0x00CD, 0x00CE, 0x00CF, 0x011E, 0x00D1, 0x00D2, 0x00D3, 0x00D4, 0x00D5, 0x00D6, 0x00D7,
        0x00D8, 0x00D9, 0x00DA, 0x00DB, 0x00DC, 0x0130, 0x015E, 0x00DF, 0x00E0, 0x00E1, 0x00E2,
        0x00E3, 0x00E4, 0x00E5, 0x00E6, 0x00E7, 0x00E8, 0x00E9, 0x00EA, 0x00EB, 0x00EC, 0x00ED,
        0x00EE, 0x00EF, 0x011F, 0x00F1, 0x00F2, 0x00F3, 0x00F4, 0x00F5, 0x00F6, 0x00F7, 0x00F8,
        0x00F9, 0x00FA, 0x00FB, 0x00FC, 0x0131, 0x015F, 0x00FF,
    }},
    {1255, {
        0x20AC, 0xFFFD, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0xFFFD,
        0x2039, 0xFFFD, 0xFFFD, 0xFFFD, 0xFFFD, 0xFFFD, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
        0x2013, 0x2014, 0x02DC, 0x2122, 0xFFFD, 0x203A, 0xFFFD, 0xFFFD, 0xFFFD, 0xFFFD, 0x00A0,
        0x00A1, 0x00A2, 0x00A3, 0x20AA, 0x00A5, 0x00A6, 0x00A7, 0x00A8, 0x00A9, 0x00D7, 0x00AB,
        0x00AC, 0x00AD, 0x00AE, 0x00AF, 0x00B0, 0x00B1, 0x00B2, 0x00B3, 0x00B4, 0x00B5, 0x00B6,
        0x00B7, 0x00B8, 0x00B9, 0x00F7, 0x00BB, 0x00BC, 0x00BD, 0x00BE, 0x00BF, 0x05B0, 0x05B1,
        0x05B2, 0x05B3, 0x05B4, 0x05B5, 0x05B6, 0x05B7, 0x05B8, 0x05B9, 0xFFFD, 0x05BB, 0x05BC,
        0x05BD, 0x05BE, 0x05BF, 0x05C0, 0x05C1, 0x05C2, 0x05C3, 0x05F0, 0x05F1, 0x05F2, 0x05F3,
        0x05F4, 0xFFFD, 0xFFFD, 0xFFFD, 0xFFFD, 0xFFFD, 0xFFFD, 0xFFFD, 0x05D0, 0x05D1, 0x05D2,
        0x05D3, 0x05D4, 0x05D5, 0x05D6, 0x05D7, 0x05D8, 0x05D9, 0x05DA, 0x05DB, 0x05DC, 0x05DD,
        0x05DE, 0x05DF, 0x05E0, 0x05E1, 0x05E2, 0x05E3, 0x05E4, 0x05E5, 0x05E6, 0x05E7, 0x05E8,
        0x05E9, 0x05EA, 0xFFFD, 0xFFFD, 0x200E, 0x200F, 0xFFFD,
    }},
    {1256, {
        0x20AC, 0x067E, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0679,
        0x2039, 0x0152, 0x0686, 0x0698, 0x0688, 0x06AF, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
        0x2013, 0x2014, 0x06A9, 0x2122, 0x0691, 0x203A, 0x0153, 0x200C, 0x200D, 0x06BA, 0x00A0,
        0x060C, 0x00A2, 0x00A3, 0x00A4, 0x00A5, 0x00A6, 0x00A7, 0x00A8, 0x00A9, 0x06BE, 0x00AB,
        0x00AC, 0x00AD, 0x00AE, 0x00AF, 0x00B0, 0x00B1, 0x00B2, 0x00B3, 0x00B4, 0x00B5, 0x00B6,
        0x00B7, 0x00B8, 0x00B9, 0x061B, 0x00BB, 0x00BC, 0x00BD, 0x00BE, 0x061F, 0x06C1, 0x0621,
        0x0622, 0x0623, 0x0624, 0x0625, 0x0626, 0x0627, 0x0628, 0x0629, 0x062A, 0x062B, 0x062C,
        0x062D, 0x062E, 0x062F, 0x0630, 0x0631, 0x0632, 0x0633, 0x0634, 0x0635, 0x0636, 0x00D7,
        0x0637, 0x0638, 0x0639, 0x063A, 0x0640, 0x0641, 0x0642, 0x0643, 0x00E0, 0x0644, 0x00E2,
        0x0645, 0x0646, 0x0647, 0x0648, 0x00E7, 0x00E8, 0x00E9, 0x00EA, 0x00EB, 0x0649, 0x064A,
        0x00EE, 0x00EF, 0x064B, 0x064C, 0x064D, 0x064E, 0x00F4, 0x064F, 0x0650, 0x00F7, 0x0651,
        0x00F9, 0x0652, 0x00FB, 0x00FC, 0x200E, 0x200F, 0x06D2,
    }},
    {1257, {
        0x20AC, 0xFFFD, 0x201A, 0xFFFD, 0x201E, 0x2026, 0x2020, 0x2021, 0xFFFD, 0x2030, 0xFFFD,
        0x2039, 0xFFFD, 0x00A8, 0x02C7, 0x00B8, 0xFFFD, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
        0x2013, 0x2014, 0xFFFD, 0x2122, 0xFFFD, 0x203A, 0xFFFD, 0x00AF, 0x02DB, 0xFFFD, 0x00A0,
        0xFFFD, 0x00A2, 0x00A3, 0x00A4, 0xFFFD, 0x00A6, 0x00A7, 0x00D8, 0x00A9, 0x0156, 0x00AB,
        0x00AC, 0x00AD, 0x00AE, 0x00C6, 0x00B0, 0x00B1, 0x00B2, 0x00B3, 0x00B4, 0x00B5, 0x00B6,
        0x00B7, 0x00F8, 0x00B9, 0x0157, 0x00BB, 0x00BC, 0x00BD, 0x00BE, 0x00E6, 0x0104, 0x012E,
        0x0100, 0x0106, 0x00C4, 0x00C5, 0x0118, 0x0112, 0x010C, 0x00C9, 0x0179, 0x0116, 0x0122,
        0x0136, 0x012A, 0x013B, 0x0160, 0x0143, 0x0145, 0x00D3, 0x014C, 0x00D5, 0x00D6, 0x00D7,
        0x0172, 0x0141, 0x015A, 0x016A, 0x00DC, 0x017B, 0x017D, 0x00DF, 0x0105, 0x012F, 0x0101,
        0x0107, 0x00E4, 0x00E5, 0x0119, 0x0113, 0x010D, 0x00E9, 0x017A, 0x0117, 0x0123, 0x0137,
        0x012B, 0x013C, 0x0161, 0x0144, 0x0146, 0x00F3, 0x014D, 0x00F5, 0x00F6, 0x00F7, 0x0173,
        0x0142, 0x015B, 0x016B, 0x00FC, 0x017C, 0x017E, 0x02D9,
    }},
    {1258, {
        0x20AC, 0xFFFD, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0xFFFD,
        0x2039, 0x0152, 0xFFFD, 0xFFFD, 0xFFFD, 0xFFFD, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
        0x2013, 0x2014, 0x02DC, 0x2122, 0xFFFD, 0x203A, 0x0153, 0xFFFD, 0xFFFD, 0x0178, 0x00A0,
        0x00A1, 0x00A2, 0x00A3, 0x00A4, 0x00A5, 0x00A6, 0x00A7, 0x00A8, 0x00A9, 0x00AA, 0x00AB,
        0x00AC, 0x00AD, 0x00AE, 0x00AF, 0x00B0, 0x00B1, 0x00B2, 0x00B3, 0x00B4, 0x00B5, 0x00B6,
        0x00B7, 0x00B8, 0x00B9, 0x00BA, 0x00BB, 0x00BC, 0x00BD, 0x00BE, 0x00BF, 0x00C0, 0x00C1,
        0x00C2, 0x0102, 0x00C4, 0x00C5, 0x00C6, 0x00C7, 0x00C8, 0x00C9, 0x00CA, 0x00CB, 0x0300,
        0x00CD, 0x00CE, 0x00CF, 0x0110, 0x00D1, 0x0309, 0x00D3, 0x00D4, 0x01A0, 0x00D6, 0x00D7,
        0x00D8, 0x00D9, 0x00DA, 0x00DB, 0x00DC, 0x01AF, 0x0303, 0x00DF, 0x00E0, 0x00E1, 0x00E2,
        0x0103, 0x00E4, 0x00E5, 0x00E6, 0x00E7, 0x00E8, 0x00E9, 0x00EA, 0x00EB, 0x0301, 0x00ED,
        0x00EE, 0x00EF, 0x0111, 0x00F1, 0x0323, 0x00F3, 0x00F4, 0x01A1, 0x00F6, 0x00F7, 0x00F8,
        0x00F9, 0x00FA, 0x00FB, 0x00FC, 0x01B0, 0x20AB, 0x00FF,
    }},
    {874, {
        0x20AC, 0xFFFD, 0xFFFD, 0xFFFD, 0xFFFD, 0x2026, 0xFFFD, 0xFFFD, 0xFFFD, 0xFFFD, 0xFFFD,
        0xFFFD, 0xFFFD, 0xFFFD, 0xFFFD, 0xFFFD, 0xFFFD, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
        0x2013, 0x2014, 0xFFFD, 0xFFFD, 0xFFFD, 0xFFFD, 0xFFFD, 0xFFFD, 0xFFFD, 0xFFFD, 0x00A0,
        0x0E01, 0x0E02, 0x0E03, 0x0E04, 0x0E05, 0x0E06, 0x0E07, 0x0E08, 0x0E09, 0x0E0A, 0x0E0B,
        0x0E0C, 0x0E0D, 0x0E0E, 0x0E0F, 0x0E10, 0x0E11, 0x0E12, 0x0E13, 0x0E14, 0x0E15, 0x0E16,
        0x0E17, 0x0E18, 0x0E19, 0x0E1A, 0x0E1B, 0x0E1C, 0x0E1D, 0x0E1E, 0x0E1F, 0x0E20, 0x0E21,
        0x0E22, 0x0E23, 0x0E24, 0x0E25, 0x0E26, 0x0E27, 0x0E28, 0x0E29, 0x0E2A, 0x0E2B, 0x0E2C,
        0x0E2D, 0x0E2E, 0x0E2F, 0x0E30, 0x0E31, 0x0E32, 0x0E33, 0x0E34, 0x0E35, 0x0E36, 0x0E37,
        0x0E38, 0x0E39, 0x0E3A, 0xFFFD, 0xFFFD, 0xFFFD, 0xFFFD, 0x0E3F, 0x0E40, 0x0E41, 0x0E42,
        0x0E43, 0x0E44, 0x0E45, 0x0E46, 0x0E47, 0x0E48, 0x0E49, 0x0E4A, 0x0E4B, 0x0E4C, 0x0E4D,
        0x0E4E, 0x0E4F, 0x0E50, 0x0E51, 0x0E52, 0x0E53, 0x0E54, 0x0E55, 0x0E56, 0x0E57, 0x0E58,
        0x0E59, 0x0E5A, 0x0E5B, 0xFFFD, 0xFFFD, 0xFFFD, 0xFFFD,
    }},
    {437, {
        0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7, 0x00EA, 0x00EB, 0x00E8,
        0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5, 0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2,
        0x00FB, 0x00F9, 0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192, 0x00E1,
        0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA, 0x00BF, 0x2310, 0x00AC, 0x00BD,
        0x00BC, 0x00A1, 0x00AB, 0x00BB, 0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562,
        0x2556, 0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510, 0x2514, 0x2534,
        0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F, 0x255A, 0x2554, 0x2569, 0x2566, 0x2560,
        0x2550, 0x256C, 0x2567, 0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B,
        0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580, 0x03B1, 0x00DF, 0x0393,
        0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4, 0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6,
        0x03B5, 0x2229, 0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248, 0x00B0,
        0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0,
    }},
    {850, {
        0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7, 0x00EA, 0x00EB, 0x00E8,
        0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5, 0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2,
        0x00FB, 0x00F9, 0x00FF, 0x00D6, 0x00DC, 0x00F8, 0x00A3, 0x00D8, 0x00D7, 0x0192, 0x00E1,
        0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA, 0x00BF, 0x00AE, 0x00AC, 0x00BD,
        0x00BC, 0x00A1, 0x00AB, 0x00BB, 0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x00C1, 0x00C2,
        0x00C0, 0x00A9, 0x2563, 0x2551, 0x2557, 0x255D, 0x00A2, 0x00A5, 0x2510, 0x2514, 0x2534,
        0x252C, 0x251C, 0x2500, 0x253C, 0x00E3, 0x00C3, 0x255A, 0x2554, 0x2569, 0x2566, 0x2560,
        0x2550, 0x256C, 0x00A4, 0x00F0, 0x00D0, 0x00CA, 0x00CB, 0x00C8, 0x0131, 0x00CD, 0x00CE,
        0x00CF, 0x2518, 0x250C, 0x2588, 0x2584, 0x00A6, 0x00CC, 0x2580, 0x00D3, 0x00DF, 0x00D4,
        0x00D2, 0x00F5, 0x00D5, 0x00B5, 0x00FE, 0x00DE, 0x00DA, 0x00DB, 0x00D9, 0x00FD, 0x00DD,
        0x00AF, 0x00B4, 0x00AD, 0x00B1, 0x2017, 0x00BE, 0x00B6, 0x00A7, 0x00F7, 0x00B8, 0x00B0,
        0x00A8, 0x00B7, 0x00B9, 0x00B3, 0x00B2, 0x25A0, 0x00A0,
    }},
    {852, {
        0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x016F, 0x0107, 0x00E7, 0x0142, 0x00EB, 0x0150,
        0x0151, 0x00EE, 0x0179, 0x00C4, 0x0106, 0x00C9, 0x0139, 0x013A, 0x00F4, 0x00F6, 0x013D,
        0x013E, 0x015A, 0x015B, 0x00D6, 0x00DC, 0x0164, 0x0165, 0x0141, 0x00D7, 0x010D, 0x00E1,
        0x00ED, 0x00F3, 0x00FA, 0x0104, 0x0105, 0x017D, 0x017E, 0x0118, 0x0119, 0x00AC, 0x017A,
        0x010C, 0x015F, 0x00AB, 0x00BB, 0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x00C1, 0x00C2,
        0x011A, 0x015E, 0x2563, 0x2551, 0x2557, 0x255D, 0x017B, 0x017C, 0x2510, 0x2514, 0x2534,
        0x252C, 0x251C, 0x2500, 0x253C, 0x0102, 0x0103, 0x255A, 0x2554, 0x2569, 0x2566, 0x2560,
        0x2550, 0x256C, 0x00A4, 0x0111, 0x0110, 0x010E, 0x00CB, 0x010F, 0x0147, 0x00CD, 0x00CE,
        0x011B, 0x2518, 0x250C, 0x2588, 0x2584, 0x0162, 0x016E, 0x2580, 0x00D3, 0x00DF, 0x00D4,
        0x0143, 0x0144, 0x0148, 0x0160, 0x0161, 0x0154, 0x00DA, 0x0155, 0x0170, 0x00FD, 0x00DD,
        0x0163, 0x00B4, 0x00AD, 0x02DD, 0x02DB, 0x02C7, 0x02D8, 0x00A7, 0x00F7, 0x00B8, 0x00B0,
        0x00A8, 0x02D9, 0x0171, 0x0158, 0x0159, 0x25A0, 0x00A0,
    }},
    {866, {
        0x0410, 0x0411, 0x0412, 0x0413, 0x0414, 0x0415, 0x0416, 0x0417, 0x0418, 0x0419, 0x041A,
        0x041B, 0x041C, 0x041D, 0x041E, 0x041F, 0x0420, 0x0421, 0x0422, 0x0423, 0x0424, 0x0425,
        0x0426, 0x0427, 0x0428, 0x0429, 0x042A, 0x042B, 0x042C, 0x042D, 0x042E, 0x042F, 0x0430,
        0x0431, 0x0432, 0x0433, 0x0434, 0x0435, 0x0436, 0x0437, 0x0438, 0x0439, 0x043A, 0x043B,
        0x043C, 0x043D, 0x043E, 0x043F, 0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562,
        0x2556, 0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510, 0x2514, 0x2534,
        0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F, 0x255A, 0x2554, 0x2569, 0x2566, 0x2560,
        0x2550, 0x256C, 0x2567, 0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B,
        0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580, 0x0440, 0x0441, 0x0442,
        0x0443, 0x0444, 0x0445, 0x0446, 0x0447, 0x0448, 0x0449, 0x044A, 0x044B, 0x044C, 0x044D,
        0x044E, 0x044F, 0x0401, 0x0451, 0x0404, 0x0454, 0x0407, 0x0457, 0x040E, 0x045E, 0x00B0,
        0x2219, 0x00B7, 0x221A, 0x2116, 0x00A4, 0x25A0, 0x00A0,
    }},
    {10000, {
        0x00C4, 0x00C5, 0x00C7, 0x00C9, 0x00D1, 0x00D6, 0x00DC, 0x00E1, 0x00E0, 0x00E2, 0x00E4,
        0x00E3, 0x00E5, 0x00E7, 0x00E9, 0x00E8, 0x00EA, 0x00EB, 0x00ED, 0x00EC, 0x00EE, 0x00EF,
        0x00F1, 0x00F3, 0x00F2, 0x00F4, 0x00F6, 0x00F5, 0x00FA, 0x00F9, 0x00FB, 0x00FC, 0x2020,
        0x00B0, 0x00A2, 0x00A3, 0x00A7, 0x2022, 0x00B6, 0x00DF, 0x00AE, 0x00A9, 0x2122, 0x00B4,
        0x00A8, 0x2260, 0x00C6, 0x00D8, 0x221E, 0x00B1, 0x2264, 0x2265, 0x00A5, 0x00B5, 0x2202,
        0x2211, 0x220F, 0x03C0, 0x222B, 0x00AA, 0x00BA, 0x03A9, 0x00E6, 0x00F8, 0x00BF, 0x00A1,
        0x00AC, 0x221A, 0x0192, 0x2248, 0x2206, 0x00AB, 0x00BB, 0x2026, 0x00A0, 0x00C0, 0x00C3,
        0x00D5, 0x0152, 0x0153, 0x2013, 0x2014, 0x201C, 0x201D, 0x2018, 0x2019, 0x00F7, 0x25CA,
        0x00FF, 0x0178, 0x2044, 0x20AC, 0x2039, 0x203A, 0xFB01, 0xFB02, 0x2021, 0x00B7, 0x201A,
        0x201E, 0x2030, 0x00C2, 0x00CA, 0x00C1, 0x00CB, 0x00C8, 0x00CD, 0x00CE, 0x00CF, 0x00CC,
        0x00D3, 0x00D4, 0xF8FF, 0x00D2, 0x00DA, 0x00DB, 0x00D9, 0x0131, 0x02C6, 0x02DC, 0x00AF,
        0x02D8, 0x02D9, 0x02DA, 0x00B8, 0x02DD, 0x02DB, 0x02C7,
    }},
};
// clang-format on

const CodePageTable *codePageTable(int codePage)
{
    // 1252 has no entry here. appendByte uses windows1252 for it, and also for a single-byte page
    // that gives null.
    for (const CodePageTable &t : kCodePages) {
        if (t.codePage == codePage)
            return &t;
    }
    return nullptr;
}

bool isDoubleByteCodePage(int codePage)
{
    // These pages are not decoded, but flushBytes must know where each of their characters begins,
    // so that a two-byte character shows as one replacement character and not as two.
    return codePage == 932 || codePage == 936 || codePage == 949 || codePage == 950;
}

// Whether byte b starts a two-byte character in a double-byte code page.
bool isLeadByte(int codePage, uchar b)
{
    // In 932 the bytes 0xA0 to 0xDF lie between the two lead ranges and stand alone; flushBytes
    // turns 0xA1 to 0xDF into katakana. The other three pages share one unbroken range.
    if (codePage == 932)
        return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
    return b >= 0x81 && b <= 0xFE;
}

// Windows-1252, the code page most documents declare, by a table built once.
QChar windows1252(uchar b)
{
    // Decodes all 256 byte values in one go, so that a byte's character is later found by
    // indexing. The lookup below relies on the decoder giving one character per byte, in order.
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
    // Compared as long long, so a value wider than int is brought into range before it is
    // narrowed. lo must not be above hi. 40000 held to 0 and 31680 gives 31680.
    return int(std::min<long long>(std::max<long long>(v, lo), hi));
}

// The size of text the document says nothing about: 12 points, in half-points.
constexpr int kDefaultHalfPoints = 24;
// Tab stops kept per paragraph; word processors allow about as many.
constexpr int kMaxTabs = 32;
// Styles kept from the style sheet.
constexpr int kMaxStyles = 4096;

// The character formatting in force at a point of the input. Fonts and colours are kept as table
// numbers and resolved only in charFormat. Two values are compared to tell whether pending text
// can simply go on, and to find a cached format, so a new field must be added to operator== as
// well, or text would take the wrong format.
struct CharProps
{
    bool bold = false, italic = false, underline = false, strike = false, hidden = false;
    int vertical = 0; // 0 normal, 1 superscript, 2 subscript
    int font = -1;    // -1: the document's default font
    // In half-points, as \fs counts them: 24 is 12 points.
    int halfPoints = kDefaultHalfPoints;
    int fg = 0, bg = 0; // colour table indexes, 0 automatic

    bool operator==(const CharProps &o) const
    {
        return bold == o.bold && italic == o.italic && underline == o.underline &&
               strike == o.strike && hidden == o.hidden && vertical == o.vertical &&
               font == o.font && halfPoints == o.halfPoints && fg == o.fg && bg == o.bg;
    }
    bool operator!=(const CharProps &o) const { return !(*this == o); }
};

// A tab stop: its position in twips from the left edge of the text, and how text aligns on it.
struct TabStop
{
    int position = 0;
    QTextOption::TabType type = QTextOption::LeftTab;

    bool operator==(const TabStop &o) const { return position == o.position && type == o.type; }
};

// Shading as the format writes it for paragraphs and cells: a pattern colour laid over a
// background colour at a strength in hundredths of a percent.
struct Shading
{
    int background = 0, pattern = 0; // colour table indexes, 0 automatic
    int strength = 0;                // 0 to 10000

    bool operator==(const Shading &o) const
    {
        return background == o.background && pattern == o.pattern && strength == o.strength;
    }
};

// The paragraph formatting in force. inTable is part of it because \pard clears it with the rest,
// and that is how a table ends: the next output without \intbl makes prepareOutput leave the
// table.
struct ParaProps
{
    int align = 0; // 0 left, 1 right, 2 centre, 3 justify
    // left applies to the whole paragraph, and first is added to it on the first line only, so a
    // negative first makes a hanging indent.
    int left = 0, right = 0, first = 0, before = 0, after = 0; // twips
    bool inTable = false;
    Shading shading;
    int tabCount = 0;
    std::array<TabStop, kMaxTabs> tabs; // the first tabCount are set, in the order written

    bool operator==(const ParaProps &o) const
    {
        // Only the stops in use are compared. The counts are checked before them, so the range
        // fits both arrays.
        return align == o.align && left == o.left && right == o.right && first == o.first &&
               before == o.before && after == o.after && inTable == o.inTable &&
               shading == o.shading && tabCount == o.tabCount &&
               std::equal(tabs.begin(), tabs.begin() + tabCount, o.tabs.begin());
    }
};

// A side of a cell. Width and colour count only while set is true; \brdrnone and its like turn it
// off again.
struct Border
{
    bool set = false;
    int width = 0; // twips
    int color = 0; // colour table index, 0 automatic
};

// A cell of a row definition: its right edge and the properties written before it.
struct CellDef
{
    // A position and not a width: startTable gets the width by taking off the edge of the cell
    // before, or mRowLeft for the first cell.
    int right = 0; // twips
    Shading shading;
    std::array<Border, 4> borders; // top, left, bottom, right
};

// The formatting a style stands for, complete in itself: what comes from a base style has been
// copied in, so using a style takes a single lookup.
struct StyleDef
{
    CharProps chars;
    ParaProps para;
};

// Where the content of the current group goes. It is part of GroupState, so a closing brace
// returns to the destination outside with no extra step.
enum class Dest { Text, Skip, FontTable, ColorTable, StyleSheet, Picture };

// What an opening brace saves and its partner restores. Whatever must not leak out of a group
// belongs here. Fonts, colours, styles and the row definition are kept in the parser instead and
// outlive the group that set them.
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
    // 0 when the font gives no code page of its own; appendByte then takes the document's.
    int codePage = 0;
    // Any value but None sends the font's bytes through symbolGlyph first and keeps its name out
    // of the text format.
    SymbolFont symbol = SymbolFont::None;
};

enum class Blip { None, Png, Jpeg, Other };

// A picture while its group is being read. Its hex digits may be spread over several stretches of
// text, so nibble holds the first digit of a pair until the second comes; -1 means that none is
// waiting.
struct Picture
{
    Blip blip = Blip::None;
    QByteArray bytes;
    int nibble = -1;
    // The goal sizes are in twips and the scales in percent. A goal of 0 means that none was
    // given, and the image's own size in pixels is used.
    int picw = 0, pich = 0, goalw = 0, goalh = 0, scalex = 100, scaley = 100;
};

// Shared by all parsers and atomic, so each picture gets a resource name of its own even when two
// documents are read at the same time.
std::atomic<quint64> gPictureSerial{0};

// Serves for one document: run() is called once, on a document that has been cleared. mCur is the
// state of the innermost open group and mStack holds the states outside it. Text waits in two
// places, undecoded bytes in mBytes and after them characters in mPending; whatever inserts at the
// cursor or moves it must flush them first, or text would land out of order.
class RtfParser
{
public:
    explicit RtfParser(QTextDocument *doc) : mDoc(doc), mCursor(doc) {}

    void run(const char *p, const char *end)
    {
        // One edit block: the layout hears of the change once, at the end.
        mCursor.beginEditBlock();
        mEnd = end;
        // In bytes, and shared by all tables of the document. Once it is spent, rowsAhead returns
        // 1 at once and prepareOutput adds the rows as they come.
        mLookaheadBudget = (end - p) * 2;
        while (p < end) {
            // rowsAhead starts from here, at the token being handled, so the word or text that
            // opens a table is part of its count.
            mPos = p;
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
        // Input that ends inside open groups is no error: what was read up to there is written
        // out.
        finish();
        mCursor.endEditBlock();
    }

private:
    // ---- groups ----

    void openGroup()
    {
        mUcSkip = 0;
        mStar = false;
        // Past the limit only this count goes up, and skipping() drops all content until as many
        // closing braces have come. With 200 states saved, the next group is the first to be
        // dropped.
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
        // Braces past the limit have no saved state, so they must be counted off before mStack is
        // touched.
        if (mOverflow > 0) {
            --mOverflow;
            return;
        }
        // A closing brace without a partner changes nothing, and the text after it is still read.
        if (mStack.empty())
            return;
        const GroupState &parent = mStack.back();
        // Keeps a font whose entry lacks its semicolon. If the semicolon did come, mFontIndex is
        // already -1 and nothing is stored twice.
        if (mCur.dest == Dest::FontTable)
            commitFont();
        // Only the outermost group of a picture finishes it; a group nested inside leaves the
        // bytes gathering. It has to happen before the pop, since finishPicture takes the
        // surrounding paragraph from mStack.back().
        if (mCur.dest == Dest::Picture && parent.dest != Dest::Picture)
            finishPicture();
        // parent refers into mStack, so it is copied before the pop destroys it.
        mCur = parent;
        mStack.pop_back();
    }

    bool skipping() const { return mOverflow > 0 || mCur.dest == Dest::Skip; }

    // ---- tokens ----

    const char *plain(const char *p, const char *end)
    {
        // The end of the run is found first. All of it goes to one destination, and q is where
        // run() continues, also when the text is skipped.
        const char *q = p;
        bool blank = true;
        while (q < end && *q != '{' && *q != '}' && *q != '\\') {
            blank = blank && (*q == ' ' || *q == '\r' || *q == '\n');
            ++q;
        }
        // Blanks and line breaks between \* and its word leave the star standing; any other text
        // cancels it.
        if (!blank)
            mStar = false;
        if (skipping())
            return q;
        switch (mCur.dest) {
        case Dest::Text:
            bodyText(p, q);
            break;
        case Dest::FontTable:
            // In {\f0 Arial;} the word \f0 has already set the number, the letters build the name
            // and the semicolon stores the font. Line breaks and other control bytes do not get
            // into the name.
            for (; p < q; ++p) {
                if (*p == ';')
                    commitFont();
                else if (uchar(*p) >= 0x20)
                    mFontName += windows1252(uchar(*p));
            }
            break;
        case Dest::ColorTable:
            // Only the semicolons matter here: the parts of the colour have come as \red, \green
            // and \blue.
            for (; p < q; ++p) {
                if (*p == ';')
                    commitColor();
            }
            break;
        case Dest::StyleSheet:
            // The style's name is not kept. Its semicolon stores the formatting gathered before
            // it.
            for (; p < q; ++p) {
                if (*p == ';')
                    commitStyle();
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
            // Raw line breaks only lay out the file. They are no text, and they do not use up a
            // fallback character either.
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
                // Taken as one run, so the formatting is compared once for the run and not for
                // each character. No fallback character can be among them, as mUcSkip is 0 here.
                const char *s = p;
                while (p < q && uchar(*p) >= 0x20 && uchar(*p) < 0x80)
                    ++p;
                appendLatin1(s, p - s);
                continue;
            }
            ++p;
            // Raw bytes from 0x80 up are decoded just as those written \'hh. Control bytes other
            // than the tab are dropped.
            if (b == '\t')
                appendChar(u'\t');
            else if (b >= 0x80)
                appendByte(b);
        }
    }

    const char *control(const char *p, const char *end)
    {
        // A backslash as the very last byte means nothing.
        if (p >= end)
            return p;
        const char c = *p;
        if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')) {
            const char *name = p;
            while (p < end && ((*p >= 'a' && *p <= 'z') || (*p >= 'A' && *p <= 'Z')))
                ++p;
            // The lookup sees at most 32 letters, while p has passed the whole word. No name in
            // kKeywords is that long, so a word cut short is simply unknown.
            const std::string_view word(name, size_t(std::min<ptrdiff_t>(p - name, 32)));
            bool negative = false, hasParam = false;
            long long value = 0;
            // A minus belongs to the number only when a digit follows; otherwise it stays in the
            // input and is read as text.
            if (p + 1 < end && *p == '-' && p[1] >= '0' && p[1] <= '9') {
                negative = true;
                ++p;
            }
            while (p < end && *p >= '0' && *p <= '9') {
                hasParam = true;
                // Stops growing here but goes on consuming digits, so a very long number cannot
                // overflow. The value is held to the range of int below.
                if (value < 100000000000LL)
                    value = value * 10 + (*p - '0');
                ++p;
            }
            // One space after a control word only ends the word. A second one is text.
            if (p < end && *p == ' ')
                ++p;
            const int param = clampInt(negative ? -value : value, INT_MIN + 1, INT_MAX);
            return keyword(word, hasParam, param, p, end);
        }
        ++p;
        // The star is taken down whatever comes next, since it speaks for a single control.
        const bool star = mStar;
        mStar = false;
        if (c == '*') {
            mStar = true;
            return p;
        }
        if (skipping())
            return p;
        // A starred symbol names no destination that the reader knows, so the rest of the group is
        // skipped.
        if (star) {
            mCur.dest = Dest::Skip;
            return p;
        }
        if (c == '\'') {
            int v = 0, n = 0;
            // Reads up to two hex digits: \'e9 gives 14 * 16 + 9 = 233. With fewer than two, the
            // digit is passed over and nothing is written.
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
            // In a font's name an escaped backslash or brace is the character itself. In the other
            // tables these symbols have no effect.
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
        // A backslash before a line break is another way to write \par.
        case '\r':
        case '\n': endParagraph(); break;
        default: break;
        }
        return p;
    }

    void controlByte(uchar b)
    {
        // Names in the font table are read as Windows-1252, whatever charset the font declares.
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
        // The order of the checks matters. \bin comes first, because its bytes must be passed over
        // in skipped groups too, or a brace among them would open or close a group. Then come
        // skipped content, unknown words, starred destinations and fallback characters. Only a
        // word that passes all of these is acted on, by the handler of its destination, by
        // formatWord or in the last switch.
        const auto &table = keywordTable();
        const auto it = table.find(word);
        const bool star = mStar;
        mStar = false;

        if (it != table.end() && it->second == Kw::Bin) {
            // Binary data: never read as RTF; pictures keep it.
            const qint64 n = std::min<qint64>(hasParam ? std::max(param, 0) : 0, end - p);
            if (!skipping() && mCur.dest == Dest::Picture)
                mPicture.bytes.append(p, qsizetype(n));
            // The word and its data together count as one fallback character.
            if (mUcSkip > 0)
                --mUcSkip;
            return p + n;
        }
        if (skipping())
            return p;
        if (it == table.end()) {
            // A starred word that we do not know opens a destination we cannot show, so its group
            // is skipped. Without the star only the word is ignored, and the text after it still
            // shows.
            if (star)
                mCur.dest = Dest::Skip;
            else if (mUcSkip > 0)
                --mUcSkip;
            return p;
        }
        const Kw kw = it->second;
        // Only these four are still read when starred. \shppict leaves the destination as it is,
        // so the \pict inside it is read as usual. Its counterpart \nonshppict is a SkipDest,
        // which keeps the same picture from showing twice.
        if (star && kw != Kw::Shppict && kw != Kw::Pict && kw != Kw::Fonttbl &&
            kw != Kw::Colortbl) {
            mCur.dest = Dest::Skip;
            return p;
        }
        if (mUcSkip > 0 && mCur.dest == Dest::Text) {
            --mUcSkip;
            return p;
        }
        switch (mCur.dest) {
        case Dest::FontTable: fontTableWord(kw, param); return p;
        case Dest::ColorTable: colorTableWord(kw, param); return p;
        case Dest::StyleSheet: styleSheetWord(kw, hasParam, param); return p;
        case Dest::Picture: pictureWord(kw, param); return p;
        case Dest::Skip: return p;
        case Dest::Text: break;
        }
        // Formatting words only change mCur. Nothing is written until text comes and beginText
        // sees the difference.
        if (formatWord(kw, hasParam, param))
            return p;
        switch (kw) {
        case Kw::Fonttbl: mCur.dest = Dest::FontTable; startFont(); break;
        // -1 marks a part that was not given, which tells an entry of nothing but a semicolon from
        // black.
        case Kw::Colortbl: mCur.dest = Dest::ColorTable; mRgb = {-1, -1, -1}; break;
        case Kw::Stylesheet:
            // Entries start from plain formatting, whatever the text before had, and the closing
            // brace brings that formatting back. An entry without \s counts as style 0.
            mCur.dest = Dest::StyleSheet;
            mCur.chars = CharProps();
            mCur.para = ParaProps();
            mStyleIndex = 0;
            break;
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
        // Any number is taken. 65001 is read as UTF-8, and a page without a table falls back to
        // Windows-1252 in appendByte.
        case Kw::Ansicpg: mDocCodePage = param; break;
        case Kw::Deff:
            mDefaultFont = param;
            // Cached formats for font -1 still carry the name of the old default font.
            mCharFormats.clear();
            break;
        case Kw::Deftab:
            if (hasParam && param > 0)
                setDefaultTab(clampInt(param, 1, kMaxTwips));
            break;
        case Kw::Uc: mCur.uc = clampInt(param, 0, 16); break;
        case Kw::Paperw: mPaperWidth = clampInt(param, 1440, kMaxTwips); break;
        case Kw::Margl: mLeftMargin = clampInt(param, 0, kMaxTwips); break;
        case Kw::Margr: mRightMargin = clampInt(param, 0, kMaxTwips); break;
        case Kw::U: unicode(param); break;
        case Kw::S:
            // A paragraph's style brings the style's formatting; the words after it override.
            if (const auto it = mStyles.find(param); it != mStyles.end()) {
                // Being in a table is not the style's to decide: \intbl may have come before \s,
                // and losing it would end the open table.
                const bool inTable = mCur.para.inTable;
                mCur.chars = it->second.chars;
                mCur.para = it->second.para;
                mCur.para.inTable = inTable;
            }
            break;
        case Kw::Trowd:
            // A new row definition starts empty. A row without \trowd goes on with the definition
            // of the row before it.
            mRowDef.clear();
            mCellDef = CellDef();
            mRowLeft = 0;
            mBorderSide = -1;
            break;
        case Kw::Trleft: mRowLeft = clampInt(param, -kMaxTwips, kMaxTwips); break;
        case Kw::Cellx:
            // \cellx ends a cell's definition: the shading and borders written before it are
            // stored with its right edge, and the next cell starts blank. Past the limit the words
            // are still consumed but stored nowhere.
            if (int(mRowDef.size()) < kMaxColumns) {
                mCellDef.right = clampInt(param, -kMaxTwips, kMaxTwips);
                mRowDef.push_back(mCellDef);
            }
            mCellDef = CellDef();
            mBorderSide = -1;
            break;
        case Kw::Clcbpat: mCellDef.shading.background = std::max(param, 0); break;
        case Kw::Clcfpat: mCellDef.shading.pattern = std::max(param, 0); break;
        case Kw::Clshdng: mCellDef.shading.strength = clampInt(param, 0, 10000); break;
        case Kw::Clbrdrt:
        case Kw::Clbrdrl:
        case Kw::Clbrdrb:
        case Kw::Clbrdrr:
            // \clbrdrb gives 2, the bottom. Naming a side switches its border on, with no width
            // and the automatic colour, and the words that follow refine it.
            mBorderSide = int(kw) - int(Kw::Clbrdrt);
            mCellDef.borders[size_t(mBorderSide)] = Border{true, 0, 0};
            break;
        // Without this, the words that describe a paragraph's or row's border would change the
        // cell side named last.
        case Kw::OtherBorder: mBorderSide = -1; break;
        case Kw::BrdrLine:
        case Kw::BrdrNone:
        case Kw::Brdrw:
        case Kw::Brdrcf:
            // BrdrLine needs no branch: the side is already on and the kind of line is not kept,
            // as formatRow draws all borders solid.
            if (mBorderSide >= 0) {
                Border &b = mCellDef.borders[size_t(mBorderSide)];
                if (kw == Kw::BrdrNone)
                    b.set = false;
                else if (kw == Kw::Brdrw)
                    b.width = clampInt(param, 0, 255);
                else if (kw == Kw::Brdrcf)
                    b.color = std::max(param, 0);
            }
            break;
        case Kw::Cell: endCell(); break;
        case Kw::Row: endRow(); break;
        // Nested tables are flattened into the cell around them: a tab after each inner cell and a
        // line separator after each inner row.
        case Kw::Nestcell: appendChar(u'\t'); break;
        case Kw::Nestrow: appendChar(0x2028); break;
        case Kw::Par:
        case Kw::Page: endParagraph(); break;
        default:
            // Words that mean something only in another destination, such as \red in the body,
            // give 0 and leave no trace.
            if (const char16_t c = specialCharacter(kw))
                appendChar(c);
            break;
        }
        return p;
    }

    // Character and paragraph formatting, in the body and in the style sheet alike. Returns
    // whether kw was one of them.
    bool formatWord(Kw kw, bool hasParam, int param)
    {
        // \b and \b1 switch on, \b0 switches off.
        const bool on = !hasParam || param != 0;
        CharProps &ch = mCur.chars;
        ParaProps &pa = mCur.para;
        switch (kw) {
        case Kw::Plain: ch = mDefaultChars; break;
        case Kw::B: ch.bold = on; break;
        case Kw::I: ch.italic = on; break;
        case Kw::Ul:
        case Kw::UlOn: ch.underline = on; break;
        case Kw::Ulnone: ch.underline = false; break;
        case Kw::Strike: ch.strike = on; break;
        case Kw::Fs:
            ch.halfPoints = hasParam ? clampInt(param, 2, 3276) : kDefaultHalfPoints;
            break;
        case Kw::F: ch.font = std::max(param, 0); break;
        case Kw::Cf: ch.fg = std::max(param, 0); break;
        case Kw::Cb: ch.bg = std::max(param, 0); break;
        case Kw::Super: ch.vertical = on ? 1 : 0; break;
        case Kw::Sub: ch.vertical = on ? 2 : 0; break;
        case Kw::Nosupersub: ch.vertical = 0; break;
        case Kw::V: ch.hidden = on; break;
        case Kw::Pard:
            pa = ParaProps();
            // A \tqr left without its \tx must not shape the first stop of the next paragraph.
            mTabType = QTextOption::LeftTab;
            break;
        case Kw::Ql: pa.align = 0; break;
        case Kw::Qr: pa.align = 1; break;
        case Kw::Qc: pa.align = 2; break;
        case Kw::Qj: pa.align = 3; break;
        case Kw::Li: pa.left = clampInt(param, -kMaxTwips, kMaxTwips); break;
        case Kw::Ri: pa.right = clampInt(param, -kMaxTwips, kMaxTwips); break;
        case Kw::Fi: pa.first = clampInt(param, -kMaxTwips, kMaxTwips); break;
        case Kw::Sb: pa.before = clampInt(param, 0, kMaxTwips); break;
        case Kw::Sa: pa.after = clampInt(param, 0, kMaxTwips); break;
        // Stays off in the style sheet, so that using a style never opens a table.
        case Kw::Intbl: pa.inTable = mCur.dest == Dest::Text; break;
        case Kw::Cbpat: pa.shading.background = std::max(param, 0); break;
        case Kw::Cfpat: pa.shading.pattern = std::max(param, 0); break;
        case Kw::Shading: pa.shading.strength = clampInt(param, 0, 10000); break;
        case Kw::Tqr: mTabType = QTextOption::RightTab; break;
        case Kw::Tqc: mTabType = QTextOption::CenterTab; break;
        case Kw::Tqdec: mTabType = QTextOption::DelimiterTab; break;
        case Kw::Tleader: break; // the layout draws no leaders: the tab stays blank
        case Kw::Tb: mTabType = QTextOption::LeftTab; break; // bar tabs draw no bar
        case Kw::Tx:
            // Stops past the limit are dropped. The kind goes back to left either way, since it
            // holds for one stop only: \tqr\tx1440\tx2880 gives a right tab at 1440 and a left one
            // at 2880.
            if (pa.tabCount < kMaxTabs)
                pa.tabs[size_t(pa.tabCount++)] = {clampInt(param, 0, kMaxTwips), mTabType};
            mTabType = QTextOption::LeftTab;
            break;
        default: return false;
        }
        return true;
    }

    // ---- style sheet ----

    void styleSheetWord(Kw kw, bool hasParam, int param)
    {
        // An entry's words build up mCur.chars and mCur.para, the fields the body uses too, so
        // formatWord serves both. commitStyle takes them over at the semicolon.
        if (kw == Kw::S) {
            mStyleIndex = param;
        } else if (kw == Kw::Sbasedon) {
            if (const auto it = mStyles.find(param); it != mStyles.end()) {
                mCur.chars = it->second.chars;
                mCur.para = it->second.para;
            }
        } else if (kw == Kw::SkipDest) {
            mCur.dest = Dest::Skip;
        } else {
            formatWord(kw, hasParam, param);
        }
    }

    // A style's entry ends with its name.
    void commitStyle()
    {
        // With the store full, a style already in it can still be replaced, while new ones are
        // dropped. A negative number is not stored.
        if (mStyleIndex >= 0 && (mStyles.size() < size_t(kMaxStyles) || mStyles.count(mStyleIndex)))
            mStyles[mStyleIndex] = StyleDef{mCur.chars, mCur.para};
        // Style 0 is the document's default: \plain goes back to its character formatting.
        if (mStyleIndex == 0) {
            mDefaultChars = mCur.chars;
            mCharFormats.clear();
        }
        // The next entry must start clean even when the entries have no braces of their own.
        mStyleIndex = 0;
        mCur.chars = CharProps();
        mCur.para = ParaProps();
    }

    void setDefaultTab(int twips)
    {
        // The option is copied, changed and set again, so the document's other text options stay
        // as they are.
        QTextOption option = mDoc->defaultTextOption();
        option.setTabStopDistance(qreal(twips) / kTwipsPerPixel);
        mDoc->setDefaultTextOption(option);
    }

    // ---- text ----

    void beginText()
    {
        // Runs before any character is added. The paragraph is noted for finish(). Then
        // prepareOutput moves the cursor if a table, row or cell must begin or end, writing out
        // the old text where it belongs. Only then are the properties compared: flushText writes
        // with mPendingProps, so they may change only after the old text is out.
        mLastTextPara = mCur.para;
        prepareOutput(false);
        if (mCur.chars != mPendingProps) {
            flushText();
            mPendingProps = mCur.chars;
        }
    }

    void appendLatin1(const char *s, qsizetype n)
    {
        // Hidden text is dropped before beginText, so it opens no table, row or cell either.
        if (mCur.chars.hidden)
            return;
        beginText();
        // Bytes still waiting in mBytes came before this text and must be decoded first.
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
        // beginText has made mPendingProps equal to mCur.chars, so this is the font the byte is
        // written in.
        const FontDef *font = fontAt(mPendingProps.font);
        if (font && font->symbol != SymbolFont::None) {
            if (const char16_t g = symbolGlyph(font->symbol, b)) {
                flushBytes();
                mPending.append(QChar(g));
                return;
            }
        }
        // The font's code page wins over the document's. With a font of charset 204 the page is
        // 1251, and byte 0xC0 gives upper[0x40], which is 0x0410. Read as 1252 the same byte would
        // be an accented Latin A.
        const int cp = font && font->codePage ? font->codePage : mDocCodePage;
        if (cp != 65001 && !isDoubleByteCodePage(cp)) {
            // Code pages we have no table for read as Windows-1252.
            flushBytes();
            const CodePageTable *table = cp == 1252 ? nullptr : codePageTable(cp);
            mPending.append(table && b >= 0x80 ? QChar(table->upper[b - 0x80]) : windows1252(b));
            return;
        }
        // flushBytes decodes the whole array by one code page, so bytes of two pages must not meet
        // in it.
        if (!mBytes.isEmpty() && mBytesCodePage != cp)
            flushBytes();
        mBytesCodePage = cp;
        // Kept undecoded, because one character may take several bytes and each \'hh arrives in a
        // call of its own.
        mBytes.append(char(b));
    }

    void unicode(int value)
    {
        // Writers give the number as a signed 16-bit value: -3913 + 65536 is 61623, or U+F0B7,
        // which a Symbol font turns into the bullet 0x2022 below.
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

    // Decodes the bytes of a multi-byte code page gathered so far.
    void flushBytes()
    {
        if (mBytes.isEmpty())
            return;
        if (mBytesCodePage == 65001) {
            mPending += QString::fromUtf8(mBytes);
        } else {
            for (qsizetype i = 0; i < mBytes.size(); ++i) {
                const uchar b = uchar(mBytes[i]);
                if (b < 0x80) {
                    mPending += QChar(b);
                } else if (isLeadByte(mBytesCodePage, b)) {
                    // A two-byte character such as 0x82 0xA0 in 932 gives one replacement
                    // character. Its second byte is passed over, or it would be taken for a
                    // character of its own. A lead byte at the very end still gives its
                    // replacement.
                    ++i; // the trail byte
                    mPending += QChar(QChar::ReplacementCharacter);
                } else if (mBytesCodePage == 932 && b >= 0xA1 && b <= 0xDF) {
                    // Byte 0xB1 gives 0xFF61 + 0x10 = 0xFF71.
                    mPending += QChar(0xFF61 + (b - 0xA1)); // half-width katakana
                } else {
                    mPending += QChar(QChar::ReplacementCharacter);
                }
            }
        }
        mBytes.clear();
    }

    void flushText()
    {
        // The bytes go first, since decoding them adds to mPending. mPendingProps stays as it is,
        // so more text in the same formatting needs no new setting up.
        flushBytes();
        if (mPending.isEmpty())
            return;
        mCursor.insertText(mPending, charFormat(mPendingProps));
        mPending.resize(0); // keeps the capacity
    }

    // ---- formats ----

    const FontDef *fontAt(int index) const
    {
        // A negative index stands for the document's default font. Null means that the font table
        // has no such number; the text then goes without a font name, and its bytes are read by
        // the document's code page.
        const auto it = mFonts.find(index < 0 ? mDefaultFont : index);
        return it == mFonts.end() ? nullptr : &it->second;
    }

    QColor colorAt(int index) const
    {
        // Index 0 is the automatic colour and gives an invalid QColor, as does a number past the
        // table. Callers then leave the property unset or take black or white.
        return index > 0 && index < int(mColors.size()) ? mColors[size_t(index)] : QColor();
    }

    // Formats are built once per set of properties: documents switch between a handful of them
    // thousands of times.
    QTextCharFormat charFormat(const CharProps &c)
    {
        // The key holds table numbers while the format holds the names and colours they stood for,
        // so commitFont and commitColor must clear this cache when they change a table.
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
            // A symbol font's name is left out: its glyphs have been replaced by ordinary
            // characters, which the usual text font has to draw.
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
        // The entries stand in the order they were made, so the oldest one goes.
        if (mCharFormats.size() >= kFormatCacheSize)
            mCharFormats.erase(mCharFormats.begin());
        mCharFormats.emplace_back(c, f);
        return f;
    }

    QTextBlockFormat blockFormat(const ParaProps &p)
    {
        // The same scheme as in charFormat, with a cache of its own.
        for (const auto &[props, format] : mBlockFormats) {
            if (props == p)
                return format;
        }
        QTextBlockFormat f;
        // Indexed by ParaProps::align, so the order must match the numbers there: left, right,
        // centre, justify.
        static const Qt::Alignment aligns[] = {Qt::AlignLeft, Qt::AlignRight, Qt::AlignHCenter,
                                               Qt::AlignJustify};
        f.setAlignment(aligns[p.align]);
        f.setLeftMargin(qreal(p.left) / kTwipsPerPixel);
        f.setRightMargin(qreal(p.right) / kTwipsPerPixel);
        f.setTextIndent(qreal(p.first) / kTwipsPerPixel);
        f.setTopMargin(qreal(p.before) / kTwipsPerPixel);
        f.setBottomMargin(qreal(p.after) / kTwipsPerPixel);
        if (const QColor shade = shadingColor(p.shading); shade.isValid())
            f.setBackground(shade);
        // A paragraph with neither tab stops nor a hanging indent keeps the document's default tab
        // distance.
        if (p.tabCount > 0 || p.first < 0)
            f.setTabPositions(tabPositions(p));
        if (mBlockFormats.size() >= kFormatCacheSize)
            mBlockFormats.erase(mBlockFormats.begin());
        mBlockFormats.emplace_back(p, f);
        return f;
    }

    // The paragraph's tab stops, in order. A hanging indent is a tab stop too, unless a tab stop
    // is set between the first line's start and it: word processors put a list's number there
    // and its text at the indent. RTF measures stops from the left edge of the text, the layout
    // from the start of each line: they are given from the first line's start, where tabs
    // nearly always are (in the lines after it they land the first-line indent further on).
    static QList<QTextOption::Tab> tabPositions(const ParaProps &p)
    {
        // With left at 720 and first at -360 the first line starts at 360. If no stop lies between
        // 360 and 720, one is added at 720, and it comes out as (720 - 360) / 15 = 24 pixels.
        std::vector<TabStop> stops(p.tabs.begin(), p.tabs.begin() + p.tabCount);
        if (p.first < 0) {
            const bool between = std::any_of(stops.begin(), stops.end(), [&](const TabStop &t) {
                return t.position > p.left + p.first && t.position < p.left;
            });
            if (!between)
                stops.push_back({p.left, QTextOption::LeftTab});
        }
        // Stable, so of two stops at one position the one written first stays in front, and it is
        // the one kept below. An added indent stop yields to a stop set at the same place.
        std::stable_sort(stops.begin(), stops.end(), [](const TabStop &a, const TabStop &b) {
            return a.position < b.position;
        });
        QList<QTextOption::Tab> tabs;
        const int origin = p.left + p.first;
        for (const TabStop &t : stops) {
            if (t.position <= origin)
                continue; // behind the first line's start
            const qreal x = qreal(t.position - origin) / kTwipsPerPixel;
            // A second stop at the same position is dropped. A decimal tab aligns on the full
            // stop, whatever the language of the text.
            if (tabs.isEmpty() || tabs.last().position != x)
                tabs.append(QTextOption::Tab(x, t.type, t.type == QTextOption::DelimiterTab
                                                            ? QLatin1Char('.')
                                                            : QChar()));
        }
        return tabs;
    }

    // The colour shading gives: the pattern colour (black when automatic) over the background
    // colour (white when automatic) at the shading's strength; no colour for no shading.
    QColor shadingColor(const Shading &s) const
    {
        const QColor background = colorAt(s.background);
        // At strength 0 the pattern colour has no say, and an automatic background then means no
        // shading at all.
        if (s.strength <= 0)
            return background;
        const QColor back = background.isValid() ? background : QColor(Qt::white);
        const QColor pattern = colorAt(s.pattern);
        const QColor front = pattern.isValid() ? pattern : QColor(Qt::black);
        // Weighs the two colours in whole numbers: black over white at 2500 gives (255 * 7500 + 0
        // * 2500) / 10000 = 191, a light grey.
        const auto mix = [&](int b, int f) {
            return (b * (10000 - s.strength) + f * s.strength) / 10000;
        };
        return QColor(mix(back.red(), front.red()), mix(back.green(), front.green()),
                      mix(back.blue(), front.blue()));
    }

    // Gives the cursor's block the current paragraph formatting; a block made by endParagraph
    // already has the formatting that was current then, which is nearly always still right.
    void applyBlockFormat()
    {
        // Setting a format changes the document, so it is left out when the block is known to have
        // it already. prepareOutput sets mBlockKnown to false when it moves the cursor to another
        // place.
        if (!mBlockKnown || !(mBlockPara == mCur.para))
            mCursor.setBlockFormat(blockFormat(mCur.para));
        if (!mBlockKnown || mBlockChars != mCur.chars) {
            // A cell's first block carries the cell's own format: merged into, never replaced.
            if (mTable)
                mCursor.mergeBlockCharFormat(charFormat(mCur.chars));
            else
                mCursor.setBlockCharFormat(charFormat(mCur.chars));
        }
        // This goes for the block that endParagraph inserts next as well, since it is made with
        // the same two formats.
        mBlockKnown = true;
        mBlockPara = mCur.para;
        mBlockChars = mCur.chars;
    }

    // ---- paragraphs and tables ----

    void endParagraph()
    {
        // The order matters. The cursor is put in the right place first, then the paragraph's text
        // is written, then its formatting set, which may have changed up to the mark, and only
        // then does the next block begin. An empty paragraph takes the same way with no text to
        // write.
        prepareOutput(false);
        flushText();
        applyBlockFormat();
        mCursor.insertBlock(blockFormat(mCur.para), charFormat(mCur.chars));
    }

    // Puts the cursor where the next output belongs: into the open table (a new row or the next
    // cell when one has ended) or back into the body after it.
    void prepareOutput(bool cell)
    {
        // \cell asks for a table even when \intbl was left out.
        const bool wantTable = cell || mCur.para.inTable;
        if (!wantTable) {
            if (mTable) {
                flushText();
                // The spare rows must go first, or the last position of the table would lie in one
                // of them.
                closeTable();
                mCursor = mTable->lastCursorPosition();
                // From the end of the last cell, the next block is the one after the table.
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
            // The pending text still belongs to the row that ended, so it is written before the
            // cursor moves.
            flushText();
            mBlockKnown = false;
            ++mRow;
            // Rows are added in growing batches and the spare ones removed when the table ends:
            // a table recounts all its cells after every change of rows, so adding them one at a
            // time would make a long table's reading quadratic.
            if (mRow >= mTable->rows())
                mTable->appendRows(std::max(1, mTable->rows()));
            // A \trowd for the new row has been read by now, as it comes before the row's content,
            // so mRowDef describes the row being started.
            formatRow();
            mCol = 0;
            mRowEnded = mCellEnded = false;
            mCursor = mTable->cellAt(mRow, 0).firstCursorPosition();
        } else if (mCellEnded) {
            flushText();
            mCellEnded = false;
            mBlockKnown = false;
            // The row has more cells than the table has columns, so the table grows by one.
            if (mCol >= mTable->columns()) {
                if (mTable->columns() >= kMaxColumns) {
                    mCol = mTable->columns() - 1; // further cells share the last one
                    mCursor = mTable->cellAt(mRow, mCol).lastCursorPosition();
                    // The space keeps apart the texts of the cells that share this one.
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

    // The number of rows the table starting here will have, counted in the words ahead up to
    // the first paragraph outside a table: a row counts when a cell or text follows its start,
    // as the reader makes rows; groups the reader skips are skipped. A table's rows are best
    // made at once: QTextTable recounts all its cells after every change of rows, and removes
    // rows in time proportional to the rows removed times the table's size. A count too low
    // only costs time; all counts together read at most twice the input.
    int rowsAhead()
    {
        // Take a\cell\row b\cell\row\pard x. The count starts at 1, goes to 2 at b, which follows
        // the end of a row, and stops at x, which is text outside a table. The second \row adds
        // nothing, as no content comes after it in the table.
        const char *p = mPos;
        const char *const end = mEnd;
        // Groups that are already open count towards the depth limit, so the scan leaves out the
        // same deep groups as openGroup does.
        const int depth0 = int(mStack.size()) + mOverflow;
        std::vector<bool> saved; // the paragraph's table state outside each open group
        // The scan starts at output that belongs to a table, so it begins inside one.
        bool inTable = true;
        bool rowEnded = false;
        int rows = 1;
        const auto content = [&] {
            if (rowEnded && rows < kMaxLookaheadRows)
                ++rows;
            rowEnded = false;
        };
        while (p < end && mLookaheadBudget > 0) {
            const char *const start = p;
            const char c = *p++;
            if (c == '{') {
                // pastGroup also passes the closing brace, so nothing may be saved for a group
                // left out in this way.
                if (depth0 + int(saved.size()) >= kMaxDepth || skippedGroup(p, end))
                    p = pastGroup(p, end);
                else
                    saved.push_back(inTable);
            } else if (c == '}') {
                // A group opened before the scan began has no entry here, and closing it leaves
                // inTable as it is.
                if (!saved.empty()) {
                    inTable = saved.back();
                    saved.pop_back();
                }
            } else if (c == '\\') {
                const char *word = p;
                while (p < end && ((*p >= 'a' && *p <= 'z') || (*p >= 'A' && *p <= 'Z')))
                    ++p;
                const std::string_view name(word, size_t(p - word));
                long long value = 0;
                const bool negative = p < end && *p == '-';
                if (negative)
                    ++p;
                while (p < end && *p >= '0' && *p <= '9') {
                    // Held to INT_MAX so that a long number cannot overflow. Only \bin makes use
                    // of the value.
                    value = std::min<long long>(value * 10 + (*p - '0'), INT_MAX);
                    ++p;
                }
                if (name.empty()) {
                    // Coded bytes and escaped backslashes and braces are text. They have to be
                    // recognised here, or an escaped brace would count as the start or end of a
                    // group.
                    if (p < end && (*p == '\'' || *p == '\\' || *p == '{' || *p == '}')) {
                        if (!inTable)
                            break; // text outside a table
                        content();
                    }
                    if (p < end)
                        ++p;
                } else if (name == "row") {
                    rowEnded = true;
                } else if (name == "cell") {
                    content();
                } else if (name == "pard") {
                    inTable = false;
                } else if (name == "intbl") {
                    inTable = true;
                } else if (name == "bin" && !negative) {
                    // Binary data may hold any byte, braces and backslashes included, so it is
                    // jumped over. The length is held to what is left of the input.
                    p += std::min<long long>(value, end - p);
                } else if (name == "par" || name == "sect" || name == "page") {
                    // A paragraph mark outside a table ends the count; inside one it is content
                    // like any text.
                    if (!inTable)
                        break;
                    content();
                }
            } else if (c != ' ' && c != '\r' && c != '\n') {
                if (!inTable)
                    break; // text outside a table
                content();
            }
            mLookaheadBudget -= p - start;
        }
        return rows;
    }

    // Whether the group whose content starts at p is one the reader skips whole.
    static bool skippedGroup(const char *p, const char *end)
    {
        // Only the first word of the group is looked at. A starred group counts as skipped
        // whatever its word is, although the reader does read a few of them; a row count that
        // comes out wrong is put right later by prepareOutput or closeTable.
        if (p >= end || *p != '\\')
            return false;
        const char *word = ++p;
        if (p < end && *p == '*')
            return true;
        while (p < end && *p >= 'a' && *p <= 'z')
            ++p;
        const auto it = keywordTable().find(std::string_view(word, size_t(p - word)));
        return it != keywordTable().end() && it->second == Kw::SkipDest;
    }

    // Past the end of the group whose content starts at p.
    const char *pastGroup(const char *p, const char *end)
    {
        int depth = 1;
        const char *const start = p;
        while (p < end && depth > 0) {
            // The byte after a backslash is passed over together with it, so \{ and \} do not
            // change the depth.
            if (*p == '\\')
                ++p;
            else if (*p == '{')
                ++depth;
            else if (*p == '}')
                --depth;
            ++p;
        }
        mLookaheadBudget -= p - start;
        // A backslash as the last byte carries p beyond the end, so the result is held to it.
        return std::min(p, end);
    }

    // Removes the rows added ahead that the table did not use.
    void closeTable()
    {
        // mRow is the last row in use. With 8 rows made and mRow at 4, rows 5 to 7 are removed,
        // which is 8 - 4 - 1 = 3 of them.
        if (mTable->rows() > mRow + 1)
            mTable->removeRows(mRow + 1, mTable->rows() - mRow - 1);
    }

    void startTable()
    {
        // A block's length includes its end mark, so more than 1 means that there is text before
        // the table, and the table gets a fresh block.
        if (mCursor.block().length() > 1)
            mCursor.insertBlock();
        // Without a row definition the table starts with one column, and prepareOutput adds others
        // as the cells come.
        const int columns = std::max(1, int(mRowDef.size()));
        // Borders are the cells' own; a table whose cells have none shows none.
        QTextTableFormat f;
        f.setBorder(0);
        f.setBorderCollapse(true);
        f.setCellPadding(4);
        f.setCellSpacing(0);
        // Widths as shares of the page's text width, so a table fits whatever box shows it.
        if (int(mRowDef.size()) == columns) {
            // With the starting values 12240 - 1800 - 1800 leaves 8640 twips. Cells ending at 2160
            // and 4320, with the left edge at 0, give two columns of 50 percent each in a table 50
            // percent wide.
            const int textWidth = std::max(1440, mPaperWidth - mLeftMargin - mRightMargin);
            const int tableWidth = std::max(1, mRowDef.back().right - mRowLeft);
            QList<QTextLength> widths;
            int left = mRowLeft;
            for (const CellDef &cell : mRowDef) {
                widths.append(QTextLength(QTextLength::PercentageLength,
                                          100.0 * std::max(0, cell.right - left) / tableWidth));
                // An edge that lies left of the one before gives a column of no width, and left
                // does not move back, so the next column is not widened by it.
                left = std::max(left, cell.right);
            }
            f.setColumnWidthConstraints(widths);
            f.setWidth(QTextLength(QTextLength::PercentageLength,
                                   std::min(100.0, 100.0 * tableWidth / textWidth)));
        }
        mTable = mCursor.insertTable(rowsAhead(), columns, f);
        mRow = mCol = 0;
        mRowEnded = mCellEnded = false;
        formatRow();
        mCursor = mTable->cellAt(0, 0).firstCursorPosition();
    }

    // Gives the cells of the current row the shading and borders of the row's definition.
    void formatRow()
    {
        // The definition and the table may differ in their number of cells; only the cells that
        // both have are formatted.
        const int columns = std::min(int(mRowDef.size()), mTable->columns());
        for (int c = 0; c < columns; ++c) {
            const CellDef &def = mRowDef[size_t(c)];
            const QColor shade = shadingColor(def.shading);
            const bool bordered = std::any_of(def.borders.begin(), def.borders.end(),
                                              [](const Border &b) { return b.set; });
            // A cell with neither shading nor border keeps the format it has.
            if (!shade.isValid() && !bordered)
                continue;
            QTextTableCellFormat f;
            if (shade.isValid())
                f.setBackground(shade);
            for (int side = 0; side < 4; ++side) {
                const Border &b = def.borders[size_t(side)];
                if (!b.set)
                    continue;
                // Hairlines and thin lines still show one pixel wide.
                const qreal width = std::max(1.0, qreal(b.width) / kTwipsPerPixel);
                const QColor colour = colorAt(b.color);
                const QBrush brush(colour.isValid() ? colour : QColor(Qt::black));
                switch (side) {
                case 0:
                    f.setTopBorder(width);
                    f.setTopBorderStyle(QTextFrameFormat::BorderStyle_Solid);
                    f.setTopBorderBrush(brush);
                    break;
                case 1:
                    f.setLeftBorder(width);
                    f.setLeftBorderStyle(QTextFrameFormat::BorderStyle_Solid);
                    f.setLeftBorderBrush(brush);
                    break;
                case 2:
                    f.setBottomBorder(width);
                    f.setBottomBorderStyle(QTextFrameFormat::BorderStyle_Solid);
                    f.setBottomBorderBrush(brush);
                    break;
                default:
                    f.setRightBorder(width);
                    f.setRightBorderStyle(QTextFrameFormat::BorderStyle_Solid);
                    f.setRightBorderBrush(brush);
                    break;
                }
            }
            mTable->cellAt(mRow, c).setFormat(f);
        }
    }

    void endCell()
    {
        // An empty cell comes this way too: prepareOutput first moves into the cell that ends
        // here. Afterwards mCol names the next cell while the cursor stays behind until there is
        // output, so the last \cell of a row adds no column.
        prepareOutput(true);
        flushText();
        applyBlockFormat();
        ++mCol;
        mCellEnded = true;
    }

    void endRow()
    {
        // \row with no cell or text before it makes no table.
        if (!mTable)
            return;
        flushText();
        // Only marks the end. prepareOutput makes the next row when output for it comes, so the
        // last \row of a table leaves no empty row behind.
        mRowEnded = true;
        mCellEnded = false;
    }

    // ---- font and colour tables ----

    void startFont()
    {
        // Stays -1 until \f gives a number, so text without one is not stored as a font.
        mFontIndex = -1;
        mFontCharset = 0;
        mFontCodePage = 0;
        mFontName.clear();
    }

    void fontTableWord(Kw kw, int param)
    {
        if (kw == Kw::F) {
            // Stores the font before it, should its entry have had no semicolon.
            commitFont();
            mFontIndex = param;
        } else if (kw == Kw::Fcharset) {
            mFontCharset = param;
            // A \cpg that follows replaces this page. Charset 2 gives no page; it is kept in
            // mFontCharset, where commitFont takes it as the sign of a symbol font.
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
            // Wingdings is tested first and by name, since its charset may be 2 as well and would
            // make it Symbol. Comparing only the start of the name takes in its numbered variants
            // too.
            if (lower.startsWith(QLatin1String("wingdings")))
                def.symbol = SymbolFont::Wingdings;
            else if (mFontCharset == 2 || lower == QLatin1String("symbol"))
                def.symbol = SymbolFont::Symbol;
            // A number defined twice keeps the later font.
            mFonts[mFontIndex] = def;
            // Formats cached under this number may hold the name it had before, or none.
            mCharFormats.clear();
        }
        mFontIndex = -1;
        mFontCharset = 0;
        mFontCodePage = 0;
        mFontName.clear();
    }

    void colorTableWord(Kw kw, int param)
    {
        // Held to the range of a colour part, so a damaged number cannot give an invalid colour.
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
        // {\colortbl;\red255\green0\blue0;} gives an invalid colour at 0, which is the automatic
        // one, and red at 1. A part left out counts as 0 when another part is given.
        const bool any = mRgb[0] >= 0 || mRgb[1] >= 0 || mRgb[2] >= 0;
        // Entries past the limit are dropped, and colorAt then treats their numbers as automatic.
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
        // These kinds are told apart only so that finishPicture can leave them out.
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
        // Line breaks and other bytes that are no hex digits are passed over without disturbing a
        // half-read pair. The digits 8 and 9 give 8 * 16 + 9 = 137.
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
        // Taken out before anything can return, so mPicture is empty for the next picture in each
        // case.
        Picture pic = std::move(mPicture);
        mPicture = Picture();
        if (pic.blip != Blip::Png && pic.blip != Blip::Jpeg)
            return;
        QImage image;
        // Data that cannot be decoded leaves no picture, and the text goes on without it.
        if (!image.loadFromData(pic.bytes, pic.blip == Blip::Png ? "PNG" : "JPEG"))
            return;
        const QUrl name(QStringLiteral("rtfpicture:%1").arg(++gPictureSerial));
        mDoc->addResource(QTextDocument::ImageResource, name, image);
        QTextImageFormat f;
        f.setName(name.toString());
        // A goal of 1440 twips is 96 pixels, and \picscalex50 makes it 48. The result is held
        // between 1 and 4000 pixels.
        const qreal w = pic.goalw > 0 ? qreal(pic.goalw) / kTwipsPerPixel : image.width();
        const qreal h = pic.goalh > 0 ? qreal(pic.goalh) / kTwipsPerPixel : image.height();
        f.setWidth(std::clamp(w * pic.scalex / 100, 1.0, 4000.0));
        f.setHeight(std::clamp(h * pic.scaley / 100, 1.0, 4000.0));
        // The picture lies in the group of its destination; it takes the paragraph around it.
        const GroupState inner = mCur;
        // prepareOutput decides by mCur.para whether the image goes into a table, so the outer
        // state has to be in place while it is inserted. A picture whose surroundings are not body
        // text is not inserted.
        mCur = mStack.back();
        if (mCur.dest == Dest::Text) {
            prepareOutput(false);
            // Text read before the picture has to be in the document before it.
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
        // The pending text may belong to the last cell, so it is written before the spare rows are
        // removed.
        flushText();
        if (mTable)
            closeTable();
        // A last paragraph without its mark takes the formatting its text was written in, which
        // the closing braces have already undone.
        if (mCursor.currentTable() == nullptr && mCursor.block().length() > 1)
            mCursor.setBlockFormat(blockFormat(mLastTextPara));
        // The final paragraph mark opens no empty paragraph of its own.
        const QTextBlock block = mCursor.block();
        // Length 1 is an empty block. It is joined to the block before only when both lie in the
        // same frame: after a table the block before is in the last cell, and deleting there would
        // reach into the table.
        if (block.length() == 1 && block.previous().isValid() && !mTable) {
            QTextCursor previous(block.previous());
            if (previous.currentFrame() == mCursor.currentFrame())
                mCursor.deletePreviousChar();
        }
    }

    QTextDocument *mDoc;
    // Where the next insertion goes. prepareOutput and startTable move it between body, rows and
    // cells.
    QTextCursor mCursor;
    const char *mPos = nullptr; // the token being read
    const char *mEnd = nullptr;
    qint64 mLookaheadBudget = 0;
    GroupState mCur;
    std::vector<GroupState> mStack;
    // Open groups past kMaxDepth, which have no entry in mStack. While it is above 0 all content
    // is skipped.
    int mOverflow = 0;
    // True from \* until the next control or text.
    bool mStar = false;
    int mUcSkip = 0;

    int mDocCodePage = 1252;
    // Letter paper with the margins word processors start from, in twips.
    int mPaperWidth = 12240, mLeftMargin = 1800, mRightMargin = 1800;
    int mDefaultFont = 0;
    // What \plain goes back to: style 0's character formatting, or 12 points in the default font.
    CharProps mDefaultChars;
    std::unordered_map<int, StyleDef> mStyles;
    int mStyleIndex = 0;
    // The alignment of the tab stop whose position comes next.
    QTextOption::TabType mTabType = QTextOption::LeftTab;
    std::map<int, FontDef> mFonts;
    int mFontIndex = -1, mFontCharset = 0, mFontCodePage = 0;
    QString mFontName;
    std::vector<QColor> mColors;
    std::array<int, 3> mRgb{-1, -1, -1};

    // Decoded text that is not yet in the document. All of it has the formatting in mPendingProps.
    QString mPending;
    CharProps mPendingProps;
    ParaProps mLastTextPara;
    // Bytes in a multi-byte code page, waiting for the rest of their character. mBytesCodePage
    // holds for all of them.
    QByteArray mBytes;
    int mBytesCodePage = 1252;

    std::vector<std::pair<CharProps, QTextCharFormat>> mCharFormats;
    std::vector<std::pair<ParaProps, QTextBlockFormat>> mBlockFormats;
    // The formatting the cursor's block was given, when known.
    bool mBlockKnown = false;
    ParaProps mBlockPara;
    CharProps mBlockChars;

    Picture mPicture;

    // Null while the cursor is in the body. Rows past mRow are spare ones made ahead.
    QTextTable *mTable = nullptr;
    std::vector<CellDef> mRowDef;
    CellDef mCellDef; // the cell being defined
    int mRowLeft = 0; // twips
    // The side of mCellDef the border words describe: top, left, bottom, right; -1 none.
    int mBorderSide = -1;
    bool mCellBorders = false; // whether the open table's first row drew cell borders
    // The cell being filled or, once \cell has come, the one to fill next.
    int mRow = 0, mCol = 0;
    // Set by \cell and \row, and acted on by prepareOutput when the next output comes.
    bool mRowEnded = false, mCellEnded = false;
};

} // namespace

namespace {

// A file that is not RTF shows as the text it is, line by line, at the size RTF text has when
// the document says nothing about it.
void readPlainText(const QByteArray &bytes, QTextDocument *document)
{
    QTextCursor cursor(document);
    cursor.beginEditBlock();
    QTextCharFormat format;
    format.setFontPointSize(kDefaultHalfPoints / 2.0);
    // Gives the first block its font size even if its line is empty. The later blocks get theirs
    // from insertBlock.
    cursor.setBlockCharFormat(format);
    bool first = true;
    for (const QString &line : TextList::decode(bytes)) {
        // The first line goes into the block that a cleared document already has. A block is added
        // only before each later line, so none is left over at the end, and an empty line gives an
        // empty block.
        if (!first)
            cursor.insertBlock(QTextBlockFormat(), format);
        cursor.insertText(line, format);
        first = false;
    }
    cursor.endEditBlock();
}

} // namespace

// Replaces the whole content of the document. Undo recording is off while the text goes in and
// then returns to what it was. The clearing comes first, because both readers write into the one
// empty block that it leaves.
void readRtf(const QByteArray &rtf, QTextDocument *document)
{
    const bool undo = document->isUndoRedoEnabled();
    document->setUndoRedoEnabled(false);
    document->clear();
    // Tab stops every half inch unless the document sets another distance.
    QTextOption option = document->defaultTextOption();
    option.setTabStopDistance(720.0 / kTwipsPerPixel);
    document->setDefaultTextOption(option);
    // Only the first five bytes are tested, so RTF with anything before its opening brace shows as
    // plain text.
    if (rtf.startsWith("{\\rtf"))
        RtfParser(document).run(rtf.constData(), rtf.constData() + rtf.size());
    else
        readPlainText(rtf, document);
    document->setUndoRedoEnabled(undo);
}

void loadRtfFile(const QString &path, QTextDocument *document)
{
    readRtf(readWholeFile(path), document);
}
