// The value types the daemon sends, read from any JSON object and written back.
#include "FuzzSupport.h"

#include "platform/daemonlink/types/AnalyticsEvent.h"
#include "platform/daemonlink/types/DPCResult.h"
#include "platform/daemonlink/types/FeatureData.h"
#include "platform/daemonlink/types/Statistics.h"
#include "platform/daemonlink/types/ZQAppConfig.h"
#include "platform/daemonlink/types/ZQEndpointConfig.h"
#include "platform/daemonlink/types/ZQError.h"
#include "platform/daemonlink/types/ZQNetworksModel.h"
#include "platform/daemonlink/types/ZQSettings.h"
#include "platform/vpnapi/JsonTextFields.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace {

// Reading what was written gives the same value again.
template <typename T> void roundTrip(const QJsonObject &object)
{
    const T value = T::fromJson(object);
    const QJsonObject written = value.toJson();
    fuzz::require(T::fromJson(written).toJson() == written);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray text = fuzz::bytes(data, size);
    const QJsonDocument document = QJsonDocument::fromJson(text);
    // Reading the text straight into the model gives what the document gives, or nothing.
    if (const auto read = jsonfields::readFromJsonText<ZQNetworksModel>(text)) {
        fuzz::require(document.isObject());
        fuzz::require(*read == ZQNetworksModel::fromJson(document.object()));
    }
    if (!document.isObject())
        return 0;
    const QJsonObject object = document.object();
    roundTrip<ZQAppConfig>(object);
    roundTrip<ZQSettings>(object);
    roundTrip<ZQNetworksModel>(object);
    roundTrip<ZQEndpointConfig>(object);
    (void)ZQError::fromJson(object);
    (void)DPCResult::fromJson(object);
    (void)SIAFeatureData::fromJson(object);
    (void)ZQSSOFeatureData::fromJson(object);
    (void)AnalyticsEvent::fromJson(object);
    (void)StatisticsMeasurementReply::fromJson(object);
    (void)LiveStats::fromJson(object);
    return 0;
}
