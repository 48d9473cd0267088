#include "patients/RtfReader.h"

#include <QSet>
#include <QStringDecoder>
#include <QVector>
#include <cstring>

namespace Rtf {

namespace {

// Windows-1252 where it differs from Latin-1 (0x80-0x9F).
constexpr char16_t kCp1252High[32] = {0x20AC, 0xFFFD, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                      0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0xFFFD, 0x017D, 0xFFFD,
                                      0xFFFD, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                      0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0xFFFD, 0x017E, 0x0178};

// Groups whose text is not part of the running text.
bool isSkippedDestination(const QByteArray& word) {
    // Built once on first use. run consults it only for the first control word after a '{', so
    // "{\fonttbl ...}" is skipped but a "\fonttbl" later in a group is not.
    static const QSet<QByteArray> skipped{"fonttbl",
                                          "colortbl",
                                          "stylesheet",
                                          "info",
                                          "pict",
                                          "object",
                                          "header",
                                          "headerl",
                                          "headerr",
                                          "headerf",
                                          "footer",
                                          "footerl",
                                          "footerr",
                                          "footerf",
                                          "listtable",
                                          "listoverridetable",
                                          "rsidtbl",
                                          "generator",
                                          "xmlnstbl",
                                          "themedata",
                                          "colorschememapping",
                                          "latentstyles",
                                          "datastore",
                                          "fldinst",
                                          "filetbl",
                                          "revtbl",
                                          "pgdsctbl",
                                          "mmathPr",
                                          "footnote",
                                          "annotation",
                                          "private",
                                          "nonshppict",
                                          "shppict",
                                          "bkmkstart",
                                          "bkmkend",
                                          "xe",
                                          "tc",
                                          "template",
                                          "userprops"};
    return skipped.contains(word);
}

// Pushed as a copy of the enclosing group's state on '{', so a skipped group's inner groups are
// skipped too.
struct GroupState {
    bool skip = false;
    int unicodeFallback = 1;  // \ucN: characters that follow \uN for readers without Unicode
};

// Holds a reference to the input, so the QByteArray must outlive the Reader; toPlainText uses it
// within one expression.
class Reader {
public:
    explicit Reader(const QByteArray& input) : in_(input) { out_.reserve(input.size()); }

    QString run() {
        // The base entry is never popped (see the '}' case), so an unbalanced '}' cannot leave the
        // stack empty and stack.last() stays valid.
        QVector<GroupState> stack{GroupState{}};
        const char* p = in_.constData();
        const char* end = p + in_.size();
        int pendingFallback = 0;  // characters still to skip after \uN
        bool groupStart = false;  // the next control word is the first of its group
        while (p < end) {
            const char c = *p;
            if (c == '{') {
                flushBytes();
                stack.append(stack.last());
                groupStart = true;
                pendingFallback = 0;
                ++p;
                continue;
            }
            if (c == '}') {
                flushBytes();
                if (stack.size() > 1) stack.removeLast();
                groupStart = false;
                pendingFallback = 0;
                ++p;
                continue;
            }
            // Safe to hold as a reference: only the brace cases change the stack, and both
            // continue before reaching here.
            GroupState& state = stack.last();
            if (c == '\\') {
                ++p;
                if (p >= end) break;
                const char s = *p;
                if ((s >= 'a' && s <= 'z') || (s >= 'A' && s <= 'Z')) {
                    const char* wordStart = p;
                    while (p < end && ((*p >= 'a' && *p <= 'z') || (*p >= 'A' && *p <= 'Z'))) ++p;
                    const QByteArray word(wordStart, p - wordStart);
                    bool hasNumber = false;
                    long number = 0;
                    bool negative = false;
                    if (p < end && *p == '-') {
                        negative = true;
                        ++p;
                    }
                    while (p < end && *p >= '0' && *p <= '9') {
                        hasNumber = true;
                        number = std::min(number * 10 + (*p - '0'), 100000000L);
                        ++p;
                    }
                    if (negative) number = -number;
                    // A single space ends the word and is dropped; a second space would be text.
                    if (p < end && *p == ' ') ++p;  // the delimiter belongs to the word
                    const bool first = groupStart;
                    groupStart = false;
                    // Handled even inside skipped groups and before the fallback count, because
                    // the raw bytes could otherwise be read as braces or text. A negative count
                    // skips nothing and the skip stops at the end of input.
                    if (word == "bin") {
                        // Raw bytes follow: never text, never braces.
                        flushBytes();
                        p += std::min<long>(std::max(0L, number), long(end - p));
                        continue;
                    }
                    if (first && isSkippedDestination(word)) {
                        flushBytes();
                        state.skip = true;
                        continue;
                    }
                    if (state.skip) continue;
                    // A whole control word counts as one fallback character, as RTF defines it.
                    if (pendingFallback > 0) {
                        --pendingFallback;
                        continue;
                    }
                    controlWord(word, hasNumber, int(number), state, pendingFallback);
                    continue;
                }
                // Control symbols.
                groupStart = false;
                // "\*" marks the rest of its group as skipped wherever it stands, not only at the
                // group start.
                if (s == '*') {
                    flushBytes();
                    state.skip = true;
                    ++p;
                    continue;
                }
                if (s == '\'') {
                    const int hi = p + 1 < end ? hexValue(p[1]) : -1;
                    const int lo = p + 2 < end ? hexValue(p[2]) : -1;
                    // Consumes only the characters that parsed: "\'zz" drops just the quote,
                    // "\'4z" the quote and '4'; both are then left out. "\'e9" consumes three and
                    // buffers byte 0xE9.
                    p += hi < 0 ? 1 : lo < 0 ? 2 : 3;
                    if (state.skip || hi < 0 || lo < 0) continue;
                    if (pendingFallback > 0) {
                        --pendingFallback;
                        continue;
                    }
                    bytes_.append(char(hi * 16 + lo));
                    continue;
                }
                // Every other control symbol is one character long.
                ++p;
                if (state.skip) continue;
                if (pendingFallback > 0) {
                    --pendingFallback;
                    continue;
                }
                switch (s) {
                    case '\\':
                    case '{':
                    case '}': text(QChar(QLatin1Char(s))); break;
                    case '~': text(QChar(0x00A0)); break;
                    case '_': text(QChar(0x2011)); break;
                    // A backslash before a raw line break is a paragraph break.
                    case '\n':
                    case '\r': text(QChar(u'\n')); break;
                    case '\t': text(QChar(u'\t')); break;
                    default: break;  // "\-" optional hyphen, "\:" index entries
                }
                continue;
            }
            ++p;
            groupStart = false;
            // Raw CR and LF are not text in RTF; breaks come from \par and the like.
            if (c == '\r' || c == '\n' || state.skip) continue;
            if (pendingFallback > 0) {
                --pendingFallback;
                continue;
            }
            // High bytes wait in the buffer so a multibyte code page can join them; ASCII goes
            // through text, which flushes the buffer first.
            if (static_cast<unsigned char>(c) >= 0x80)
                bytes_.append(c);
            else
                text(QChar(QLatin1Char(c)));
        }
        // Decodes bytes still waiting at the end of input.
        flushBytes();
        return out_;
    }

private:
    // Returns -1 for any non-hex character, which the \'hh case treats as a malformed escape.
    static int hexValue(char h) {
        if (h >= '0' && h <= '9') return h - '0';
        if (h >= 'a' && h <= 'f') return h - 'a' + 10;
        if (h >= 'A' && h <= 'F') return h - 'A' + 10;
        return -1;
    }

    // Flushing first keeps buffered bytes ahead of c in the output.
    void text(QChar c) {
        flushBytes();
        out_.append(c);
    }

    // Words not listed, including all formatting words, produce nothing.
    void controlWord(const QByteArray& word, bool hasNumber, int number, GroupState& state, int& pendingFallback) {
        if (word == "par" || word == "line" || word == "sect" || word == "page" || word == "row") {
            text(QChar(u'\n'));
        } else if (word == "tab" || word == "cell") {
            text(QChar(u'\t'));
        } else if (word == "u" && hasNumber) {
            const int code = number < 0 ? number + 65536 : number;
            text(QChar(char16_t(code)));
            pendingFallback = state.unicodeFallback;
        } else if (word == "uc" && hasNumber) {
            state.unicodeFallback = std::max(0, number);
        } else if (word == "ansicpg" && hasNumber) {
            setCodePage(number);
        } else if (word == "emdash") {
            text(QChar(0x2014));
        } else if (word == "endash") {
            text(QChar(0x2013));
        } else if (word == "bullet") {
            text(QChar(0x2022));
        } else if (word == "lquote") {
            text(QChar(0x2018));
        } else if (word == "rquote") {
            text(QChar(0x2019));
        } else if (word == "ldblquote") {
            text(QChar(0x201C));
        } else if (word == "rdblquote") {
            text(QChar(0x201D));
        } else if (word == "emspace" || word == "enspace" || word == "qmspace") {
            text(QChar(u' '));
        }
    }

    // A null decoder_ means flushBytes uses the built-in table, which covers 1252 and 0. Code page
    // 1251 asks Qt for "windows-1251"; 65001 is replaced by Qt's UTF-8 decoder; a name Qt cannot
    // use leaves the built-in table in effect.
    void setCodePage(int codePage) {
        decoder_.reset();
        if (codePage != 1252 && codePage != 0) {
            const QByteArray name = "windows-" + QByteArray::number(codePage);
            auto decoder = std::make_unique<QStringDecoder>(name.constData());
            if (codePage == 65001) decoder = std::make_unique<QStringDecoder>(QStringDecoder::Utf8);
            if (decoder->isValid()) decoder_ = std::move(decoder);
        }
    }

    // Bytes of \'hh escapes (and raw high bytes) decode together: a code page may
    // use two bytes for one character.
    void flushBytes() {
        if (bytes_.isEmpty()) return;
        if (decoder_) {
            out_.append(decoder_->decode(bytes_));
        } else {
            for (char b : bytes_) {
                const auto u = static_cast<unsigned char>(b);
                // Same mapping as the non-RTF path in toPlainText.
                out_.append(QChar(u >= 0x80 && u < 0xA0 ? kCp1252High[u - 0x80] : char16_t(u)));
            }
        }
        bytes_.clear();
    }

    const QByteArray& in_;
    QString out_;
    QByteArray bytes_;
    // Null until \ansicpg names a code page other than 1252 or 0 that Qt can decode.
    std::unique_ptr<QStringDecoder> decoder_;
};

}  // namespace

QString toPlainText(const QByteArray& rtf) {
    // Leading whitespace is ignored before the "{\rtf" check.
    if (!rtf.trimmed().startsWith("{\\rtf")) {
        QString plain;
        plain.reserve(rtf.size());
        for (char b : rtf) {
            const auto u = static_cast<unsigned char>(b);
            plain.append(QChar(u >= 0x80 && u < 0xA0 ? kCp1252High[u - 0x80] : char16_t(u)));
        }
        return plain;
    }
    // The temporary Reader holds a reference to rtf, which stays alive for the whole call.
    return Reader(rtf).run();
}

}  // namespace Rtf
