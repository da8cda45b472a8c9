/*
 * Moves a cursor over JSON bytes, decoding or skipping one value at a time. Strings, member names
 * and skipped strings all go through rawString, which finds the closing quote and checks the
 * bytes; decodeEscaped then runs only if a backslash was seen. Numbers, kept or skipped, go
 * through readInteger. The reader holds pointers into the caller's text, so that text must outlive
 * the reader and any key view taken from it. After a false answer the cursor may stand in the
 * middle of a value, so parsing can't resume from there.
 */
#include "platform/vpnapi/JsonTextReader.h"

#include <QUtf8StringView>

#include <array>

namespace {

bool isBlank(char c)
{
    return c == ' ' || c == '\n' || c == '\r' || c == '\t';
}

// Bytes that end a run of plain string text: the quote, the backslash, control characters and
// every byte of a multi-byte UTF-8 sequence (checked once per string).
constexpr std::array<bool, 256> kStringStops = [] {
    std::array<bool, 256> table{};
    for (unsigned c = 0; c < 0x20; ++c)
        table[c] = true;
    for (unsigned c = 0x80; c < 0x100; ++c)
        table[c] = true;
    table['"'] = true;
    table['\\'] = true;
    return table;
}();

int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// The caller must make sure four bytes are readable. Each digit shifts the value by 16: "00e9"
// gives 14 * 16 + 9 = 233. *out is written only on success.
bool readHex4(const char *p, char16_t *out)
{
    unsigned value = 0;
    for (int i = 0; i < 4; ++i) {
        const int digit = hexValue(p[i]);
        if (digit < 0)
            return false;
        value = value * 16 + unsigned(digit);
    }
    *out = char16_t(value);
    return true;
}

// The character of a one-letter escape; 0 for the "u" escape and for letters that are no escape.
char16_t simpleEscape(char kind)
{
    switch (kind) {
    case '"':
    case '\\':
    case '/':
        return char16_t(kind);
    case 'b':
        return u'\b';
    case 'f':
        return u'\f';
    case 'n':
        return u'\n';
    case 'r':
        return u'\r';
    case 't':
        return u'\t';
    default:
        return 0;
    }
}

// The text of a string with escapes; false on a bad escape or a lone surrogate.
bool decodeEscaped(QByteArrayView raw, QString *out)
{
    QString text;
    text.reserve(raw.size());
    const char *p = raw.data();
    const char *const end = p + raw.size();
    while (p < end) {
        const char *run = p;
        while (p < end && *p != '\\')
            ++p;
        // Text between escapes is converted in one go. A backslash byte never occurs inside a
        // multi-byte UTF-8 sequence, so the cut can't split a character.
        if (p > run)
            text.append(QString::fromUtf8(run, p - run));
        if (p == end)
            break;
        if (end - p < 2)
            return false;
        const char kind = p[1];
        p += 2;
        if (const char16_t simple = simpleEscape(kind)) {
            text.append(QChar(simple));
            continue;
        }
        if (kind != 'u')
            return false;
        char16_t unit = 0;
        if (end - p < 4 || !readHex4(p, &unit))
            return false;
        p += 4;
        // A low surrogate is valid only right after a high one, and that pair is consumed together
        // below.
        if (QChar::isLowSurrogate(unit))
            return false;
        if (QChar::isHighSurrogate(unit)) {
            char16_t low = 0;
            if (end - p < 6 || p[0] != '\\' || p[1] != 'u' || !readHex4(p + 2, &low) ||
                !QChar::isLowSurrogate(low))
                return false;
            p += 6;
            text.append(QChar(unit));
            text.append(QChar(low));
        } else {
            text.append(QChar(unit));
        }
    }
    *out = std::move(text);
    return true;
}

} // namespace

JsonTextReader::JsonTextReader(QByteArrayView text) : m_p(text.data()), m_end(text.data() + text.size()) {}

char JsonTextReader::peek()
{
    while (m_p < m_end && isBlank(*m_p))
        ++m_p;
    return m_p < m_end ? *m_p : '\0';
}

bool JsonTextReader::take(char c)
{
    // peek() returns '\0' at the end, so without the end test take('\0') would step past the text.
    if (peek() != c || m_p == m_end)
        return false;
    ++m_p;
    return true;
}

bool JsonTextReader::atEnd()
{
    // Called for its side effect of consuming trailing blanks.
    peek();
    return m_p == m_end;
}

bool JsonTextReader::rawString(QByteArrayView *raw, bool *hasEscape)
{
    if (peek() != '"')
        return false;
    const char *const start = ++m_p;
    bool escaped = false;
    bool wide = false;
    while (true) {
        // The cast keeps bytes from 0x80 up from becoming negative indexes where char is signed.
        while (m_p < m_end && !kStringStops[static_cast<unsigned char>(*m_p)])
            ++m_p;
        if (m_p >= m_end)
            return false;
        const unsigned char c = static_cast<unsigned char>(*m_p);
        if (c == '"')
            break;
        if (c >= 0x80) {
            wide = true;
            ++m_p;
        } else if (c == '\\') {
            if (m_end - m_p < 2)
                return false;
            escaped = true;
            // Steps over the escaped byte as well, so that \" does not end the string. Whether the
            // escape is valid is left to decodeEscaped.
            m_p += 2;
        } else {
            return false; // a control character
        }
    }
    *raw = QByteArrayView(start, m_p - start);
    ++m_p;
    *hasEscape = escaped;
    // The UTF-8 check covers the whole string once, and is skipped for pure ASCII.
    return !wide || QUtf8StringView(raw->data(), raw->size()).isValidUtf8();
}

bool JsonTextReader::readString(QString *out)
{
    QByteArrayView raw;
    bool hasEscape = false;
    if (!rawString(&raw, &hasEscape))
        return false;
    if (!hasEscape) {
        *out = QString::fromUtf8(raw);
        return true;
    }
    return decodeEscaped(raw, out);
}

bool JsonTextReader::readKey(QByteArrayView *ascii, QString *decoded)
{
    QByteArrayView raw;
    bool hasEscape = false;
    if (!rawString(&raw, &hasEscape))
        return false;
    // The view points into the text, so it is non-null even for the empty name "", which
    // jsonKeyEquals relies on.
    if (!hasEscape) {
        *ascii = raw;
        return true;
    }
    *ascii = {};
    return decodeEscaped(raw, decoded);
}

bool JsonTextReader::readBool(bool *out)
{
    const char c = peek();
    if (c == 't' && skipLiteral("true")) {
        *out = true;
        return true;
    }
    if (c == 'f' && skipLiteral("false")) {
        *out = false;
        return true;
    }
    return false;
}

bool JsonTextReader::readInteger(qint64 *out)
{
    peek();
    const char *p = m_p;
    const bool negative = p < m_end && *p == '-';
    if (negative)
        ++p;
    const char *const digits = p;
    qint64 value = 0;
    while (p < m_end && *p >= '0' && *p <= '9') {
        value = value * 10 + (*p - '0');
        ++p;
        // Stops at the sixteenth digit, long before value could overflow; 999999999999999 is the
        // largest number accepted.
        if (p - digits > 15)
            return false;
    }
    // Refuses a lone "-" and leading zeros such as 007, while 0 itself passes.
    if (p == digits || (*digits == '0' && p - digits > 1))
        return false;
    // A fraction or an exponent: left to the document parser.
    if (p < m_end && (*p == '.' || *p == 'e' || *p == 'E'))
        return false;
    // The cursor moves past the number only once it is accepted.
    m_p = p;
    *out = negative ? -value : value;
    return true;
}

bool JsonTextReader::skipLiteral(QByteArrayView word)
{
    peek();
    // The byte after the word is not examined: "truex" matches here, and the caller's next take()
    // or atEnd() then fails on the x.
    if (m_end - m_p < word.size() || QByteArrayView(m_p, word.size()) != word)
        return false;
    m_p += word.size();
    return true;
}

bool JsonTextReader::skipNumber()
{
    // Only what readInteger takes: whether the document parser accepts a fraction or an exponent
    // depends on the double it makes (2e+308 is refused).
    qint64 ignored = 0;
    return readInteger(&ignored);
}

bool JsonTextReader::skipValue(int depth)
{
    // Bounds the recursion: the outermost value has depth 0, and each array or object adds one.
    if (depth > kMaxDepth)
        return false;
    switch (peek()) {
    case '"': {
        QByteArrayView raw;
        bool hasEscape = false;
        if (!rawString(&raw, &hasEscape))
            return false;
        QString ignored;
        // Escapes are decoded even though the text is dropped, so a bad one is refused in skipped
        // members too.
        return !hasEscape || decodeEscaped(raw, &ignored);
    }
    case '{':
        ++m_p;
        if (take('}'))
            return true;
        do {
            QByteArrayView ascii;
            QString decoded;
            if (!readKey(&ascii, &decoded) || !take(':') || !skipValue(depth + 1))
                return false;
        } while (take(','));
        return take('}');
    case '[':
        ++m_p;
        if (take(']'))
            return true;
        // A value must follow each comma: in [1,] the closing bracket reaches skipNumber, which
        // finds no digit and fails.
        do {
            if (!skipValue(depth + 1))
                return false;
        } while (take(','));
        return take(']');
    case 't':
        return skipLiteral("true");
    case 'f':
        return skipLiteral("false");
    case 'n':
        return skipLiteral("null");
    default:
        // The end of the text and stray characters also come here and fail for lack of a digit.
        return skipNumber();
    }
}

bool jsonKeyEquals(QByteArrayView ascii, const QString &decoded, QStringView name)
{
    // readKey leaves the view null exactly when the name had escapes and was decoded.
    if (ascii.isNull())
        return decoded == name;
    if (ascii.size() != name.size())
        return false;
    for (qsizetype i = 0; i < ascii.size(); ++i) {
        // Bytes are widened as unsigned, so one from 0x80 up can't equal a character of an ASCII
        // name.
        if (char16_t(static_cast<unsigned char>(ascii[i])) != name[i].unicode())
            return false;
    }
    return true;
}
