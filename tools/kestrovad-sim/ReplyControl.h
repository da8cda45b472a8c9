#pragma once

#include <QJsonObject>
#include <QList>
#include <QString>

#include <optional>

namespace kestrovadsim {

// What the control requests asked to do with the next replies to a method: hold them back
// for a while, drop them, answer them with a given result or error instead of the handler, or
// keep them until a test releases them.
class ReplyControl
{
public:
    enum class Kind { Delay, Drop, Override, Hold };

    struct Rule
    {
        Kind kind = Kind::Delay;
        QString method;
        int delayMs = 0;
        int remaining = 1; // replies it still applies to; 0 = until cleared
        bool isError = false;
        QJsonObject result; // Override: the result, or the error's {code, message}
    };

    void add(const Rule &rule);
    void clear() { m_rules.clear(); }

    // The rule of the given kind for the method, consumed by one use.
    std::optional<Rule> take(Kind kind, const QString &method);

private:
    QList<Rule> m_rules;
};

} // namespace kestrovadsim
