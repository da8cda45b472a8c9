/*
 * Shows one localized question in a white, wrapping label that fills the view without margins. The
 * text is set in one place, setLocalizedText, which runs when the view awakes and again on each
 * language change.
 */
#include "ui/mainwindow/home/ConnectionQualityView.h"

#include "platform/localization/Localizer.h"
#include "shared/LocalizationKey.h"
#include "ui/kit/style/FontConstants.h"

#include <QLabel>
#include <QVBoxLayout>

ConnectionQualityView::ConnectionQualityView(linguaset::Localizer &localizer, QWidget *parent)
    : XibView(localizer, parent), m_connectionQualityLabel(new QLabel(view()))
{
    // The label and its layout must exist before ensurePolished at the end, because awakening
    // writes the text into the label.
    m_connectionQualityLabel->setObjectName(QStringLiteral("connectionQualityLabel"));
    m_connectionQualityLabel->setTextFormat(Qt::PlainText);
    m_connectionQualityLabel->setWordWrap(true);
    m_connectionQualityLabel->setFont(FontConstants::interRegular(14));
    // palette() hands out a read-only reference, so a copy is changed and set back.
    QPalette palette = m_connectionQualityLabel->palette();
    palette.setColor(QPalette::WindowText, Qt::white);
    m_connectionQualityLabel->setPalette(palette);
    auto *layout = new QVBoxLayout(view());
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_connectionQualityLabel);
    // Built in code: the content is there now, so it awakes now.
    ensurePolished();
}

ConnectionQualityView::~ConnectionQualityView() = default;

void ConnectionQualityView::awakeFromNib()
{
    XibView::awakeFromNib();
    setLocalizedText();
}

void ConnectionQualityView::updateLocale()
{
    setLocalizedText();
}

void ConnectionQualityView::setLocalizedText()
{
    // The QPointer turns null if the label is deleted elsewhere, and a later language change then
    // does nothing.
    if (m_connectionQualityLabel)
        m_connectionQualityLabel->setText(localizer()->text(LocalizationKey::connectionQualityQuestion));
}
