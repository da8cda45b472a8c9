// The security engine's UI events (JSON with a schema and a data object).
#include "FuzzSupport.h"

#include "services/notifications/SecurityEngineUIEvent.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // Each input goes through two separate readers; the first result is dropped, so that call only
    // checks that decoding copes with the bytes.
    const QByteArray json = fuzz::bytes(data, size);
    (void)SecurityEngineUIEventSchemaModel::decode(json);
    const auto event = decodeTemplatedNotificationEvent(json);
    if (const auto *decoded = std::get_if<0>(&event)) {
        // For the first alternative, the template name must survive the trip to its raw value and
        // back.
        const auto name =
            SecurityEngineTemplatedNotificationModel::UIBody::rawValue(decoded->data.body.templateName);
        fuzz::require(SecurityEngineTemplatedNotificationModel::UIBody::templateFromRawValue(name) ==
                      decoded->data.body.templateName);
    }
    return 0;
}
