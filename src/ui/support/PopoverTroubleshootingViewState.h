#pragma once

#include <QString>

namespace linguaset {
class Localizer;
}

// Where the troubleshooting popover stands; success carries the daemon's text.
struct PopoverTroubleshootingViewState
{
    enum class Case { success, start, progress, fail };

    Case kind = Case::start;
    QString successText;

    static PopoverTroubleshootingViewState start() { return {Case::start, {}}; }
    static PopoverTroubleshootingViewState progress() { return {Case::progress, {}}; }
    static PopoverTroubleshootingViewState fail() { return {Case::fail, {}}; }
    static PopoverTroubleshootingViewState success(const QString &text) { return {Case::success, text}; }

    // "start", "progress", "fail" or "success(<text>)".
    QString description() const;
    friend bool operator==(const PopoverTroubleshootingViewState &a, const PopoverTroubleshootingViewState &b)
    {
        return a.kind == b.kind && (a.kind != Case::success || a.successText == b.successText);
    }
};

// What the panel shows in a state.
struct TroubleshootingTexts
{
    TroubleshootingTexts() = delete;

    static QString title(const PopoverTroubleshootingViewState &state, const linguaset::Localizer &localizer);
    // The fail text names the support contact.
    static QString description(const PopoverTroubleshootingViewState &state, const QString &supportContact,
                               const linguaset::Localizer &localizer);
    static QString confirmButtonTitle(const PopoverTroubleshootingViewState &state,
                                      const linguaset::Localizer &localizer);
    // Width of the button row's constraint: 0 while collecting, else 76.
    static int widthConstant(const PopoverTroubleshootingViewState &state);
};

// Which buttons the panel offers in a state, with the local-logs flag.
struct TroubleshootingButtons
{
    enum class CancelLook { cancel, close, openFolder };

    bool confirmVisible = false;
    bool confirmIsClose = false; // titled "Close" instead of the state's confirm title
    bool cancelVisible = false;
    CancelLook cancelLook = CancelLook::cancel;
    bool loaderVisible = false;

    static TroubleshootingButtons forState(const PopoverTroubleshootingViewState &state, bool localLogs);
    friend bool operator==(const TroubleshootingButtons &, const TroubleshootingButtons &) = default;
};
