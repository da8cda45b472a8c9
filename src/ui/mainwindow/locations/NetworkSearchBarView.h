#pragma once

#include "ui/mainwindow/locations/LocationSearchField.h"

#include <QWidget>

class NSSearchViewLayerBacked;
class QAbstractButton;
class QLabel;

class LocationSeachBarViewDelegate
{
public:
    virtual ~LocationSeachBarViewDelegate() = default;
    // The field's text trimmed of blanks and new lines at both ends.
    virtual void searchTextDidChange(const QString &text) = 0;
};

// The search bar above the locations list: a magnifier while empty, a clear button while text is
// typed, the background's border follows the focus; every edit is reported, trimmed.
class NetworkSearchBarView : public QWidget, public LocationSearchFieldDelegate
{
    Q_OBJECT

public:
    explicit NetworkSearchBarView(linguaset::Localizer &localizer, QWidget *parent = nullptr);
    ~NetworkSearchBarView() override;

    static QColor searchBgMainColor(); // "#6F9CD9"

    void setDelegate(LocationSeachBarViewDelegate *delegate) { m_delegate = delegate; }
    // As a tap on the clear button.
    void clearSearch();

    LocationSearchField *searchField() const { return m_searchField; }
    NSSearchViewLayerBacked *searchBgView() const { return m_searchBgView; }
    QWidget *lupeImageView() const { return m_lupeImageView; }
    QAbstractButton *crossButton() const { return m_crossButton; }

    void searchFieldFocusChanged(bool focused) override;

protected:
    // Whether the clear button takes the focus away from the field.
    void setClearDropsFocus(bool drops) { m_clearDropsFocus = drops; }

private:
    void searchFieldChanged();
    void crossButtonTap();
    void showIcons(bool hasText);

    LocationSeachBarViewDelegate *m_delegate = nullptr;
    NSSearchViewLayerBacked *m_searchBgView = nullptr;
    LocationSearchField *m_searchField = nullptr;
    QWidget *m_lupeImageView = nullptr;
    QAbstractButton *m_crossButton = nullptr;
    bool m_clearDropsFocus = true;
};

// The second search bar: the same reporting, its own frame ("#56678f", width 1, radius 3); clearing
// keeps the focus in the field.
class LocationSeachBarView : public NetworkSearchBarView
{
    Q_OBJECT

public:
    explicit LocationSeachBarView(linguaset::Localizer &localizer, QWidget *parent = nullptr);
};
