#pragma once

#include <QList>
#include <QString>

namespace linguaset {
class Localizer;
}

// The rows of the support tab, in display order.
enum class SupportTab { userGuide, liveChat, runTroubleshooting };

// What a row shows; the troubleshooting row has two wordings, by the local-logs flag.
struct SupportTabInfo
{
    QString title;
    QString description;
    QString icon;

    static SupportTabInfo of(SupportTab tab, bool localLogs, const linguaset::Localizer &localizer);
};

// User guide and live chat unless hidden, then always troubleshooting.
QList<SupportTab> supportTabsInOrder(bool isUserGuideHidden, bool isLiveChatHidden);
