#pragma once

#include <QByteArray>
#include <QString>
#include <QStringView>

// A cursor over JSON text for reading values straight into typed records, without building a
// JSON document first. It accepts exactly what QJsonDocument accepts for the shapes it reads and
// answers false for anything it cannot read the same way (then the caller parses the usual way):
// invalid JSON, invalid UTF-8, a lone surrogate, any number but a plain integer of at most
// 15 digits (also where it is skipped), nesting deeper than kMaxDepth.
class JsonTextReader
{
public:
    static constexpr int kMaxDepth = 64;

    explicit JsonTextReader(QByteArrayView text);

    // The next significant byte ('\0' at the end); blanks before it are consumed.
    char peek();
    // Consumes c when it is the next significant byte.
    bool take(char c);
    // True when only blanks are left.
    bool atEnd();

    // A string at the cursor, decoded.
    bool readString(QString *out);
    // A member name at the cursor, compared with a plain ASCII name without decoding when it
    // has no escapes; *ascii receives the raw bytes, or is left empty when *decoded holds it.
    bool readKey(QByteArrayView *ascii, QString *decoded);
    // true or false.
    bool readBool(bool *out);
    // An integer written without fraction or exponent, at most 15 digits.
    bool readInteger(qint64 *out);
    // Any value, checked but not kept.
    bool skipValue(int depth = 0);

private:
    // The raw bytes of the string at the cursor (without quotes); hasEscape tells whether they
    // hold backslashes. Checks UTF-8 and control characters.
    bool rawString(QByteArrayView *raw, bool *hasEscape);
    bool skipNumber();
    bool skipLiteral(QByteArrayView word);

    const char *m_p;
    const char *m_end;
};

// Whether a member name read by readKey is `name` (ASCII).
bool jsonKeyEquals(QByteArrayView ascii, const QString &decoded, QStringView name);
