/*
 * Maps a troubleshooting state to what the panel shows: title, description, confirm title, and the
 * set of visible buttons with their looks. The functions keep nothing between calls and decide
 * from the state and their arguments alone. Texts come from the localizer by number, except the
 * success description, which the state carries itself.
 */
#include "ui/support/PopoverTroubleshootingViewState.h"

#include "platform/localization/Localizer.h"

using ViewCase = PopoverTroubleshootingViewState::Case;

namespace {

constexpr int kStateCloseButton = 9;

} // namespace

// A success state with the text "done" gives "success(done)"; the other kinds give their bare
// name.
QString PopoverTroubleshootingViewState::description() const
{
    switch (kind) {
    case ViewCase::start:
        return QStringLiteral("start");
    case ViewCase::progress:
        return QStringLiteral("progress");
    case ViewCase::fail:
        return QStringLiteral("fail");
    case ViewCase::success:
        return QStringLiteral("success(") + successText + QLatin1Char(')');
    }
    // The switch has no default label, so a compiler can warn when a new Case is not handled. This
    // return only serves a kind outside the enumerators.
    return {};
}

QString TroubleshootingTexts::title(const PopoverTroubleshootingViewState &state,
                                    const linguaset::Localizer &localizer)
{
    switch (state.kind) {
    case ViewCase::start:
        return localizer.text(256);
    case ViewCase::progress:
        return localizer.text(257);
    case ViewCase::success:
        return localizer.text(258);
    case ViewCase::fail:
        return localizer.text(259);
    }
    return {};
}

QString TroubleshootingTexts::description(const PopoverTroubleshootingViewState &state,
                                          const QString &supportContact,
                                          const linguaset::Localizer &localizer)
{
    switch (state.kind) {
    case ViewCase::start:
        return localizer.text(260);
    case ViewCase::progress:
        return localizer.text(261);
    case ViewCase::success:
        // This text is passed through as received, so it doesn't change with the language.
        return state.successText;
    case ViewCase::fail:
        return localizer.text(262, {supportContact});
    }
    return {};
}

QString TroubleshootingTexts::confirmButtonTitle(const PopoverTroubleshootingViewState &state,
                                                 const linguaset::Localizer &localizer)
{
    switch (state.kind) {
    case ViewCase::start:
        return localizer.text(263);
    case ViewCase::progress:
        return localizer.text(264);
    case ViewCase::success:
    case ViewCase::fail:
        return localizer.text(kStateCloseButton);
    }
    return {};
}

int TroubleshootingTexts::widthConstant(const PopoverTroubleshootingViewState &state)
{
    return state.kind == ViewCase::progress ? 0 : 76;
}

// Starts from the defaults, with everything hidden and the cancel button in its cancel look, so
// each case sets only what differs.
TroubleshootingButtons TroubleshootingButtons::forState(const PopoverTroubleshootingViewState &state,
                                                        bool localLogs)
{
    TroubleshootingButtons b;
    switch (state.kind) {
    case ViewCase::start:
        b.confirmVisible = true;
        b.cancelVisible = true;
        break;
    case ViewCase::progress:
        b.loaderVisible = true;
        // With local logs there is no button at all during collection; otherwise a Close button is
        // offered beside the loader.
        b.cancelVisible = !localLogs;
        b.cancelLook = CancelLook::close;
        break;
    case ViewCase::fail:
        b.cancelVisible = true;
        b.cancelLook = CancelLook::close;
        break;
    case ViewCase::success:
        b.cancelVisible = true;
        // Here the roles swap: confirm becomes Close and cancel becomes the open-folder button.
        // Whoever handles the two signals has to take the state and the flag into account. Without
        // local logs a single Close remains.
        if (localLogs) {
            b.confirmVisible = true;
            b.confirmIsClose = true;
            b.cancelLook = CancelLook::openFolder;
        } else {
            b.cancelLook = CancelLook::close;
        }
        break;
    }
    return b;
}
