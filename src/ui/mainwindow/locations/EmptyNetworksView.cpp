/*
 * Lays out a centred column of image, title and optional subtitle, and fills it with the texts for
 * a state. The overload of configure taking a state looks up the localized strings and passes them
 * to the one taking texts, which updates the labels. The image is the same for every state and
 * paints itself through a private label class.
 */
#include "ui/mainwindow/locations/EmptyNetworksView.h"

#include "platform/localization/Localizer.h"
#include "shared/GlobalConstants.h"
#include "shared/LocalizationKey.h"
#include "ui/kit/assets/NSImage.h"
#include "ui/kit/style/FontConstants.h"
#include "ui/kit/style/NSColor.h"

#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace {

// Serves both as the label's fixed size and as the box the image is fitted into, so the two stay
// equal.
constexpr QSize imageSize{120, 120};

// An image label that draws its image at the screen's pixel ratio.
class EmptyImageLabel : public QLabel
{
public:
    using QLabel::QLabel;

protected:
    void paintEvent(QPaintEvent *) override
    {
        // Loaded at the first paint and then shared by all instances of the label.
        static const NSImage image = NSImage::imageNamed(QStringLiteral("emptyNetworksImage"));
        QPainter painter(this);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        QSizeF size = image.size();
        if (size.isEmpty())
            return;
        // Fits the image into the box without distorting it, and the target then centres it: an
        // image of 240 by 180 becomes 120 by 90 and is drawn at (0, 15).
        size.scale(QSizeF(imageSize), Qt::KeepAspectRatio);
        const QRectF target(QPointF((width() - size.width()) / 2, (height() - size.height()) / 2), size);
        image.draw(&painter, target);
    }
};

} // namespace

EmptyNetworksView::EmptyNetworksView(linguaset::Localizer &localizer, QWidget *parent)
    : QWidget(parent), m_localizer(localizer)
{
    setObjectName(QStringLiteral("emptyNetworksView"));
    m_imageView = new EmptyImageLabel(this);
    m_imageView->setFixedSize(imageSize);
    m_titleField = new QLabel(this);
    m_titleField->setObjectName(QStringLiteral("emptyNetworksTitle"));
    m_titleField->setFont(FontConstants::interMedium(18));
    m_titleField->setAlignment(Qt::AlignCenter);
    m_titleField->setWordWrap(true);
    QPalette title = m_titleField->palette();
    title.setColor(QPalette::WindowText, Qt::white);
    m_titleField->setPalette(title);
    m_subtitleField = new QLabel(this);
    m_subtitleField->setObjectName(QStringLiteral("emptyNetworksSubtitle"));
    m_subtitleField->setFont(FontConstants::interRegular(14));
    m_subtitleField->setAlignment(Qt::AlignCenter);
    m_subtitleField->setWordWrap(true);
    // Shows the text literally, so characters that look like markup are not interpreted.
    m_subtitleField->setTextFormat(Qt::PlainText);
    QPalette subtitle = m_subtitleField->palette();
    subtitle.setColor(QPalette::WindowText, subtitleColor());
    m_subtitleField->setPalette(subtitle);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(40, 0, 40, 0);
    layout->setSpacing(12);
    // This stretch and the equal one at the end share the spare height, which keeps the column
    // vertically centred.
    layout->addStretch(1);
    layout->addWidget(m_imageView, 0, Qt::AlignHCenter);
    // Adds to the layout's own spacing of 12, so the image and the title are 20 apart.
    layout->addSpacing(8);
    layout->addWidget(m_titleField);
    layout->addWidget(m_subtitleField);
    layout->addStretch(1);
}

QColor EmptyNetworksView::subtitleColor()
{
    return NSColor::fromFormerHex(QStringLiteral("#6F9CD9"), QStringLiteral("#6F9CD9"));
}

// Leaves m_state alone, so state() keeps reporting what the other overload last received. What
// hides the subtitle is nullopt; an empty string still leaves its label visible and taking up
// room.
void EmptyNetworksView::configure(const QString &title, const std::optional<QString> &subtitle)
{
    m_titleField->setText(title);
    m_titleField->setAccessibleName(title);
    if (subtitle) {
        m_subtitleField->setText(*subtitle);
        m_subtitleField->setVisible(true);
    } else {
        // The layout skips a hidden label, so the image and title centre themselves without it.
        // The old text stays in the label, so check visibility before relying on it.
        m_subtitleField->setVisible(false);
    }
}

void EmptyNetworksView::configure(EmptyNetworksViewState state)
{
    m_state = state;
    // The argument for the two subtitles that name the product.
    const QStringList product{GlobalConstants::appProductName()};
    // The texts are fetched at the time of the call, so after a change of language the panel must
    // be configured again. There is no default case, which lets the compiler warn when a new state
    // is not handled.
    switch (state) {
    case EmptyNetworksViewState::noAccess:
        configure(m_localizer.text(LocalizationKey::emptyNetworksNoAccessTitle),
                  m_localizer.text(LocalizationKey::emptyNetworksNoAccessSubtitle, product));
        return;
    case EmptyNetworksViewState::notFound:
        configure(m_localizer.text(LocalizationKey::emptyNetworksNotFoundTitle), std::nullopt);
        return;
    case EmptyNetworksViewState::forcedUpdateAvailable:
        configure(m_localizer.text(LocalizationKey::emptyNetworksForcedUpdateTitle),
                  m_localizer.text(LocalizationKey::emptyNetworksForcedUpdateSubtitle, product));
        return;
    }
}
