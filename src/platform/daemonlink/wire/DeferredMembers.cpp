#include "platform/daemonlink/wire/DeferredMembers.h"

#include "platform/vpnapi/JsonTextReader.h"

#include <array>
#include <initializer_list>
#include <vector>

namespace daemonlink::wire {

namespace {

using ByteTable = std::array<bool, 256>;

constexpr ByteTable byteTable(std::initializer_list<unsigned char> bytes, unsigned char below = 0)
{
    ByteTable table{};
    for (unsigned c = 0; c < below; ++c)
        table[c] = true;
    for (const unsigned char c : bytes)
        table[c] = true;
    return table;
}

// Where a run of plain bytes ends: inside a string, and inside an array or object.
constexpr ByteTable kStringStops = byteTable({'"', '\\'}, 0x20);
constexpr ByteTable kNestingStops = byteTable({'"', '{', '[', '}', ']'});

class Scanner
{
public:
    Scanner(const char *begin, const char *end) : m_begin(begin), m_p(begin), m_end(end) {}

    qsizetype offset() const { return m_p - m_begin; }
    bool atEnd() const { return m_p >= m_end; }
    char peek() const { return m_p < m_end ? *m_p : '\0'; }

    void skipSpace()
    {
        while (m_p < m_end && (*m_p == ' ' || *m_p == '\n' || *m_p == '\r' || *m_p == '\t'))
            ++m_p;
    }

    bool take(char c)
    {
        skipSpace();
        if (peek() != c)
            return false;
        ++m_p;
        return true;
    }

    // A string at the cursor; *raw receives its text between the quotes (escapes left as they are).
    bool string(QByteArray *raw = nullptr)
    {
        if (peek() != '"')
            return false;
        const char *start = ++m_p;
        while (true) {
            skipUntil(kStringStops);
            if (m_p >= m_end)
                return false;
            const unsigned char c = static_cast<unsigned char>(*m_p);
            if (c == '"') {
                if (raw)
                    *raw = QByteArray::fromRawData(start, m_p - start);
                ++m_p;
                return true;
            }
            if (c != '\\' || m_end - m_p < 2)
                return false;
            m_p += 2;
        }
    }

    // Any value at the cursor (after blanks).
    bool value()
    {
        skipSpace();
        const char c = peek();
        if (c == '"')
            return string();
        if (c == '{' || c == '[')
            return nested();
        const char *start = m_p;
        while (m_p < m_end && *m_p != ',' && *m_p != '}' && *m_p != ']' && *m_p != ' ' && *m_p != '\n' &&
               *m_p != '\r' && *m_p != '\t')
            ++m_p;
        return m_p > start;
    }

private:
    bool nested()
    {
        std::vector<char> closers;
        while (true) {
            skipUntil(kNestingStops);
            if (m_p >= m_end)
                return false;
            const char c = *m_p;
            if (c == '"') {
                if (!string())
                    return false;
                continue;
            }
            if (c == '{' || c == '[') {
                closers.push_back(c == '{' ? '}' : ']');
            } else if (c == '}' || c == ']') {
                if (closers.empty() || closers.back() != c)
                    return false;
                closers.pop_back();
                if (closers.empty()) {
                    ++m_p;
                    return true;
                }
            }
            ++m_p;
        }
    }

    // Moves the cursor to the next byte the table marks, or to the end.
    void skipUntil(const ByteTable &stops)
    {
        while (m_p < m_end && !stops[static_cast<unsigned char>(*m_p)])
            ++m_p;
    }

    const char *m_begin;
    const char *m_p;
    const char *m_end;
};

struct Span
{
    qsizetype start;
    qsizetype end;
    QString key;
};

// A member name as the document reads it: escapes decoded. False for a name it cannot decode.
bool decodeKey(const QByteArray &raw, QString *key)
{
    if (!raw.contains('\\')) {
        *key = QString::fromUtf8(raw);
        return true;
    }
    const QByteArray quoted = '"' + raw + '"';
    JsonTextReader reader(quoted);
    return reader.readString(key) && reader.atEnd();
}

// Whether the text is one JSON value that the document parser reads the same way; anything the
// reader cannot vouch for (numbers with a fraction, deep nesting, bad text) stays in the payload.
bool checkedValue(const char *begin, const char *end)
{
    JsonTextReader reader(QByteArrayView(begin, end - begin));
    return reader.skipValue() && reader.atEnd();
}

// The members of the object at the cursor; spans of the deferred ones go to *spans. A member
// named twice fails the scan: the document keeps the last one, and the frame is left to it.
bool scanStateObject(Scanner &s, const char *data, const QSet<QString> &keys, std::vector<Span> *spans)
{
    const bool everyMember = keys.contains(kEveryMember);
    if (!s.take('{'))
        return false;
    if (s.take('}'))
        return true;
    QSet<QString> seen;
    do {
        s.skipSpace();
        QByteArray rawKey;
        QString key;
        if (!s.string(&rawKey) || !s.take(':') || !decodeKey(rawKey, &key))
            return false;
        if (seen.contains(key))
            return false;
        seen.insert(key);
        s.skipSpace();
        const qsizetype start = s.offset();
        const char first = s.peek();
        if (!s.value())
            return false;
        if ((first == '{' || first == '[') && (everyMember || keys.contains(key)) &&
            checkedValue(data + start, data + s.offset()))
            spans->push_back({start, s.offset(), key});
    } while (s.take(','));
    return s.take('}');
}

} // namespace

QByteArray deferMembers(const QByteArray &payload, const QSet<QString> &keys, DeferredValues *deferred)
{
    if (keys.isEmpty() || !deferred)
        return payload;
    Scanner s(payload.constData(), payload.constData() + payload.size());
    std::vector<Span> spans;
    if (!s.take('{'))
        return payload;
    if (!s.take('}')) {
        // Top-level names as the document reads them: one named twice, or both state containers
        // in one frame, leave the frame to the document.
        QSet<QString> seen;
        bool stateSeen = false;
        do {
            s.skipSpace();
            QByteArray rawKey;
            QString key;
            if (!s.string(&rawKey) || !s.take(':') || !decodeKey(rawKey, &key) || seen.contains(key))
                return payload;
            seen.insert(key);
            s.skipSpace();
            const bool container = key == QLatin1String("state") || key == QLatin1String("changes");
            if (container && stateSeen)
                return payload;
            stateSeen = stateSeen || container;
            if (container && s.peek() == '{') {
                if (!scanStateObject(s, payload.constData(), keys, &spans))
                    return payload;
            } else if (!s.value()) {
                return payload;
            }
        } while (s.take(','));
        if (!s.take('}'))
            return payload;
    }
    s.skipSpace();
    if (!s.atEnd() || spans.empty())
        return payload;

    QByteArray reduced;
    qsizetype from = 0;
    for (const Span &span : spans) {
        reduced.append(payload.constData() + from, span.start - from);
        reduced.append("null");
        (*deferred)[span.key] = payload.mid(span.start, span.end - span.start);
        from = span.end;
    }
    reduced.append(payload.constData() + from, payload.size() - from);
    return reduced;
}

} // namespace daemonlink::wire
