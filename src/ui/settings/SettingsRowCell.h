#pragma once

#include "ui/settings/ProtocolIndicatorViewState.h"

#include <QMargins>
#include <QWidget>

#include <optional>

class QHBoxLayout;
class QLabel;
class QVBoxLayout;
class ProtocolIndicatorView;
class SettingsSwitch;
namespace linguaset {
class Localizer;
}

// A row of a settings tab: the title (with an optional description under it) on the left, the
// row's controls and its state badge on the right. The rows of the three tabs build on it.
class SettingsRowCell : public QWidget
{
    Q_OBJECT

public:
    struct Shape
    {
        int height = 0;
        QMargins margins;
        bool withDescription = true;
    };

    SettingsRowCell(linguaset::Localizer &localizer, const Shape &shape, QWidget *parent = nullptr);

    QLabel *titleField() const { return m_titleField; }
    // None when the row has no description line.
    QLabel *descriptionField() const { return m_descriptionField; }
    ProtocolIndicatorView *indicatorView() const { return m_indicatorView; }
    // None until addSwitch().
    SettingsSwitch *settingSwitch() const { return m_settingSwitch; }

Q_SIGNALS:
    // The user flipped the switch; on is its new position.
    void switchClicked(bool on);

protected:
    linguaset::Localizer &localizer() const { return m_localizer; }
    // The title's line (more can follow the title) and the column under it.
    QHBoxLayout *titleLine() const { return m_titleLine; }
    QVBoxLayout *textColumn() const { return m_texts; }
    // Adds a control on the right, before the badge.
    void addTrailing(QWidget *widget);
    // Adds the row's switch on the right (40 x 20), before the badge.
    SettingsSwitch *addSwitch();
    // Title and description in their greyed or normal colours.
    void setGreyed(bool greyed);
    // The description as styled text (maximum line height 40, line spacing 4), in the colour the
    // row has now: call after setGreyed.
    void setDescription(const QString &text);
    // The description's plain text.
    QString descriptionText() const;
    // The badge instead of the switch, or the switch alone.
    void showBadge(std::optional<ProtocolIndicatorViewState> badge);

private:
    linguaset::Localizer &m_localizer;
    QHBoxLayout *m_row = nullptr;
    QVBoxLayout *m_texts = nullptr;
    QHBoxLayout *m_titleLine = nullptr;
    QLabel *m_titleField = nullptr;
    QLabel *m_descriptionField = nullptr;
    ProtocolIndicatorView *m_indicatorView = nullptr;
    SettingsSwitch *m_settingSwitch = nullptr;
};
