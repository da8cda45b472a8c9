#pragma once

#include "platform/localization/UILocalizableObserver.h"
#include "ui/router/screens/MainWindowScreens.h"

#include <QObject>
#include <QPointer>

#include <functional>

class DaemonModel;
class QLabel;
class QPushButton;
class MainConnectionOptionsView;
namespace linguaset {
class Localizer;
}

// The home tab of the tenant-awareness screen (signed out, agent kept active by the
// organisation): a title and subtitle about private access, the trusted-network and web-gateway
// chips and a sign-in button handed to the screen's sign-in delegate. No connect controls.
class TenantAwarenessHomeSubController : public QObject,
                                         public appnav::TenantAwarenessHomeScreen,
                                         public linguaset::UILocalizableObserver
{
    Q_OBJECT

public:
    // Whether a standalone trusted-network policy is in force on the network in use.
    using PolicyCheck = std::function<bool()>;

    TenantAwarenessHomeSubController(DaemonModel &model, PolicyCheck isConnectedUnderPolicy,
                                     linguaset::Localizer &localizer, QObject *parent = nullptr);
    ~TenantAwarenessHomeSubController() override;

    QWidget *view() const override;
    bool isViewLoaded() const { return m_view != nullptr; }
    void viewWillAppear() override;
    void onSwgStatusUpdated() override;
    void updateLocale() override;
    void singInTap();

    QLabel *privateAccessField() const { return m_privateAccessField; }
    QLabel *privateAccessSubTitleField() const { return m_privateAccessSubTitleField; }
    MainConnectionOptionsView *optionsView() const { return m_optionsView; }
    QPushButton *signInButton() const { return m_signInButton; }

private:
    void buildView() const;
    void setupTexts();
    void refreshOptions();

    DaemonModel &m_model;
    PolicyCheck m_isConnectedUnderPolicy;
    linguaset::Localizer &m_localizer;
    // The web gateway's protection as the model last reported it.
    bool m_swgProtectionActive = false;
    mutable QPointer<QWidget> m_view;
    mutable QLabel *m_privateAccessField = nullptr;
    mutable QLabel *m_privateAccessSubTitleField = nullptr;
    mutable MainConnectionOptionsView *m_optionsView = nullptr;
    mutable QPushButton *m_signInButton = nullptr;
};
