#pragma once

#include <QLabel>

#include <array>

// A word-wrapped label that lays its text out once per width. QLabel lays the whole text out
// again (several times over for rich text) on every height-for-width question, and a window's
// layouts ask the same few widths many times while it is first shown.
class WrappedTextLabel : public QLabel
{
    Q_OBJECT

public:
    explicit WrappedTextLabel(QWidget *parent = nullptr);

    int heightForWidth(int width) const override;

protected:
    void changeEvent(QEvent *event) override;

private:
    // What a height depends on besides the width and the font.
    struct Setup
    {
        QString text;
        Qt::TextFormat format = Qt::AutoText;
        bool wordWrap = true;
        int margin = 0;
        int indent = -1;
        QMargins contents;

        bool operator==(const Setup &) const = default;
    };
    struct Entry
    {
        int width = -1;
        int height = 0;
    };
    Setup setup() const;
    void forget() const;

    mutable Setup m_answered;
    mutable std::array<Entry, 4> m_answers;
    mutable size_t m_nextSlot = 0;
};
