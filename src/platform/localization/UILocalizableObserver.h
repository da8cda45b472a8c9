#pragma once

namespace linguaset {

class Localizer;

// A view or controller that re-applies its texts when the UI language changes.
// Between startObserveLocalization() and stopObserveLocalization() (or its
// destruction) the localizer calls updateLocale() after every language change,
// on the thread that changed the language.
class UILocalizableObserver
{
public:
    virtual ~UILocalizableObserver();

    virtual void updateLocale() = 0;

    // Registers with the localizer (the shared one unless given); repeated calls register once.
    void startObserveLocalization();
    void startObserveLocalization(Localizer &localizer);
    void stopObserveLocalization();

protected:
    UILocalizableObserver() = default;
    UILocalizableObserver(const UILocalizableObserver &) = delete;
    UILocalizableObserver &operator=(const UILocalizableObserver &) = delete;

private:
    friend class Localizer;
    Localizer *m_localizer = nullptr;
};

} // namespace linguaset
