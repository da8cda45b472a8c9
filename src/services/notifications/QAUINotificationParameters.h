#pragma once

#include <QString>

#include <optional>

// Title and optional description of an in-app banner of the quick-access window.
struct QAUINotificationParameters
{
    QString title;
    std::optional<QString> description;

    // Two absent descriptions count as equal.
    friend bool operator==(const QAUINotificationParameters &, const QAUINotificationParameters &) = default;
};
