/*
 * Works out which location to show and returns it as an action, an optional item and the log lines
 * that explain the choice. decide takes one path when public locations are allowed and another
 * when they are not, and both fall back to firstOf.
 */
#include "ui/mainwindow/home/banners/LocationChoice.h"
#include "shared/StringExtensions.h"

namespace {

// Compares ids only, so an entry whose name has changed still counts as listed.
bool listed(const QList<ZQNetworkItem> &list, const QString &id)
{
    return std::any_of(list.cbegin(), list.cend(),
                       [&id](const ZQNetworkItem &item) { return item.id == id; });
}

LocationChoice::Outcome firstOf(const QList<ZQNetworkItem> &list, QStringList lines, const QString &label)
{
    // An empty list yields keep without an item, and the lines gathered so far are still returned.
    if (list.isEmpty())
        return {LocationChoice::Action::keep, std::nullopt, lines};
    lines << label + list.first().name;
    return {LocationChoice::Action::show, list.first(), lines};
}

} // namespace

LocationChoice::Outcome LocationChoice::decide(const Facts &facts)
{
    const QList<ZQNetworkItem> &list = facts.list;
    const std::optional<ZQNetworkItem> &current = facts.current;
    if (facts.publicLocationsAllowed) {
        if (!current)
            return firstOf(list, {}, QStringLiteral("Fallback to first available location: "));
        const bool inList = listed(list, current->id);
        QStringList lines{QStringLiteral("Last used location: ") + current->name,
                          QStringLiteral("Last used location is in network list: ") + boolText(inList)};
        if (inList) {
            lines << QStringLiteral("Using last used location");
            return {Action::show, current, lines};
        }
        // With a list of A and B and a current location C, C is not listed and A is shown.
        return firstOf(list, lines, QStringLiteral("Fallback to first available location: "));
    }
    if (current && current->isPrivate) {
        QStringList lines{QStringLiteral("Current location is private: ") + current->name};
        // Asks again when a reread function is given, otherwise trusts the value in facts; an
        // empty answer leads to the list.
        const std::optional<ZQNetworkItem> again = facts.rereadCurrent ? facts.rereadCurrent() : current;
        if (again) {
            lines << QStringLiteral("Using private last used location: ") + again->name;
            return {Action::show, again, lines};
        }
        // Gone in the meantime: the rows without a current location.
        if (list.isEmpty())
            return {Action::show, std::nullopt,
                    lines << QStringLiteral("No available private networks — selecting nil")};
        return firstOf(list, lines, QStringLiteral("Fallback to private first available location: "));
    }
    // Tested before firstOf, which would answer keep; here the outcome is show with no item.
    if (list.isEmpty())
        return {
            Action::show, std::nullopt, {QStringLiteral("No available private networks — selecting nil")}};
    return firstOf(list, {}, QStringLiteral("Fallback to private first available location: "));
}
