/*
 * Keeps the image names in one macro list and turns each row into a typed accessor. The list is
 * expanded in the class body to declare the accessors, and in the source file to define them and
 * to build the list of names, so one added row reaches all three. A record holds just a name and a
 * bundle; image() hands both to NSImage when a picture is wanted. Equality and qHash() rest on the
 * same two fields, so records can serve as keys in Qt's hash containers. A misspelt accessor fails
 * to compile, while a misspelt name string shows up at run time.
 */
#pragma once

#include "ui/kit/assets/NSImage.h"
#include "ui/kit/assets/ResourceBundle.h"

#include <QHashFunctions>
#include <QString>
#include <QStringList>

// Every image of the asset catalogue: X(accessor, "catalogue name").
#define VIV_IMAGE_RESOURCES(X)                                                                               \
    /* Status item and quick-access window */                                                                \
    X(menuBarConnected, "menuBarConnected")                                                                  \
    X(menuBarConnecting, "menuBarConnecting")                                                                \
    X(menuBarDisconnected, "menuBarDisconnected")                                                            \
    X(menuBarNotAssociated, "menuBarNotAssociated")                                                          \
    X(menuBarSignedOut, "menuBarSignedOut")                                                                  \
    X(statusItemLoginBtn, "statusItemLoginBtn")                                                              \
    X(statusItemLoginBtnHover, "statusItemLoginBtnHover")                                                    \
    X(qauiUpdateNowButton, "QAUIupdateNowButton")                                                            \
    X(qauiArrowDown, "qauiArrowDown")                                                                        \
    X(qauiArrowUp, "qauiArrowUp")                                                                            \
    X(qauiConnectHoverIndicatorSmallButton, "qauiConnectHoverIndicatorSmallButton")                          \
    X(qauiExitIcon, "qauiExitIcon")                                                                          \
    X(qauiMainBg, "qauiMainBg")                                                                              \
    X(qauiNetworkConnectButton, "qauiNetworkConnectButton")                                                  \
    X(qauiNetworksArrow, "qauiNetworksArrow")                                                                \
    X(qauiOnboardingBg, "qauiOnboardingBg")                                                                  \
    X(qauiPrivateNetworksIcon, "qauiPrivateNetworksIcon")                                                    \
    X(qauiSettingsIcon, "qauiSettingsIcon")                                                                  \
    X(qauiSharedNetworksIcon, "qauiSharedNetworksIcon")                                                      \
    X(qauiSignOutIcon, "qauiSignOutIcon")                                                                    \
    X(qauiStatusArrowDown, "qauiStatusArrowDown")                                                            \
    X(qauiStatusArrowUp, "qauiStatusArrowUp")                                                                \
    X(qauiStatusItemNextOnBoarding, "qauiStatusItemNextOnBoarding")                                          \
    X(qauiSupportIcon, "qauiSupportIcon")                                                                    \
    /* Main window frame, tab bar and exit menu */                                                           \
    X(mainBg, "mainBg")                                                                                      \
    X(mainNavBg, "mainNavBg")                                                                                \
    X(mainBgNormal, "main_bg_normal")                                                                        \
    X(mainLogo, "mainLogo")                                                                                  \
    X(topBarLogo, "Top_bar_logo")                                                                            \
    X(topLocationBack, "Top_Location_Back")                                                                  \
    X(topLocationSettings, "Top_Location_Settings")                                                          \
    X(menuIconButton, "menuIconButton")                                                                      \
    X(homeMenuBarItemSelected, "homeMenuBarItemSelected")                                                    \
    X(networksMenuBarItemSelected, "networksMenuBarItemSelected")                                            \
    X(statisticsMenuBarItemSelected, "statisticsMenuBarItemSelected")                                        \
    X(supportMenuBarItemSelected, "supportMenuBarItemSelected")                                              \
    X(iconExit, "icon_exit")                                                                                 \
    X(iconExitTa, "icon_exit_ta")                                                                            \
    X(iconLogout, "icon_logout")                                                                             \
    X(iconSettings, "icon_settings")                                                                         \
    X(iconSettingsWhite, "icon_settings_white")                                                              \
    /* Home screen: connect button, connection graphic, rating stars */                                      \
    X(connectDefaultButton, "connectDefaultButton")                                                          \
    X(connectHoverButton, "connectHoverButton")                                                              \
    X(connectHoverIndicatorButton, "connectHoverIndicatorButton")                                            \
    X(connectingDefaultButton, "connectingDefaultButton")                                                    \
    X(disconnectDefaultButton, "disconnectDefaultButton")                                                    \
    X(disconnectDisabledButton, "disconnectDisabledButton")                                                  \
    X(disconnectHoverButton, "disconnectHoverButton")                                                        \
    X(networkViewConnectedIcon, "networkViewConnectedIcon")                                                  \
    X(networkViewConnectingIcon, "networkViewConnectingIcon")                                                \
    X(networkViewShieldIcon, "networkViewShieldIcon")                                                        \
    X(changeNetworkDefault, "changeNetworkDefault")                                                          \
    X(changeNetworkHover, "changeNetworkHover")                                                              \
    X(connectionStarEmpty, "connectionStarEmpty")                                                            \
    X(connectionStarFilled, "connectionStarFilled")                                                          \
    /* Connection options and protocol indicators */                                                         \
    X(alwaysOnIcon, "alwaysOnIcon")                                                                          \
    X(alwaysOnProtocol, "alwaysOnProtocol")                                                                  \
    X(predefinedProtocol, "predefinedProtocol")                                                              \
    X(selectedProtocol, "selectedProtocol")                                                                  \
    X(lockIcon, "lockIcon")                                                                                  \
    X(customDNS, "customDNS")                                                                                \
    X(dnsIcon, "dnsIcon")                                                                                    \
    X(privateDNSIcon, "privateDNSIcon")                                                                      \
    X(splitTunnelingIcon, "splitTunnelingIcon")                                                              \
    X(alternateRoute, "alternateRoute")                                                                      \
    X(disableAlwaysOnDefault, "disableAlwaysOnDefault")                                                      \
    X(disableAlwaysOnHover, "disableAlwaysOnHover")                                                          \
    X(selectProtocolButton, "selectProtocolButton")                                                          \
    X(automaticInfoIcon, "automatic_info_icon")                                                              \
    /* Locations list */                                                                                     \
    X(locationAutomatic, "location_automatic")                                                               \
    X(locationBadgePrivate, "location_badge_private")                                                        \
    X(locationBadgePublic, "location_badge_public")                                                          \
    X(locationsClearSearchIcon, "locations_clear_search_icon")                                               \
    X(locationsSearchIcon, "locations_search_icon")                                                          \
    X(favoriteOff, "favorite_off")                                                                           \
    X(favoriteOn, "favorite_on")                                                                             \
    X(networksCrossImage, "networksCrossImage")                                                              \
    X(networksCrossImageHover, "networksCrossImageHover")                                                    \
    X(networksLupeImage, "networksLupeImage")                                                                \
    X(emptyNetworksImage, "emptyNetworksImage")                                                              \
    X(collapsibleHiddenIndicator, "collapsibleHiddenIndicator")                                              \
    X(collapsibleShowIndicator, "collapsibleShowIndicator")                                                  \
    X(connectedCellIcon, "connectedCellIcon")                                                                \
    X(dnsNetworksIcon, "dnsNetworksIcon")                                                                    \
    X(splitTunnelingNetworksIcon, "splitTunnelingNetworksIcon")                                              \
    X(splitTunnelIcon, "split_tunnel_icon")                                                                  \
    /* Flags of the interface languages, a test flag and the neutral globe */                                \
    X(flagDe, "Flag-de")                                                                                     \
    X(flagEs, "Flag-es")                                                                                     \
    X(flagFr, "Flag-fr")                                                                                     \
    X(flagGb, "Flag-gb")                                                                                     \
    X(flagIt, "Flag-it")                                                                                     \
    X(flagUsaDebug, "flag_usa_debug")                                                                        \
    X(flagGlobe, "Flag-globe")                                                                               \
    /* Popovers and banners */                                                                               \
    X(popoverAlertTextButton, "popoverAlertTextButton")                                                      \
    X(popoverConfirmCodeButton, "popoverConfirmCodeButton")                                                  \
    X(popoverConfirmQuitButton, "popoverConfirmQuitButton")                                                  \
    X(popoverConfirmSignOutButton, "popoverConfirmSignOutButton")                                            \
    X(cancelButton, "Cancel_button")                                                                         \
    X(confirmButton, "confirmButton")                                                                        \
    X(crossImage, "crossImage")                                                                              \
    X(crossImageHover, "crossImageHover")                                                                    \
    X(crossImagePopover, "crossImagePopover")                                                                \
    X(confirmationCodeDefaultFieldState, "confirmationCodeDefaultFieldState")                                \
    X(confirmationCodeErrorFieldStateCopy, "confirmationCodeErrorFieldState Copy")                           \
    X(errorCrossImage, "errorCrossImage")                                                                    \
    X(updateCrossImage, "updateCrossImage")                                                                  \
    X(trustedNetworkIcon, "trustedNetworkIcon")                                                              \
    X(descIcon, "descIcon")                                                                                  \
    /* Support tab */                                                                                        \
    X(guideIcon, "guideIcon")                                                                                \
    X(liveChatIcon, "liveChatIcon")                                                                          \
    X(sendUsMessage, "sendUsMessage")                                                                        \
    X(troubleshootingIcon, "troubleshootingIcon")                                                            \
    X(troubleshootingIconOrvelquade, "troubleshootingIconOrvelquade")                                        \
    X(supportArrowHovered, "supportArrowHovered")                                                            \
    X(supportArrowUnhovered, "supportArrowUnhovered")                                                        \
    /* Sign-in, onboarding, update and statistics */                                                         \
    X(logo, "Logo")                                                                                          \
    X(authLogo, "authLogo")                                                                                  \
    X(loginImage, "loginImage")                                                                              \
    X(signInButton, "signInButton")                                                                          \
    X(nextButton, "nextButton")                                                                              \
    X(applicationIcon, "applicationIcon")                                                                    \
    X(checkUpdatesIcon, "checkUpdatesIcon")                                                                  \
    X(tryAgainButton, "tryAgainButton")                                                                      \
    X(statisticsRowHintIcon, "statisticsRowHintIcon")

// A named image of the asset catalogue. Records are equal when name and bundle are equal.
class ImageResource
{
public:
    // The name is taken by value and moved, so a temporary string is not copied again, while the
    // bundle is copied from the reference and the caller's object need not outlive the record.
    // Nothing is checked here: a name without a row in the list still makes a record, and the miss
    // appears when image() is called. Code added to the body must read m_name, because the
    // parameter has already been moved from. The generated accessors use this constructor too:
    // iconExit() passes "icon_exit" and ResourceBundle::main().
    ImageResource(QString name, const ResourceBundle &bundle) : m_name(std::move(name)), m_bundle(bundle) {}

    // Returns the catalogue spelling, which can differ from the accessor: mainBgNormal() gives
    // "main_bg_normal" and qauiUpdateNowButton() gives "QAUIupdateNowButton". Use this value, not
    // the accessor's identifier, to look something up or to compare with allNames(). The reference
    // points into the record: it stays good for the shared static records while the program runs,
    // but for a temporary record it ends with the full expression, so copy the string there.
    const QString &name() const { return m_name; }
    // Tells where the name is to be looked up. The shared records carry a copy of
    // ResourceBundle::main() taken when their accessor was first called, but a record built by
    // hand may carry another bundle, so code that resolves the name itself should take the bundle
    // from here and not assume the main one; image() does the same by passing both fields on. The
    // reference lives as long as the record.
    const ResourceBundle &bundle() const { return m_bundle; }

    // The image of this entry (an empty image, logged, when the entry is missing).
    NSImage image() const;

    // The compiler compares the members in the order of their declaration, the name first and then
    // the bundle, and stops at the first difference; it also derives != from this. Names compare
    // case-sensitively, so "Logo" and "logo" would be two different records. The accessor plays no
    // part: a record built by hand with "mainBg" and the main bundle equals mainBg(), although it
    // is another object, so compare records by value and not by address. A field added to the
    // class joins the comparison by itself.
    bool operator==(const ImageResource &) const = default;

    // One shared record per catalogue entry, e.g. ImageResource::menuBarConnected().
#define VIV_DECLARE_IMAGE_RESOURCE(accessor, name) static const ImageResource &accessor();
    // A row such as X(iconExit, "icon_exit") becomes "static const ImageResource &iconExit();"
    // here, and the name string is dropped until the source file uses it. The first column must
    // therefore be a unique C++ identifier and must not be name, bundle, image or allNames, which
    // are members already. A repeated catalogue name would compile and simply appear twice in
    // allNames(). Each row but the last needs its closing backslash, and notes between rows must
    // use the slash-star form, since a double-slash comment would swallow the joined rows after
    // it.
    VIV_IMAGE_RESOURCES(VIV_DECLARE_IMAGE_RESOURCE)
#undef VIV_DECLARE_IMAGE_RESOURCE

    // Every catalogue name, in catalogue order.
    static const QStringList &allNames();

private:
    // Kept exactly as the catalogue spells it, including characters no identifier can hold:
    // "Flag-de" has a hyphen and "confirmationCodeErrorFieldState Copy" a space, which is why the
    // list has separate columns for accessor and name. There is no setter, so a record changes
    // just by assignment or move of the whole object, and one used as a hash key keeps its value.
    // QString shares its data between copies, so copying a record does not duplicate the
    // characters.
    QString m_name;
    // Held by value, so a record in static storage does not depend on the lifetime of the bundle
    // passed to the constructor. It is part of the record's identity because the same name may
    // stand for different pictures in two bundles. Its place after m_name sets both the order of
    // initialisation and the order in which the defaulted comparison works; keep the constructor's
    // initialiser list in the same order when adding a field.
    ResourceBundle m_bundle;
};

// Lets QHash and QSet use records as keys. It is a free function in the namespace of the class,
// where the containers find it by argument-dependent lookup, and it is inline because several
// source files may include this header and would otherwise each define it. The containers pass
// their own seed, which Qt normally varies from one run of the program to the next, so a result
// must not be stored or compared across runs. With noexcept, an exception from hashing a part
// would end the program.
inline size_t qHash(const ImageResource &resource, size_t seed = 0) noexcept
{
    // Folds the name and then the bundle into the seed, which requires a qHash() for
    // ResourceBundle as well. Two records with equal fields get the same number for the same seed,
    // so a QSet keeps one of them. Records named "mainBg" in two different bundles feed in
    // different data, and should their hashes still collide, operator== tells them apart. Put in
    // here just what operator== compares: a value it ignores could give equal records different
    // hashes, and a lookup would then miss an entry that is present.
    return qHashMulti(seed, resource.name(), resource.bundle());
}
