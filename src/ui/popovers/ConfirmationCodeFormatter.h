#pragma once

#include <QValidator>
#include <QVariant>

// Restricts a code field to ASCII digits and a length limit. Every edit, typed or pasted, is
// judged whole: an invalid proposal is refused and the field keeps its previous text.
class ConfirmationCodeFormatter : public QValidator
{
    Q_OBJECT

public:
    static constexpr int defaultMaxCharsLimit = 10;
    static constexpr int confirmationCodeLimit = 6;
    static constexpr int adminCodeLimit = 1024;

    explicit ConfirmationCodeFormatter(QObject *parent = nullptr);
    ConfirmationCodeFormatter(int maxCharsLimit, QObject *parent);

    int maxCharsLimit() const { return m_maxCharsLimit; }
    void setMaxCharsLimit(int limit) { m_maxCharsLimit = limit; }

    // Empty, or at most maxCharsLimit characters all of "0123456789".
    bool isPartialStringValid(const QString &proposed) const;
    // The text itself for a text; empty otherwise.
    static QString stringForObjectValue(const QVariant &value);
    // Stores the text when a place is given; always succeeds.
    static bool getObjectValue(QVariant *value, const QString &string);

    State validate(QString &input, int &pos) const override;

private:
    int m_maxCharsLimit = defaultMaxCharsLimit;
};
