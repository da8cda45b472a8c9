#pragma once

#include "ui/settings/SettingsProtocolRules.h"
#include "ui/settings/SettingsRowCell.h"

#include <optional>

class QPushButton;

// One row of the Protocols tab: title, description and badge; a select button while the pointer
// rests on a row not in use; the alternate-route note on rows a limited network rules out. A click
// on the row (or Return/Space) and the select button are reported; the tab decides.
class SettingsProtocolViewCell : public SettingsRowCell
{
    Q_OBJECT

public:
    explicit SettingsProtocolViewCell(linguaset::Localizer &localizer, QWidget *parent = nullptr);

    void configure(VPNProtocols protocol, const SettingsProtocolInputs &inputs);

    std::optional<VPNProtocols> protocolType() const { return m_protocolType; }
    std::optional<ProtocolIndicatorViewState> indicatorViewType() const { return m_indicatorViewType; }
    bool isHighlighted() const { return m_highlight; }
    void setHighlight(bool highlight);
    bool isRowSelected() const { return m_rowSelected; }

    QLabel *protocolTitleField() const { return titleField(); }
    QLabel *protocolDescriptionField() const { return descriptionField(); }
    QPushButton *selectButton() const { return m_selectButton; }
    QWidget *alternateRoute() const { return m_alternateRoute; }

Q_SIGNALS:
    void rowClicked(VPNProtocols protocol);
    void protocolSelected(VPNProtocols protocol);

protected:
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    void updateSelectButton();

    QPushButton *m_selectButton = nullptr;
    QWidget *m_alternateRoute = nullptr;
    QLabel *m_alternateRouteLabel = nullptr;
    std::optional<VPNProtocols> m_protocolType;
    std::optional<ProtocolIndicatorViewState> m_indicatorViewType;
    SettingsProtocolInputs m_inputs;
    bool m_highlight = false;
    bool m_rowSelected = false;
};
