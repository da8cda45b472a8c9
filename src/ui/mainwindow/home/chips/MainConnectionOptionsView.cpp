/*
 * Builds and rebuilds a row of chip widgets from a list of optional chips. configure drops the
 * empty slots, compares the rest with the list already shown, and goes on to createViews only when
 * they differ. createViews empties the layout and adds one widget from constructView for each
 * chip. m_options therefore has to match what the layout holds, since the comparison trusts it.
 */
#include "ui/mainwindow/home/chips/MainConnectionOptionsView.h"

#include "platform/localization/Localizer.h"
#include "platform/logging/Logger.h"
#include "ui/kit/assets/NSImage.h"
#include "ui/kit/buttons/TooltipHoverButton.h"
#include "ui/kit/style/FontConstants.h"
#include "ui/kit/views/NSViewLayerBacked.h"

#include <QHBoxLayout>

MainConnectionOptionsView::MainConnectionOptionsView(linguaset::Localizer &localizer, QWidget *parent)
    : QWidget(parent), m_localizer(localizer)
{
    setObjectName(QStringLiteral("connectionOptionsView"));
    m_stackView = new QHBoxLayout(this);
    m_stackView->setContentsMargins(0, 0, 0, 0);
    m_stackView->setSpacing(8);
    m_stackView->setAlignment(Qt::AlignCenter);
    startObserveLocalization(m_localizer);
}

void MainConnectionOptionsView::configure(const ConnectionOptionChips &options)
{
    // The count logged here includes empty slots, so it can be larger than the number of chips
    // built.
    logweave::uiLogger().info(
        QStringLiteral("MainConnectionOptionsView: configure called with %1 option(s)").arg(options.size()));
    QList<ConnectionOptionChipsType> present;
    for (const std::optional<ConnectionOptionChipsType> &chip : options) {
        if (chip)
            present << *chip;
    }
    // Order counts in this comparison. An empty list on a fresh or reset view also ends here,
    // without raising the build count.
    if (present == m_options) {
        logweave::uiLogger().info(QStringLiteral("New options are same as before, skip reconfiguration"));
        return;
    }
    m_options = present;
    createViews();
}

void MainConnectionOptionsView::resetView()
{
    logweave::uiLogger().info(QStringLiteral("MainConnectionOptionsView: resetView called"));
    // Forgetting the list along with the widgets lets the same list be built again by the next
    // configure.
    m_options.clear();
    clearView();
}

QList<QWidget *> MainConnectionOptionsView::chipViews() const
{
    QList<QWidget *> views;
    for (int i = 0; i < m_stackView->count(); ++i) {
        if (QWidget *widget = m_stackView->itemAt(i)->widget())
            views << widget;
    }
    return views;
}

void MainConnectionOptionsView::updateLocale()
{
    // A copy is needed because resetView clears m_options. Without that reset, configure would see
    // an equal list and leave the old titles in place.
    const QList<ConnectionOptionChipsType> kept = m_options;
    resetView();
    if (kept.isEmpty())
        return;
    ConnectionOptionChips chips;
    for (ConnectionOptionChipsType chip : kept)
        chips << chip;
    configure(chips);
}

void MainConnectionOptionsView::clearView()
{
    logweave::uiLogger().info(
        QStringLiteral("MainConnectionOptionsView: clearView — removing all arranged subviews"));
    // Taking item 0 until none is left avoids index shifts. Deleting a layout item does not delete
    // its widget, so the widget is released separately: hidden at once, and destroyed later from
    // the event loop in case one of its own handlers is still running.
    while (QLayoutItem *item = m_stackView->takeAt(0)) {
        if (QWidget *widget = item->widget()) {
            widget->hide();
            widget->deleteLater();
        }
        delete item;
    }
}

void MainConnectionOptionsView::createViews()
{
    logweave::uiLogger().info(
        QStringLiteral("MainConnectionOptionsView: createViews — rebuilding views for %1 option(s)")
            .arg(m_options.size()));
    clearView();
    ++m_buildCount;
    QStringList names;
    for (ConnectionOptionChipsType chip : m_options) {
        logweave::uiLogger().info(
            QStringLiteral("MainConnectionOptionsView: constructing view for option: ") +
            ConnectionOptionChip::name(chip));
        // The widget is made without a parent; adding it to the layout gives it to this view.
        m_stackView->addWidget(constructView(chip));
        names << ConnectionOptionChip::name(chip);
    }
    logweave::uiLogger().info(QStringLiteral("Constructed ConnectionOptions view with [") +
                              names.join(QStringLiteral(", ")) + u']');
}

QWidget *MainConnectionOptionsView::constructView(ConnectionOptionChipsType chip)
{
    auto *button = new TooltipHoverButton;
    button->setObjectName(ConnectionOptionChip::name(chip) + QStringLiteral("Chip"));
    button->setPopoverState(ConnectionOptionChip::tooltip(chip));
    button->setPopoverMessage(PopoverStates::text(ConnectionOptionChip::tooltip(chip)));
    button->setImage(NSImage::imageNamed(ConnectionOptionChip::imageName(chip)));
    // Icon chips are finished here, as fixed squares with no container. They have no title, so the
    // untranslated chip name serves as the accessible name.
    if (!ConnectionOptionChip::isStatusChip(chip)) {
        button->setFixedSize(iconChipSize, iconChipSize);
        button->setAccessibleName(ConnectionOptionChip::name(chip));
        return button;
    }
    const QString title = ConnectionOptionChip::title(chip, m_localizer);
    // The cell is taken by reference, so these settings change the button itself.
    ButtonWithTextAndImageOffsetCell &cell = button->cell();
    cell.horizontalInset = 12;
    cell.buttonImageOffsetX = 3;
    cell.buttonImageOffsetY = 1;
    button->setFont(FontConstants::interMedium(12));
    button->setText(title);
    button->applyTitleStyle(ConnectionOptionChip::titleColor(chip), Qt::AlignHCenter);
    button->setAccessibleName(title);
    button->setFixedHeight(statusChipHeight);
    // Image, gap and title with the insets on both sides; the title is centred in what is left.
    button->setFixedWidth(button->sizeHint().width() - 12 + 2 * int(cell.horizontalInset));

    // The container paints the rounded background, and the button fills it without margins.
    auto *container = new NSViewLayerBacked;
    container->setObjectName(ConnectionOptionChip::name(chip) + QStringLiteral("ChipContainer"));
    container->setBgColor(ConnectionOptionChip::backgroundColor(chip));
    container->setCornerRadius(statusChipCornerRadius);
    container->setMasksToBounds(true);
    container->setFixedHeight(statusChipHeight);
    auto *layout = new QHBoxLayout(container);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(button);
    return container;
}
