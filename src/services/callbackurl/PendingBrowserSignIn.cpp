/*
 * Creates a random state for each browser sign-in and checks callbacks against it. begin() stores
 * the state with its start time, check() refuses once the lifetime has passed, and clear() ends
 * the sign-in early.
 */
#include "services/callbackurl/PendingBrowserSignIn.h"

#include <QByteArray>
#include <QRandomGenerator>

PendingBrowserSignIn::PendingBrowserSignIn(const Clock &clock) : m_clock(clock) {}

PendingBrowserSignIn &PendingBrowserSignIn::shared()
{
    static PendingBrowserSignIn instance;
    return instance;
}

QString PendingBrowserSignIn::begin()
{
    QByteArray bytes(16, Qt::Uninitialized);
    // Filled as four 32-bit words; as hex the 16 bytes make 32 characters.
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32 *>(bytes.data()), bytes.size() / 4);
    m_state = QString::fromLatin1(bytes.toHex());
    m_startedAt = m_clock.monotonic();
    return m_state;
}

void PendingBrowserSignIn::clear()
{
    m_state.clear();
    m_startedAt.reset();
}

bool PendingBrowserSignIn::isPending() const
{
    // The limit is inclusive: at exactly 15 minutes the sign-in is still pending.
    return m_startedAt && m_clock.monotonic() - *m_startedAt <= lifetime;
}

PendingBrowserSignIn::Verdict PendingBrowserSignIn::check(const std::optional<QString> &callbackState) const
{
    if (!isPending())
        return Verdict::noPendingSignIn;
    if (!callbackState)
        return m_stateRequired ? Verdict::missingState : Verdict::accepted;
    // Same length always (hex of 16 bytes); compare without an early exit.
    if (callbackState->size() != m_state.size())
        return Verdict::wrongState;
    char16_t diff = 0;
    // XOR gives 0 only for equal characters and OR keeps every difference, so one mismatch
    // anywhere leaves diff non-zero.
    for (qsizetype i = 0; i < m_state.size(); ++i)
        diff |= char16_t(callbackState->at(i).unicode() ^ m_state.at(i).unicode());
    return diff == 0 ? Verdict::accepted : Verdict::wrongState;
}
