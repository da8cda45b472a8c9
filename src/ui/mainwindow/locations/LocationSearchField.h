#pragma once

#include "platform/localization/UILocalizableObserver.h"

#include <QLineEdit>

class LocationSearchFieldDelegate
{
public:
    virtual ~LocationSearchFieldDelegate() = default;
    // True when the field took the focus, false when it gave it up.
    virtual void searchFieldFocusChanged(bool focused) = 0;
};

// The text field of the search bars: styled, a localized placeholder while no search runs, and
// focus changes reported to its owner.
class LocationSearchField : public QLineEdit, public linguaset::UILocalizableObserver
{
    Q_OBJECT

public:
    explicit LocationSearchField(linguaset::Localizer &localizer, QWidget *parent = nullptr);

    static QColor placeholderColor(); // "#6F9CD9"

    void setLocationSearchDelegate(LocationSearchFieldDelegate *delegate) { m_delegate = delegate; }
    void setupPlaceholder();
    void updateLocale() override;

protected:
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    linguaset::Localizer &m_localizer;
    LocationSearchFieldDelegate *m_delegate = nullptr;
};
