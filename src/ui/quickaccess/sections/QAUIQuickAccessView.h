#pragma once

#include "platform/daemonlink/types/ZQNetworkItem.h"
#include "platform/localization/UILocalizableObserver.h"
#include "ui/quickaccess/QAUISectionContext.h"
#include "ui/quickaccess/QAUIStackMemberView.h"

#include <QHash>

#include <optional>

class QAUIFlagLoader;
class QAUIHoverListView;
class QLabel;
class QStandardItemModel;

// Receives a location chosen in the quick-access window's sections.
class QAUIQuickAccessViewDelegate
{
public:
    virtual ~QAUIQuickAccessViewDelegate() = default;
    virtual void didSelectNetwork(const ZQNetworkItem &network) = 0;
};

// Told about a press on a location row's connect button (with the row's location).
class QAUINetworkCellViewDelegate
{
public:
    virtual ~QAUINetworkCellViewDelegate() = default;
    virtual void onConnectButtonClick(const std::optional<ZQNetworkItem> &network) = 0;
};

// The recently used locations of the quick-access window, most recent first; while a connection
// exists or is being made the location being connected to (or else the current one) is left out.
// A row's click or its connect button hands the location to the delegate.
class QAUIQuickAccessView : public QAUIStackMemberView,
                            public QAUIStackMemberDelegate,
                            public QAUINetworkCellViewDelegate,
                            public linguaset::UILocalizableObserver
{
    Q_OBJECT

public:
    static constexpr std::chrono::milliseconds reloadAfterChoice{100};

    explicit QAUIQuickAccessView(QAUISectionContext &context, QWidget *parent = nullptr);
    ~QAUIQuickAccessView() override;

    QAUIQuickAccessViewDelegate *delegate() const { return m_delegate; }
    void setDelegate(QAUIQuickAccessViewDelegate *delegate) { m_delegate = delegate; }
    void setFlagLoader(QAUIFlagLoader *loader);

    bool isEmpty() const { return m_lastUsedLocations.isEmpty(); }
    // Rebuilds the list from the daemon's recent locations and reports the height.
    void reloadLastUsedLocations();
    void setupTitle();
    int contentHeight() const override;
    // A row's connect button: the choice goes on; the row stays.
    void onConnectButtonClick(const std::optional<ZQNetworkItem> &network) override;
    // A click on row r: remembered as the location being connected to, handed on, and the list
    // rebuilt 0.1 s later.
    void selectRow(int row);
    void updateLocale() override;

    const QList<ZQNetworkItem> &lastUsedLocations() const { return m_lastUsedLocations; }
    const std::optional<ZQNetworkItem> &processingNetwork() const { return m_processingNetwork; }
    QLabel *quickAccessLabelField() const { return m_quickAccessLabelField; }
    QAUIHoverListView *quickAccessTableView() const { return m_quickAccessTableView; }
    QStandardItemModel *rowsModel() const { return m_rows; }

private:
    void reloadTable();
    void configureRow(int row, const ZQNetworkItem &network);
    void rowClicked(int row, QPoint pos);
    void setupConnectButtonTitles();

    QAUISectionContext &m_context;
    QAUIQuickAccessViewDelegate *m_delegate = nullptr;
    QAUIFlagLoader *m_flagLoader = nullptr;
    QList<ZQNetworkItem> m_lastUsedLocations;
    std::optional<ZQNetworkItem> m_processingNetwork;

    QLabel *m_quickAccessLabelField = nullptr;
    QAUIHoverListView *m_quickAccessTableView = nullptr;
    QStandardItemModel *m_rows = nullptr;
};
