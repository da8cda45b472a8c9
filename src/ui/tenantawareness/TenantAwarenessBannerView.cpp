/*
 * Builds and paints a rounded banner with a title, a description, an optional action button and a
 * close button. The constructor creates the children once and leaves the action button hidden;
 * configure then fills them in for a given notice and may be called again, since it shows or hides
 * the optional parts anew on each call. The kind that configure stores is read by paintEvent to
 * choose the background. Clicks are not acted on here: they leave as cancelTap and tryAgainTap,
 * and the owner decides what follows.
 */
#include "ui/tenantawareness/TenantAwarenessBannerView.h"

#include "ui/kit/buttons/NSButtonWithHandCursor.h"
#include "ui/kit/style/FontConstants.h"
#include "ui/kit/style/NSColor.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Plain text format matters because QLabel otherwise guesses, and a title holding tags would be
// rendered as rich text. The label belongs to parent, so nobody deletes it by hand.
QLabel *label(QWidget *parent, const QString &name, const QFont &font, const QColor &color)
{
    auto *field = new QLabel(parent);
    field->setObjectName(name);
    field->setTextFormat(Qt::PlainText);
    field->setWordWrap(true);
    field->setFont(font);
    // The text colour is set through a changed copy of the palette, which takes effect only once
    // it is set back.
    QPalette palette = field->palette();
    palette.setColor(QPalette::WindowText, color);
    field->setPalette(palette);
    return field;
}

} // namespace

TenantAwarenessBannerView::TenantAwarenessBannerView(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("errorView"));
    // Without this the area outside the rounded corners could be filled with the window
    // background.
    setAttribute(Qt::WA_TranslucentBackground);
    m_titleField = label(this, QStringLiteral("bannerTitleField"), FontConstants::interMedium(14), Qt::white);
    m_descriptionField = label(this, QStringLiteral("bannerDescriptionField"),
                               FontConstants::interRegular(13), NSColor::fromHex(QStringLiteral("#DDE6F2")));
    m_actionButton = new NSButtonWithHandCursor(this);
    m_actionButton->setObjectName(QStringLiteral("bannerActionButton"));
    m_actionButton->setFont(FontConstants::interMedium(13));
    m_actionButton->setFixedHeight(30);
    m_actionButton->setFocusPolicy(Qt::StrongFocus);
    // Stays hidden when the banner itself is shown, until configure gets a button title.
    m_actionButton->hide();
    m_closeButton = new QToolButton(this);
    m_closeButton->setObjectName(QStringLiteral("bannerCloseButton"));
    m_closeButton->setText(QStringLiteral("\u2715"));
    // The visible text is just a cross symbol, so assistive tools get a word instead.
    m_closeButton->setAccessibleName(QStringLiteral("Close"));
    m_closeButton->setCursor(Qt::PointingHandCursor);
    m_closeButton->setAutoRaise(true);
    m_closeButton->setStyleSheet(
        QStringLiteral("QToolButton { color: white; border: none; font-size: 13px; }"));

    auto *texts = new QVBoxLayout;
    texts->setSpacing(4);
    texts->addWidget(m_titleField);
    texts->addWidget(m_descriptionField);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(16, 12, 12, 12);
    row->setSpacing(12);
    // With stretch 1 against 0 for the buttons, spare width goes to the texts.
    row->addLayout(texts, 1);
    row->addWidget(m_actionButton, 0, Qt::AlignVCenter);
    row->addWidget(m_closeButton, 0, Qt::AlignTop);

    connect(m_closeButton, &QToolButton::clicked, this, &TenantAwarenessBannerView::cancelTap);
    connect(m_actionButton, &QAbstractButton::clicked, this, &TenantAwarenessBannerView::tryAgainTap);
}

void TenantAwarenessBannerView::configure(Kind kind, const QString &title, const QString &description,
                                          const std::optional<QString> &buttonTitle)
{
    m_kind = kind;
    m_titleField->setText(title);
    m_descriptionField->setText(description);
    // A hidden label takes no room in the layout, so a banner without a description closes up
    // around its title.
    m_descriptionField->setHidden(description.isEmpty());
    // No title and an empty title mean the same: no action button.
    if (buttonTitle && !buttonTitle->isEmpty()) {
        m_actionButton->setTitle(*buttonTitle, Qt::white);
        m_actionButton->setAccessibleName(*buttonTitle);
        m_actionButton->setLayerBackground(QColor(255, 255, 255, 51), 15);
        // The fixed width must follow each new title: a text 60 pixels wide in the button's font
        // gives 60 + 32 = 92.
        m_actionButton->setFixedWidth(QFontMetrics(m_actionButton->font()).horizontalAdvance(*buttonTitle) +
                                      32);
        m_actionButton->show();
    } else {
        m_actionButton->hide();
    }
    setAccessibleName(title);
    // The labels repaint themselves, but a change of kind shows only when paintEvent runs again.
    update();
}

void TenantAwarenessBannerView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    path.addRoundedRect(QRectF(rect()), 8, 8);
    painter.fillPath(path, m_kind == Kind::error ? NSColor::alertRed().darker(115) : NSColor::accentBlue());
}
