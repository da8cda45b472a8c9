/*
 * Keeps the last two states and reports a daemon event as news only when they show a real
 * transition.
 */
#include "ui/mainwindow/home/ConnectionChangeNotice.h"

void ConnectionChangeNotice::baseline(State state)
{
    m_before = state;
    m_now = state;
}

void ConnectionChangeNotice::stateChanged(State state)
{
    m_before = m_now;
    m_now = state;
}

bool ConnectionChangeNotice::connectedIsNews()
{
    const bool news = m_now == State::connected && m_before != State::connected;
    // Uses up the change: a second connected event without a new stateChanged compares connected
    // with connected and is no news.
    m_before = m_now;
    return news;
}

bool ConnectionChangeNotice::disconnectedIsNews()
{
    const bool news =
        m_now == State::disconnected && (m_before == State::connected || m_before == State::reconnecting);
    m_before = m_now;
    return news;
}
