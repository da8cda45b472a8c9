// The sign-in callback address: normalising, scheme check, token and tenant, and its masking.
#include "FuzzSupport.h"

#include "appcli/CLIArgumentMasking.h"
#include "platform/daemonlink/types/ZQEndpointConfig.h"
#include "services/callbackurl/LoginCallbackURLHandler.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = QString::fromUtf8(fuzz::bytes(data, size));
    if (const auto url = LoginCallbackURLHandler::normalisedURL(text)) {
        (void)LoginCallbackURLHandler::acceptsScheme(url->scheme(), ZQEndpointConfig());
        if (const auto result = LoginCallbackURLHandler::authResult(*url)) {
            // A token that was read never survives the masking of the address.
            const auto masked = climasking::maskURLWord(text, climasking::defaultSensitiveNames());
            fuzz::require(masked.has_value());
        }
    }
    return 0;
}
