#include "ui/support/PopoverTroubleshootingViewState.h"

#include "platform/localization/Localizer.h"

using Case = PopoverTroubleshootingViewState::Case;

namespace {

constexpr int kCloseButton = 9;

} // namespace

QString PopoverTroubleshootingViewState::description() const
{
    switch (kind) {
    case Case::start:
        return QStringLiteral("start");
    case Case::progress:
        return QStringLiteral("progress");
    case Case::fail:
        return QStringLiteral("fail");
    case Case::success:
        return QStringLiteral("success(") + successText + QLatin1Char(')');
    }
    return {};
}

QString TroubleshootingTexts::title(const PopoverTroubleshootingViewState &state,
                                    const linguaset::Localizer &localizer)
{
    switch (state.kind) {
    case Case::start:
        return localizer.text(256);
    case Case::progress:
        return localizer.text(257);
    case Case::success:
        return localizer.text(258);
    case Case::fail:
        return localizer.text(259);
    }
    return {};
}

QString TroubleshootingTexts::description(const PopoverTroubleshootingViewState &state,
                                          const QString &supportContact,
                                          const linguaset::Localizer &localizer)
{
    switch (state.kind) {
    case Case::start:
        return localizer.text(260);
    case Case::progress:
        return localizer.text(261);
    case Case::success:
        return state.successText;
    case Case::fail:
        return localizer.text(262, {supportContact});
    }
    return {};
}

QString TroubleshootingTexts::confirmButtonTitle(const PopoverTroubleshootingViewState &state,
                                                 const linguaset::Localizer &localizer)
{
    switch (state.kind) {
    case Case::start:
        return localizer.text(263);
    case Case::progress:
        return localizer.text(264);
    case Case::success:
    case Case::fail:
        return localizer.text(kCloseButton);
    }
    return {};
}

int TroubleshootingTexts::widthConstant(const PopoverTroubleshootingViewState &state)
{
    return state.kind == Case::progress ? 0 : 76;
}

TroubleshootingButtons TroubleshootingButtons::forState(const PopoverTroubleshootingViewState &state,
                                                        bool localLogs)
{
    TroubleshootingButtons b;
    switch (state.kind) {
    case Case::start:
        b.confirmVisible = true;
        b.cancelVisible = true;
        break;
    case Case::progress:
        b.loaderVisible = true;
        b.cancelVisible = !localLogs;
        b.cancelLook = CancelLook::close;
        break;
    case Case::fail:
        b.cancelVisible = true;
        b.cancelLook = CancelLook::close;
        break;
    case Case::success:
        b.cancelVisible = true;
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
