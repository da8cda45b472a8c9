/*
 * Answers repeated height questions from a four-entry cache keyed by width. The entries hold for
 * one Setup, compared on each question, and for one font and style, whose changes arrive through
 * changeEvent().
 */
#include "ui/kit/controls/WrappedTextLabel.h"

#include <QEvent>

WrappedTextLabel::WrappedTextLabel(QWidget *parent) : QLabel(parent)
{
    setWordWrap(true);
}

WrappedTextLabel::Setup WrappedTextLabel::setup() const
{
    return {text(), textFormat(), wordWrap(), margin(), indent(), contentsMargins()};
}

void WrappedTextLabel::forget() const
{
    m_answers.fill({});
    m_nextSlot = 0;
}

int WrappedTextLabel::heightForWidth(int width) const
{
    Setup now = setup();
    // The setters of these values need no hook, because a difference is noticed here before an old
    // height can be returned.
    if (!(now == m_answered)) {
        forget();
        m_answered = std::move(now);
    }
    for (const Entry &entry : m_answers) {
        if (entry.width == width)
            return entry.height;
    }
    const int height = QLabel::heightForWidth(width);
    m_answers[m_nextSlot] = {width, height};
    // The slots are refilled in turn, so a fifth width replaces the oldest of the four.
    m_nextSlot = (m_nextSlot + 1) % m_answers.size();
    return height;
}

void WrappedTextLabel::changeEvent(QEvent *event)
{
    // Font, style, direction and the like can each change the height of a line.
    forget();
    QLabel::changeEvent(event);
}
