/*
 * Builds the update question once in the constructor and fills it in through configure. The
 * constructor creates, styles, arranges and connects the widgets, but the icon, the message and
 * the button titles stay empty until configure has run. Clicks go to the delegate, which may be
 * set or changed at any time because the handlers read the member at the moment of the click.
 */
#include "ui/update/UpdateTitledView.h"

#include "platform/localization/Localizer.h"
#include "shared/LocalizationKey.h"
#include "ui/kit/assets/NSImage.h"
#include "ui/kit/style/FocusRing.h"
#include "ui/update/AppUpdateDelegate.h"
#include "ui/update/UpdateWindowStyle.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
constexpr int kIconSize = 64;
}

UpdateTitledView::UpdateTitledView(linguaset::Localizer &localizer, QWidget *parent)
    : QWidget(parent), m_localizer(localizer), m_appIconImage(new QLabel(this)),
      m_updateMessageField(new QLabel(this)), m_installButton(new QPushButton(this)),
      m_cancelButton(new QPushButton(this))
{
    setObjectName(QStringLiteral("updateView"));
    m_updateMessageField->setObjectName(QStringLiteral("updateMessageField"));
    m_installButton->setObjectName(QStringLiteral("installButton"));
    FocusRing::attach(m_installButton);
    m_cancelButton->setObjectName(QStringLiteral("cancelButton"));
    FocusRing::attach(m_cancelButton);
    m_appIconImage->setFixedSize(kIconSize, kIconSize);
    updatestyle::styleMessage(m_updateMessageField);
    QPalette palette = m_updateMessageField->palette();
    // White replaces the gray that styleMessage has just put into the palette, so this has to come
    // after that call.
    palette.setColor(QPalette::WindowText, Qt::white);
    m_updateMessageField->setPalette(palette);
    m_updateMessageField->setFont(m_updateMessageField->font());
    updatestyle::stylePrimary(m_installButton);
    updatestyle::styleSecondary(m_cancelButton);
    // Inside a QDialog, Enter presses Install unless another auto-default button has the focus.
    m_installButton->setDefault(true);

    m_updateMessageField->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    auto *top = new QHBoxLayout;
    top->setSpacing(20);
    top->addWidget(m_appIconImage, 0, Qt::AlignVCenter);
    // The stretch of 1 gives the message all the width that the fixed-size icon leaves.
    top->addWidget(m_updateMessageField, 1, Qt::AlignVCenter);
    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(12);
    buttons->addStretch(1);
    buttons->addWidget(m_cancelButton);
    buttons->addWidget(m_installButton);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(24);
    layout->addLayout(top);
    layout->addStretch(1);
    layout->addLayout(buttons);
    // Cancel stands to the left of Install, yet Tab moves from Install to Cancel.
    setTabOrder(m_installButton, m_cancelButton);

    connect(m_installButton, &QPushButton::clicked, this, [this] {
        if (m_delegate)
            m_delegate->onInstallTap();
    });
    connect(m_cancelButton, &QPushButton::clicked, this, [this] {
        if (m_delegate)
            m_delegate->onCancelTap();
    });
}

void UpdateTitledView::configure(const QString &message)
{
    const NSImage icon = NSImage::imageNamed(QStringLiteral("applicationIcon"));
    // The screen's scale is read at this moment; after a move to a screen with another scale, the
    // pixmap stays as it is until the next configure.
    m_appIconImage->setPixmap(icon.pixmap(QSize(kIconSize, kIconSize), devicePixelRatioF()));
    m_updateMessageField->setText(message);
    m_updateMessageField->setAccessibleName(message);
    updatestyle::setButtonTitle(m_installButton, m_localizer.text(LocalizationKey::installButtonTitle));
    updatestyle::setButtonTitle(m_cancelButton, m_localizer.text(LocalizationKey::cancelButtonTitle));
}
