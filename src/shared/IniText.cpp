#include "shared/IniText.h"

#include <QDataStream>
#include <QIODevice>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QStringEncoder>
#include <QStringList>

namespace {

constexpr char upperHex[] = "0123456789ABCDEF";

bool isHexDigit(char16_t ch)
{
    return (ch >= u'0' && ch <= u'9') || (ch >= u'a' && ch <= u'f') || (ch >= u'A' && ch <= u'F');
}

// Letters, digits, "_", "-" and "." stay; "/" becomes "\"; any other character is "%XX" (up to
// U+00FF) or "%UXXXX".
void appendKey(QByteArray &out, QStringView key)
{
    for (const QChar qch : key) {
        const char16_t ch = qch.unicode();
        if (ch == u'/') {
            out += '\\';
        } else if ((ch >= u'a' && ch <= u'z') || (ch >= u'A' && ch <= u'Z') || (ch >= u'0' && ch <= u'9') ||
                   ch == u'_' || ch == u'-' || ch == u'.') {
            out += char(ch);
        } else if (ch <= 0xFF) {
            out += '%';
            out += upperHex[ch >> 4];
            out += upperHex[ch & 0xF];
        } else {
            out += "%U";
            for (int shift = 12; shift >= 0; shift -= 4)
                out += upperHex[(ch >> shift) & 0xF];
        }
    }
}

// One value's text. Control characters are escaped; a hex escape ("\x1") takes every hex digit
// that follows, so those that follow one are escaped as well. Text is UTF-8, but in the forms that
// carry bytes (one character each) those from 0x7F up are escaped. The value is quoted when it
// holds ";", "," or "=", or begins or ends with a blank.
void appendText(QByteArray &out, const QString &text)
{
    const bool bytes = text.startsWith(QLatin1String("@ByteArray(")) ||
                       text.startsWith(QLatin1String("@Variant(")) ||
                       text.startsWith(QLatin1String("@DateTime("));
    const qsizetype start = out.size();
    bool quoted = false;
    bool escapeHexDigits = false;
    // One encoder for the whole value (a surrogate pair may be split by nothing but itself); the
    // characters that go through it unescaped are handed over in runs.
    QStringEncoder utf8(QStringEncoder::Utf8);
    qsizetype run = -1;
    const auto endRun = [&](qsizetype at) {
        if (run >= 0)
            out += utf8(QStringView(text).sliced(run, at - run));
        run = -1;
    };
    const auto escape = [&](qsizetype at, const char *escaped) {
        endRun(at);
        out += escaped;
    };
    const auto escapeHex = [&](qsizetype at, char16_t ch) {
        endRun(at);
        out += "\\x";
        out += QByteArray::number(uint(ch), 16);
    };
    for (qsizetype at = 0; at < text.size(); ++at) {
        const char16_t ch = text.at(at).unicode();
        if (ch == u';' || ch == u',' || ch == u'=')
            quoted = true;
        if (escapeHexDigits && isHexDigit(ch)) {
            escapeHex(at, ch);
            continue;
        }
        escapeHexDigits = false;
        switch (ch) {
        case u'\0':
            escape(at, "\\0");
            escapeHexDigits = true;
            break;
        case u'\a':
            escape(at, "\\a");
            break;
        case u'\b':
            escape(at, "\\b");
            break;
        case u'\f':
            escape(at, "\\f");
            break;
        case u'\n':
            escape(at, "\\n");
            break;
        case u'\r':
            escape(at, "\\r");
            break;
        case u'\t':
            escape(at, "\\t");
            break;
        case u'\v':
            escape(at, "\\v");
            break;
        case u'"':
            escape(at, "\\\"");
            break;
        case u'\\':
            escape(at, "\\\\");
            break;
        default:
            if (ch <= 0x1F || (bytes && ch >= 0x7F)) {
                escapeHex(at, ch);
                escapeHexDigits = true;
            } else if (bytes) {
                out += char(ch);
            } else if (run < 0) {
                run = at;
            }
        }
    }
    endRun(text.size());
    if (quoted || (out.size() > start && (out.at(start) == ' ' || out.back() == ' '))) {
        out.insert(start, '"');
        out += '"';
    }
}

QString bytesForm(const char *form, const QByteArray &bytes)
{
    return QLatin1String(form) + QLatin1String(bytes.constData(), bytes.size()) + u')';
}

// A value as the text QSettings stores for it.
QString valueText(const QVariant &value)
{
    switch (value.metaType().id()) {
    case QMetaType::UnknownType:
        return QStringLiteral("@Invalid()");
    case QMetaType::QByteArray:
        return bytesForm("@ByteArray(", value.toByteArray());
#if QT_CONFIG(shortcut)
    case QMetaType::QKeySequence:
#endif
    case QMetaType::QString:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Bool:
    case QMetaType::Float:
    case QMetaType::Double: {
        QString text = value.toString();
        if (text.contains(QChar::Null))
            return QStringLiteral("@String(") + text + u')';
        // A leading "@" would read as one of the forms.
        if (text.startsWith(u'@'))
            text.prepend(u'@');
        return text;
    }
    case QMetaType::QRect: {
        const QRect rect = value.toRect();
        return QStringLiteral("@Rect(%1 %2 %3 %4)")
            .arg(rect.x())
            .arg(rect.y())
            .arg(rect.width())
            .arg(rect.height());
    }
    case QMetaType::QSize: {
        const QSize size = value.toSize();
        return QStringLiteral("@Size(%1 %2)").arg(size.width()).arg(size.height());
    }
    case QMetaType::QPoint: {
        const QPoint point = value.toPoint();
        return QStringLiteral("@Point(%1 %2)").arg(point.x()).arg(point.y());
    }
    default: {
        // Any other type in Qt's stream format: a date and time in that of Qt 5.6 (which keeps its
        // time zone), the rest in that of Qt 4.0.
        const bool dateTime = value.metaType().id() == QMetaType::QDateTime;
        QByteArray bytes;
        {
            QDataStream stream(&bytes, QIODevice::WriteOnly);
            stream.setVersion(dateTime ? QDataStream::Qt_5_6 : QDataStream::Qt_4_0);
            stream << value;
        }
        return bytesForm(dateTime ? "@DateTime(" : "@Variant(", bytes);
    }
    }
}

void appendValue(QByteArray &out, const QVariant &value)
{
    const int type = value.metaType().id();
    // A list of one is written as that one value would be, which is not how a list of texts reads
    // back: such a list takes the stream form.
    if (type == QMetaType::QStringList || (type == QMetaType::QVariantList && value.toList().size() != 1)) {
        const QVariantList items = value.toList();
        if (items.isEmpty())
            out += "@Invalid()";
        for (qsizetype at = 0; at < items.size(); ++at) {
            if (at > 0)
                out += ", ";
            appendText(out, valueText(items.at(at)));
        }
        return;
    }
    appendText(out, valueText(value));
}

} // namespace

QString IniText::normalizedKey(const QString &key)
{
    QString normalized;
    normalized.reserve(key.size());
    for (const QChar ch : key) {
        if (ch == u'/' && (normalized.isEmpty() || normalized.back() == u'/'))
            continue;
        normalized += ch;
    }
    if (normalized.endsWith(u'/'))
        normalized.chop(1);
    return normalized;
}

QByteArray IniText::fromValues(const QMap<QString, QVariant> &values)
{
    // Each section's lines, keyed by the section's name (the part of the key before its first "/";
    // none for "[General]", which comes first). The keys of a section share that part, so in the
    // map's order they are in the order of what follows it.
    QMap<QString, QByteArray> sections;
    for (auto it = values.cbegin(); it != values.cend(); ++it) {
        const QString &key = it.key();
        const qsizetype slash = key.indexOf(u'/');
        QByteArray &lines = sections[slash < 0 ? QString() : key.left(slash)];
        appendKey(lines, slash < 0 ? QStringView(key) : QStringView(key).sliced(slash + 1));
        lines += '=';
        appendValue(lines, it.value());
        lines += '\n';
    }
    QByteArray text;
    for (auto it = sections.cbegin(); it != sections.cend(); ++it) {
        if (it != sections.cbegin())
            text += '\n';
        QByteArray name;
        appendKey(name, it.key());
        if (name.isEmpty())
            text += "[General]";
        else if (name.compare("general", Qt::CaseInsensitive) == 0)
            // A section of that name would read as the keys without one.
            text += "[%General]";
        else
            text += '[' + name + ']';
        text += '\n';
        text += it.value();
    }
    return text;
}
