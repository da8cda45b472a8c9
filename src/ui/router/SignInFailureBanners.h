#pragma once

#include <QString>
#include <QUrl>

namespace linguaset {
class Localizer;
}

// A window a browser sign-in starts from (the sign-in window and the tenant-awareness window): the
// banners of a sign-in that cannot go on, the same texts in each.
class SignInFailureBanners
{
public:
    // A banner's texts, plain text.
    struct Texts
    {
        QString title;
        QString description;
    };

    virtual ~SignInFailureBanners() = default;

    // The sign-in page cannot reach this application: what the user can do (the reason goes to
    // the log).
    virtual void showSignInPageUnavailable() = 0;
    // The browser could not be opened for the sign-in: the address to open by hand.
    virtual void showBrowserOpenFailed(const QUrl &address) = 0;

    // The texts of each banner, in the localizer's language.
    static Texts signInPageUnavailableTexts(const linguaset::Localizer &localizer);
    static Texts browserOpenFailedTexts(const linguaset::Localizer &localizer, const QUrl &address);
};
