#pragma once

#include "shared/StringExtensions.h"

#include <QString>
#include <QUrl>

#include <cmath>

namespace updatelog {

// Seconds and other doubles as the logs show them: "300.0", "2.5".
inline QString number(double value)
{
    if (std::isfinite(value) && value == std::floor(value) && std::fabs(value) < 1e15)
        return QString::number(qint64(value)) + QStringLiteral(".0");
    return QString::number(value, 'g', 15);
}

using ::boolText;

// A link without what may carry a secret (user info, query, fragment).
inline QString linkText(const QString &link)
{
    const QUrl url(link);
    if (!url.isValid() || (url.userInfo().isEmpty() && !url.hasQuery() && !url.hasFragment()))
        return link;
    QString text = url.toDisplayString(QUrl::RemoveUserInfo | QUrl::RemoveQuery | QUrl::RemoveFragment);
    if (url.hasQuery())
        text += QStringLiteral("?…");
    return text;
}

} // namespace updatelog
