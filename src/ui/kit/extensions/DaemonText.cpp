/*
 * Prepares outside text for labels, menus and tooltips: the text is cut first, then adapted to the
 * place that shows it, and for labels and menus isolated last, so that a cut cannot remove the
 * closing mark. setElidedText() keeps the full text in a dynamic property of the label. An event
 * filter reads it back to cut the line again when the label's size or font changes, and fullText()
 * returns it.
 */
#include "ui/kit/extensions/DaemonText.h"

#include "shared/StringExtensions.h"

#include <QEvent>
#include <QFontMetrics>
#include <QLabel>
#include <QTextDocument>

#include <algorithm>

namespace daemontext {

QString bounded(const QString &text, qsizetype maxLength)
{
    return boundedText(text, maxLength);
}

namespace {

constexpr char16_t kFirstStrongIsolate = 0x2068;
constexpr char16_t kPopDirectionalIsolate = 0x2069;

// Right-to-left letters, Arabic numbers and the explicit direction marks count. Latin letters,
// European digits and punctuation do not, so such a text needs no isolate.
bool changesDirection(QChar::Direction direction)
{
    switch (direction) {
    case QChar::DirR:
    case QChar::DirAL:
    case QChar::DirAN:
    case QChar::DirLRE:
    case QChar::DirLRO:
    case QChar::DirRLE:
    case QChar::DirRLO:
    case QChar::DirPDF:
    case QChar::DirLRI:
    case QChar::DirRLI:
    case QChar::DirFSI:
    case QChar::DirPDI:
        return true;
    default:
        return false;
    }
}

} // namespace

QString isolated(const QString &text)
{
    // Whole code points: a surrogate half has no direction of its own.
    const QList<uint> codePoints = QStringView(text).toUcs4();
    const bool needed = std::any_of(codePoints.cbegin(), codePoints.cend(),
                                    [](uint c) { return changesDirection(QChar::direction(char32_t(c))); });
    if (!needed)
        return text;
    QString out;
    out.reserve(text.size() + 4);
    out += QChar(kFirstStrongIsolate);
    // Counts the isolates of the text itself that are still open; the one added around it is not
    // included.
    int open = 0;
    for (const QChar c : text) {
        // Single UTF-16 units are enough here, because the isolate marks all lie outside the
        // surrogate range.
        const QChar::Direction direction = c.direction();
        if (direction == QChar::DirLRI || direction == QChar::DirRLI || direction == QChar::DirFSI) {
            ++open;
        } else if (direction == QChar::DirPDI) {
            // An end without its start would close our isolate early.
            if (open == 0)
                continue;
            --open;
        }
        out += c;
    }
    // A text of U+2067 and "x" becomes U+2068, U+2067, "x", U+2069, U+2069: one end for its own
    // isolate and one for the outer.
    for (; open > 0; --open)
        out += QChar(kPopDirectionalIsolate);
    out += QChar(kPopDirectionalIsolate);
    return out;
}

QString toolTip(const QString &text)
{
    const QString shown = bounded(text, kMaxToolTipLength);
    // A tooltip is rich text exactly when Qt guesses so; only then does it need escaping.
    if (!Qt::mightBeRichText(shown))
        return shown;
    return Qt::convertFromPlainText(shown, Qt::WhiteSpaceNormal);
}

QString menuText(const QString &text, qsizetype maxLength)
{
    QString shown = bounded(text, maxLength);
    // Doubled after the cut, so the cut cannot fall between the two ampersands; the result may
    // therefore be longer than maxLength. "A&B" becomes "A&&B".
    shown.replace(QLatin1Char('&'), QLatin1String("&&"));
    shown.replace(QLatin1Char('\t'), QLatin1Char(' '));
    return isolated(shown);
}

namespace {

// The line cut to width, not yet isolated.
QString elidedLine(const QString &text, const QFont &font, int width)
{
    // Bounded before it is measured, since measuring a huge text is the slow part.
    QString line = bounded(text);
    line.replace(QLatin1Char('\n'), QLatin1Char(' '));
    // Margins wider than the label would give a negative width, which counts as 0.
    return QFontMetrics(font).elidedText(line, Qt::ElideRight, std::max(0, width));
}

} // namespace

QString elided(const QString &text, const QFont &font, int width)
{
    return isolated(elidedLine(text, font, width));
}

namespace {

constexpr char kFullTextProperty[] = "vivDaemonFullText";

void applyElided(QLabel *label)
{
    const QString full = label->property(kFullTextProperty).toString();
    // Until a layout gives the label its size there is no width to cut to: the whole line, bounded.
    const int width = label->testAttribute(Qt::WA_Resized) ? label->contentsRect().width() : QWIDGETSIZE_MAX;
    const QString line = elidedLine(full, label->font(), width);
    const QString shown = isolated(line);
    // Setting an unchanged text is skipped, because setText() can start a new layout and so
    // another resize that leads back here.
    if (label->text() != shown)
        label->setText(shown);
    // Compared before isolation, so the added marks do not count as a cut. A text whose new lines
    // became spaces also differs and gets the tooltip.
    label->setToolTip(line == full ? QString() : toolTip(full));
}

// Cuts the label's text again when its width or font changes.
class ElideOnResize : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Resize || event->type() == QEvent::FontChange)
            applyElided(static_cast<QLabel *>(watched));
        // The event goes on to the label, which still has to handle it itself.
        return false;
    }
};

} // namespace

void setElidedText(QLabel *label, const QString &text)
{
    // The property doubles as the sign of an earlier call, so the filter is installed once per
    // label. The label is the filter's parent and deletes it.
    if (!label->property(kFullTextProperty).isValid()) {
        label->installEventFilter(new ElideOnResize(label));
        QSizePolicy policy = label->sizePolicy();
        // With the text's width no longer asked for, a cut line cannot feed back into the width it
        // was cut to.
        policy.setHorizontalPolicy(QSizePolicy::Ignored);
        label->setSizePolicy(policy);
        label->setWordWrap(false);
    }
    label->setTextFormat(Qt::PlainText);
    // Must be stored before applyElided(), which reads the text from the property.
    label->setProperty(kFullTextProperty, text);
    applyElided(label);
}

QString fullText(const QLabel *label)
{
    const QVariant full = label->property(kFullTextProperty);
    return full.isValid() ? full.toString() : label->text();
}

void setUserAndVersion(QLabel *label, const std::optional<QString> &name, const QString &version, int width)
{
    if (!name || name->isEmpty()) {
        label->setText(version);
        label->setToolTip(QString());
        return;
    }
    const QMargins margins = label->contentsMargins();
    // The margins come off first: a width of 200 with 10 on either side leaves 180 for the name.
    const QString shown = elidedLine(*name, label->font(), width - margins.left() - margins.right());
    label->setText(isolated(shown) + QStringLiteral(" - ") + version);
    label->setToolTip(shown == *name ? QString() : toolTip(*name));
}

} // namespace daemontext
