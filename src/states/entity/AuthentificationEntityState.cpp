/*
 * Builds the sign-in state values, renders them as short text and puts them in order. The
 * factories for the error cases pass both texts to the private constructor, while the plain cases
 * leave them empty. Equality is derived from the three-way comparison, so the two cannot disagree.
 */
#include "states/entity/AuthentificationEntityState.h"

#include <QList>
#include <QTextBoundaryFinder>

#include <algorithm>

namespace {

constexpr int kDescribedCharacters = 30;

// The first `count` grapheme clusters of the text.
QString leadingCharacters(const QString &text, int count)
{
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    int seen = 0;
    qsizetype position = 0;
    // Each step passes one grapheme cluster, so the cut never splits a surrogate pair or parts a
    // letter from its combining accent.
    while (seen < count) {
        const qsizetype next = finder.toNextBoundary();
        // The finder returns -1 when no boundary is left, so a text of 12 characters, or an empty
        // one, comes back whole.
        if (next < 0)
            return text;
        position = next;
        ++seen;
    }
    return text.left(position);
}

// Normalizing first makes a precomposed é equal to an e followed by a combining accent. Comparing
// code points instead of UTF-16 units puts U+1F600 after U+FF5E; by units its leading surrogate
// 0xD83D would sort before 0xFF5E.
std::strong_ordering compareScalars(const QString &lhs, const QString &rhs)
{
    const QList<uint> a = lhs.normalized(QString::NormalizationForm_C).toUcs4();
    const QList<uint> b = rhs.normalized(QString::NormalizationForm_C).toUcs4();
    return std::lexicographical_compare_three_way(a.cbegin(), a.cend(), b.cbegin(), b.cend());
}

} // namespace

AuthentificationEntityState::AuthentificationEntityState(Case value, const QString &title,
                                                         const QString &message)
    : m_case(value), m_title(title), m_message(message)
{
}

AuthentificationEntityState AuthentificationEntityState::dpcCheckFailed(const QString &title,
                                                                        const QString &message)
{
    return AuthentificationEntityState(Case::dpcCheckFailed, title, message);
}

AuthentificationEntityState AuthentificationEntityState::idleSignOut(const QString &title,
                                                                     const QString &message)
{
    return AuthentificationEntityState(Case::idleSignOut, title, message);
}

AuthentificationEntityState AuthentificationEntityState::swgCheckFailed(const QString &title,
                                                                        const QString &message)
{
    return AuthentificationEntityState(Case::swgCheckFailed, title, message);
}

// The comparison relies on this list, while description() has its own switch. A new case with
// texts needs an entry in both, or its texts are ignored when states are compared.
bool AuthentificationEntityState::hasTexts(Case value)
{
    return value == Case::dpcCheckFailed || value == Case::idleSignOut || value == Case::swgCheckFailed;
}

QString AuthentificationEntityState::description() const
{
    const auto withTexts = [this](const QString &name) -> QString {
        return name + QStringLiteral(" title:") + leadingCharacters(m_title, kDescribedCharacters) +
               QStringLiteral(" message:") + leadingCharacters(m_message, kDescribedCharacters);
    };
    switch (m_case) {
    case Case::unauthorised:
        return QStringLiteral("Unauthorised");
    case Case::webAuthPassed:
        return QStringLiteral("WebAuthPassed");
    case Case::sdpAuthDone:
        return QStringLiteral("SDPAuthDone");
    case Case::dpcCheckStart:
        return QStringLiteral("DPCCheckStart");
    case Case::dpcCheckFailed:
        return withTexts(QStringLiteral("DPCCheckFailed"));
    case Case::idleSignOut:
        return withTexts(QStringLiteral("IdleSignOut"));
    case Case::dpcCheckPassed:
        return QStringLiteral("DPCCheckPassed");
    case Case::swgCheckFailed:
        return withTexts(QStringLiteral("SWGCheckFailed"));
    case Case::reconnectAfterTermination:
        return QStringLiteral("ReconnectAfterTermination");
    }
    // Reached only if m_case holds a number that is not an enumerator.
    return {};
}

// Equal states can still hold different code units in their texts, because the comparison
// normalizes them.
bool operator==(const AuthentificationEntityState &lhs, const AuthentificationEntityState &rhs)
{
    return (lhs <=> rhs) == std::strong_ordering::equal;
}

std::strong_ordering operator<=>(const AuthentificationEntityState &lhs,
                                 const AuthentificationEntityState &rhs)
{
    // The enumerator numbers decide first: dpcCheckFailed (5) sorts before idleSignOut (6)
    // whatever their texts are.
    if (const auto byCase = int(lhs.m_case) <=> int(rhs.m_case); byCase != 0)
        return byCase;
    // Both sides have the same case from here on, so asking lhs answers for rhs too.
    if (!lhs.hasTexts())
        return std::strong_ordering::equal;
    if (const auto byTitle = compareScalars(lhs.m_title, rhs.m_title); byTitle != 0)
        return byTitle;
    return compareScalars(lhs.m_message, rhs.m_message);
}
