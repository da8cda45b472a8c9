#pragma once

#include <QObject>

#include <functional>

class QEvent;

// Re-places the home tab's banner when the home view changes size or shows, and keeps the room it
// takes at the top of the view while the banner shows, hides or changes size. Installed as an
// event filter on both.
class BannerPlacer : public QObject
{
public:
    BannerPlacer(QObject *view, std::function<void()> place, std::function<void()> reserve);
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QObject *m_view;
    std::function<void()> m_place;
    std::function<void()> m_reserve;
};
