/*
 * Draws a rounded banner and fills its two labels with cleaned text. configure passes the title
 * and description through bounded, so long or unbroken text can't stretch the banner, and builds
 * the accessible name from the result. setAlphaValue fades the whole widget through a graphics
 * effect, independently of the text.
 */
#include "ui/quickaccess/signedout/QAUINotificationView.h"

#include "ui/quickaccess/signedout/QAUISignedOutStyle.h"

#include <QGraphicsOpacityEffect>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace {

// Texts longer than this are cut with an ellipsis.
constexpr int maxTextLength = 600;

// A run without spaces longer than this gets break opportunities, so it wraps too.
constexpr int maxUnbrokenRun = 24;

// Whitespace is collapsed first, so the length limit counts what is shown. A text of 700
// characters becomes 599 plus the ellipsis, 600 in all.
QString bounded(const QString &text)
{
    QString simplified = text.simplified();
    if (simplified.size() > maxTextLength)
        simplified = simplified.left(maxTextLength - 1) + QChar(0x2026);
    QString out;
    out.reserve(simplified.size() + simplified.size() / maxUnbrokenRun);
    int run = 0;
    for (const QChar c : std::as_const(simplified)) {
        run = c.isSpace() ? 0 : run + 1;
        // The 25th character of a run gets a zero-width space before it and counts as the first of
        // the next run. A word of 60 letters is thus split before its 25th and 49th letters, into
        // 24, 24 and 12.
        if (run > maxUnbrokenRun) {
            out += QChar(0x200B);
            run = 1;
        }
        out += c;
    }
    return out;
}

} // namespace

QAUINotificationView::QAUINotificationView(QWidget *parent)
    : QAUIStackMemberView(parent), m_titleLabel(qauisignedout::makeTextLabel(
                                       QStringLiteral("titleLabel"), 13, true, qauisignedout::titleColor())),
      m_descriptionLabel(qauisignedout::makeTextLabel(QStringLiteral("descriptionLabel"), 12, false,
                                                      qauisignedout::descriptionColor()))
{
    setObjectName(QStringLiteral("QAUINotificationView"));
    auto *layout = new QVBoxLayout(view());
    layout->setContentsMargins(12, 10, 12, 10);
    layout->setSpacing(4);
    layout->addWidget(m_titleLabel);
    layout->addWidget(m_descriptionLabel);
    for (QLabel *label : {m_titleLabel, m_descriptionLabel})
        label->setTextInteractionFlags(Qt::NoTextInteraction);
}

void QAUINotificationView::configure(const QString &title, const std::optional<QString> &description)
{
    // The accessible name below is read back from the labels, so both labels must be filled first.
    m_titleLabel->setText(bounded(title));
    // An empty description is none: the title stands alone.
    const bool hasDescription = description.has_value() && !description->trimmed().isEmpty();
    m_descriptionLabel->setText(hasDescription ? bounded(*description) : QString());
    m_descriptionLabel->setHidden(!hasDescription);
    QString accessible = m_titleLabel->text();
    if (hasDescription)
        accessible += QStringLiteral(": ") + m_descriptionLabel->text();
    setAccessibleName(accessible);
}

void QAUINotificationView::setAlphaValue(double alpha)
{
    m_alpha = std::clamp(alpha, 0.0, 1.0);
    // At full opacity the effect is removed, and Qt deletes it, so an opaque banner paints
    // directly. Lower values reuse the installed effect.
    if (m_alpha >= 1.0) {
        setGraphicsEffect(nullptr);
        return;
    }
    auto *effect = qobject_cast<QGraphicsOpacityEffect *>(graphicsEffect());
    if (!effect) {
        effect = new QGraphicsOpacityEffect(this);
        setGraphicsEffect(effect);
    }
    effect->setOpacity(m_alpha);
}

void QAUINotificationView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    // The half-pixel inset centres the one-pixel border on whole pixels and keeps it inside the
    // widget.
    path.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
    painter.fillPath(path, qauisignedout::bannerBackground());
    painter.setPen(QPen(qauisignedout::bannerBorder(), 1));
    painter.drawPath(path);
}
