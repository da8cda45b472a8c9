#include "ui/quickaccess/sections/QAUIQuickAccessView.h"

#include "platform/localization/Localizer.h"
#include "shared/LocalizationKey.h"
#include "shared/Scheduler.h"
#include "states/DaemonModel.h"
#include "ui/kit/style/FontConstants.h"
#include "ui/quickaccess/sections/QAUIFlagLoader.h"
#include "ui/quickaccess/sections/QAUIHoverListView.h"
#include "ui/quickaccess/sections/QAUINetworkViewItem.h"
#include "ui/quickaccess/sections/QAUIQuickAccessNetworkItemViewCell.h"
#include "ui/quickaccess/sections/QAUIRowPainting.h"

#include <QApplication>
#include <QLabel>
#include <QPointer>
#include <QStandardItemModel>
#include <QVBoxLayout>

using namespace std::chrono_literals;
using namespace qauirows;

QAUIQuickAccessView::QAUIQuickAccessView(QAUISectionContext &context, QWidget *parent)
    : QAUIStackMemberView(context.localizer, parent), m_context(context),
      m_flagLoader(&QAUIFlagLoader::resourceLoader()), m_rows(new QStandardItemModel(this))
{
    setObjectName(QStringLiteral("QAUIQuickAccessView"));
    auto *layout = new QVBoxLayout(view());
    layout->setContentsMargins(8, 0, 8, 12);
    layout->setSpacing(0);
    m_quickAccessLabelField = new QLabel(view());
    m_quickAccessLabelField->setObjectName(QStringLiteral("quickAccessLabelField"));
    m_quickAccessLabelField->setFixedHeight(41);
    m_quickAccessLabelField->setContentsMargins(8, 8, 8, 0);
    m_quickAccessLabelField->setFont(FontConstants::interMedium(12));
    QPalette titlePalette = m_quickAccessLabelField->palette();
    titlePalette.setColor(QPalette::WindowText, secondaryColor());
    m_quickAccessLabelField->setPalette(titlePalette);
    layout->addWidget(m_quickAccessLabelField);
    m_quickAccessTableView = new QAUIHoverListView(view());
    m_quickAccessTableView->setObjectName(QStringLiteral("quickAccessTableView"));
    m_quickAccessTableView->setModel(m_rows);
    m_quickAccessTableView->setItemDelegate(new QAUIQuickAccessNetworkItemViewCell(m_quickAccessTableView));
    layout->addWidget(m_quickAccessTableView, 1);

    connect(m_quickAccessTableView, &QAUIHoverListView::rowClicked, this, &QAUIQuickAccessView::rowClicked);
    connect(m_quickAccessTableView, &QAUIHoverListView::rowActivated, this, &QAUIQuickAccessView::selectRow);
    setupTitle();
}

QAUIQuickAccessView::~QAUIQuickAccessView() = default;

void QAUIQuickAccessView::setFlagLoader(QAUIFlagLoader *loader)
{
    m_flagLoader = loader ? loader : &QAUIFlagLoader::resourceLoader();
}

void QAUIQuickAccessView::setupTitle()
{
    m_quickAccessLabelField->setText(m_context.localizer.text(LocalizationKey::menuBarQuickAccessLabel));
    m_quickAccessTableView->setAccessibleName(m_quickAccessLabelField->text());
}

void QAUIQuickAccessView::setupConnectButtonTitles()
{
    const QString title = m_context.localizer.text(LocalizationKey::connectLabel);
    for (int row = 0; row < m_rows->rowCount(); ++row)
        m_rows->item(row)->setData(title, ValueRole);
}

void QAUIQuickAccessView::reloadLastUsedLocations()
{
    const DaemonModel &model = m_context.model;
    const std::shared_ptr<ZQNetworksModel> networks = model.locations();
    if (!networks) {
        m_lastUsedLocations.clear();
    } else {
        QAUIRecentLocationsRules::Result result =
            QAUIRecentLocationsRules::rebuild(networks->lastUsedNetworks(), model.connectionState(),
                                              m_processingNetwork, model.currentLocation());
        m_lastUsedLocations = std::move(result.locations);
        m_processingNetwork = std::move(result.processingNetwork);
    }
    m_context.scheduler.scheduleAfter(
        0ms, [this] { reloadTable(); }, this);
    m_context.scheduler.scheduleAfter(
        500ms, [this] { m_quickAccessTableView->refreshHover(); }, this);
    reportHeight(contentHeight(), true);
}

int QAUIQuickAccessView::contentHeight() const
{
    return QAUIRecentLocationsRules::contentHeight(int(m_lastUsedLocations.size()));
}

void QAUIQuickAccessView::reloadTable()
{
    m_quickAccessTableView->setHighlightedRow(-1);
    m_rows->clear();
    for (int row = 0; row < m_lastUsedLocations.size(); ++row) {
        m_rows->appendRow(new QStandardItem);
        configureRow(row, m_lastUsedLocations.at(row));
    }
    setupConnectButtonTitles();
}

void QAUIQuickAccessView::configureRow(int row, const ZQNetworkItem &network)
{
    QStandardItem *item = m_rows->item(row);
    item->setData(network.id, NetworkIdRole);
    item->setData(network.title(), TitleRole);
    item->setData(network.title(), Qt::AccessibleTextRole);
    QPointer<QStandardItemModel> rows(m_rows);
    const QString id = network.id;
    m_flagLoader->loadFlag(network, [rows, row, id](NSImage image) {
        QMetaObject::invokeMethod(
            qApp,
            [rows, row, id, image] {
                // A row that shows another location by now keeps its own icon.
                if (!rows || row >= rows->rowCount() || rows->item(row)->data(NetworkIdRole).toString() != id)
                    return;
                rows->item(row)->setData(QVariant::fromValue(image), FlagRole);
            },
            Qt::QueuedConnection);
    });
}

void QAUIQuickAccessView::rowClicked(int row, QPoint pos)
{
    if (row < 0 || row >= m_lastUsedLocations.size() || row >= m_rows->rowCount())
        return;
    const QRectF bounds(QPointF(0, 0), QSizeF(m_quickAccessTableView->viewport()->width(),
                                              QAUIQuickAccessNetworkItemViewCell::rowHeight));
    const QString title = m_rows->item(row)->data(ValueRole).toString();
    if (m_quickAccessTableView->highlightedRow() == row &&
        QAUIQuickAccessNetworkItemViewCell::connectButtonRect(bounds, title).contains(pos)) {
        m_quickAccessTableView->setHighlightedRow(-1);
        onConnectButtonClick(m_lastUsedLocations.at(row));
        return;
    }
    selectRow(row);
}

void QAUIQuickAccessView::selectRow(int row)
{
    if (row < 0 || row >= m_lastUsedLocations.size())
        return;
    const ZQNetworkItem network = m_lastUsedLocations.at(row);
    m_processingNetwork = network;
    if (m_delegate)
        m_delegate->didSelectNetwork(network);
    m_context.scheduler.scheduleAfter(
        reloadAfterChoice, [this] { reloadLastUsedLocations(); }, this);
}

void QAUIQuickAccessView::onConnectButtonClick(const std::optional<ZQNetworkItem> &network)
{
    if (network && m_delegate)
        m_delegate->didSelectNetwork(*network);
}

void QAUIQuickAccessView::updateLocale()
{
    setupTitle();
    setupConnectButtonTitles();
}
