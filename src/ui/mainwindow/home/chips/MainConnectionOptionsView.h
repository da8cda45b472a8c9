#pragma once

#include "platform/localization/UILocalizableObserver.h"
#include "ui/mainwindow/home/chips/ConnectionOptionChipsType.h"

#include <QWidget>

class QHBoxLayout;

namespace linguaset {
class Localizer;
}

// The row of option chips under the connection graphic. Keeps its chips until a different list
// arrives; an equal list is not rebuilt.
class MainConnectionOptionsView : public QWidget, public linguaset::UILocalizableObserver
{
    Q_OBJECT

public:
    static constexpr int statusChipHeight = 33;
    static constexpr int iconChipSize = 32;
    static constexpr int statusChipCornerRadius = 16;

    explicit MainConnectionOptionsView(linguaset::Localizer &localizer, QWidget *parent = nullptr);

    // Shows exactly the present chips, in list order.
    void configure(const ConnectionOptionChips &options);
    // Empties the row and forgets the list.
    void resetView();
    const QList<ConnectionOptionChipsType> &options() const { return m_options; }
    // The chip widgets in the row (a status chip's container, an icon chip's button).
    QList<QWidget *> chipViews() const;
    // How many times the row was rebuilt.
    int buildCount() const { return m_buildCount; }

    void updateLocale() override;

private:
    void createViews();
    void clearView();
    QWidget *constructView(ConnectionOptionChipsType chip);

    linguaset::Localizer &m_localizer;
    QHBoxLayout *m_stackView = nullptr;
    QList<ConnectionOptionChipsType> m_options;
    int m_buildCount = 0;
};
