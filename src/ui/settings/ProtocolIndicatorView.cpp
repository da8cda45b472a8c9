/*
 * Shows one of two badges, or none, for the state given to configure(). The constructor builds
 * both, an icon with a title and a tooltip button, and leaves them hidden. configure() asks
 * ProtocolIndicatorLook::of() for image and text keys, turns the keys into text, fills the badge
 * concerned and hides the other. Texts are not renewed by themselves, so a change of language
 * needs another configure().
 */
#include "ui/settings/ProtocolIndicatorView.h"

#include "platform/localization/Localizer.h"
#include "ui/kit/assets/NSImage.h"
#include "ui/kit/buttons/TooltipHoverButton.h"
#include "ui/kit/style/FontConstants.h"
#include "ui/kit/style/NSColor.h"
#include "ui/settings/SettingsStyle.h"

#include <QHBoxLayout>
#include <QLabel>

namespace {

constexpr int iconSize = 16;

} // namespace

ProtocolIndicatorView::ProtocolIndicatorView(linguaset::Localizer &localizer, QWidget *parent)
    : XibView(localizer, parent)
{
    auto *content = new QWidget;
    auto *row = new QHBoxLayout(content);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    // The stretch takes the spare width and so pushes the badge to the trailing edge of the row.
    row->addStretch(1);

    m_selectedStackView = new QWidget(content);
    m_selectedStackView->setObjectName(QStringLiteral("selectedStackView"));
    auto *selected = new QHBoxLayout(m_selectedStackView);
    selected->setContentsMargins(0, 0, 0, 0);
    selected->setSpacing(6);
    m_selectedIconView = new QLabel(m_selectedStackView);
    m_selectedIconView->setFixedSize(iconSize, iconSize);
    m_selectedTitleField = new QLabel(m_selectedStackView);
    m_selectedTitleField->setObjectName(QStringLiteral("selectedTitleField"));
    m_selectedTitleField->setTextFormat(Qt::PlainText);
    m_selectedTitleField->setFont(FontConstants::interMedium(SettingsStyle::Font::badge));
    QPalette palette = m_selectedTitleField->palette();
    palette.setColor(QPalette::WindowText, Qt::white);
    m_selectedTitleField->setPalette(palette);
    selected->addWidget(m_selectedIconView);
    selected->addWidget(m_selectedTitleField);
    m_selectedStackView->hide();
    row->addWidget(m_selectedStackView);

    m_indicatorButton = new TooltipHoverButton(content);
    m_indicatorButton->setObjectName(QStringLiteral("indicatorButton"));
    m_indicatorButton->setFont(FontConstants::interRegular(SettingsStyle::Font::badge));
    m_indicatorButton->setFocusPolicy(Qt::TabFocus);
    m_indicatorButton->hide();
    row->addWidget(m_indicatorButton);
    setView(content);
}

// Each dimension is raised to its minimum separately: a content hint of 90 x 20 gives 90 x 24.
// With no view the invalid size becomes 40 x 24.
QSize ProtocolIndicatorView::sizeHint() const
{
    QSize hint = view() ? view()->sizeHint() : QSize();
    return hint.expandedTo(QSize(40, 24));
}

void ProtocolIndicatorView::configure(ProtocolIndicatorViewState state)
{
    m_indicatorType = state;
    const ProtocolIndicatorLook look = ProtocolIndicatorLook::of(state);
    const linguaset::Localizer &texts = *localizer();
    const QString description = look.descriptionKey ? texts.text(*look.descriptionKey) : QString();
    // Set for each state, also when the description is empty, so the message of an earlier state
    // does not linger.
    m_indicatorButton->setPopoverMessage(description);
    const QString title = look.titleKey ? texts.text(*look.titleKey) : QString();
    const NSImage image =
        look.imageName ? NSImage::imageNamed(*look.imageName, [] { return NSImage(); }) : NSImage();

    switch (look.shows) {
    case ProtocolIndicatorLook::Shows::selectedGroup:
        m_indicatorButton->hide();
        m_selectedTitleField->setText(title);
        // A missing image clears the icon; the label keeps its fixed size, so the title does not
        // move.
        m_selectedIconView->setPixmap(
            image.isNull() ? QPixmap() : image.pixmap(QSize(iconSize, iconSize), devicePixelRatioF()));
        m_selectedStackView->show();
        break;
    case ProtocolIndicatorLook::Shows::indicatorButton:
        m_indicatorButton->setImage(image);
        m_indicatorButton->setTitle(title);
        m_indicatorButton->applyTitleStyle(NSColor::fromHex(QStringLiteral("#FFFFFFB3")), Qt::AlignRight);
        m_indicatorButton->setAccessibleName(title);
        m_indicatorButton->setAccessibleDescription(description);
        m_indicatorButton->setToolTip(QString());
        // Measured after the image, title and style are set, since the hint depends on them. Doing
        // it earlier would fix the width for the previous content.
        m_indicatorButton->setFixedWidth(m_indicatorButton->sizeHint().width());
        m_selectedStackView->hide();
        m_indicatorButton->show();
        break;
    case ProtocolIndicatorLook::Shows::nothing:
        m_indicatorButton->hide();
        m_selectedStackView->hide();
        break;
    }
    // The badge shown may have another width now; this makes the parent layout ask for sizeHint()
    // again.
    updateGeometry();
}
