#pragma once

#include <QString>

// What the quick-access window shows while signed out: the plain content after a clear install,
// banners, or the content for an organisation whose web gateway runs while signed out.
enum class QAUILoggedOutState { clearInstall, error, tenantAwareness };

namespace qauiloggedout {

// "Clear install", "Error", "Tenant Awareness".
QString description(QAUILoggedOutState state);

} // namespace qauiloggedout
