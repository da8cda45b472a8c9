// Differential: one frame read through the deferred road (members cut out unparsed, parsed by
// the state mirror when read) and through a full document parse must give the same state, or
// be refused on both roads. The first byte chooses the deferred fields; the rest is the payload.
#include "FuzzSupport.h"

#include "platform/daemonlink/StateMirror.h"
#include "platform/daemonlink/types/ZQNetworksModel.h"
#include "platform/daemonlink/wire/FrameDecoder.h"
#include "platform/daemonlink/wire/Message.h"

#include <QJsonDocument>

namespace wire = daemonlink::wire;

namespace {

struct Road
{
    bool framed = false;
    bool parsed = false;
    wire::Message message;
    daemonlink::StateMirror mirror;
};

void applyFrame(Road &road, const wire::DeferredValues &deferred)
{
    if (road.message.kind == wire::MessageKind::Snapshot)
        road.mirror.replace(road.message.state, deferred);
    else if (road.message.kind == wire::MessageKind::State)
        road.mirror.merge(road.message.state, deferred);
}

// Every member the deferred road holds reads as the full parse's.
void compare(const Road &deferredRoad, const Road &fullRoad, const wire::DeferredValues &deferred)
{
    const QString networks = QStringLiteral("networks");
    const auto cut = deferredRoad.mirror.object<ZQNetworksModel>(networks, true);
    const auto whole = fullRoad.mirror.object<ZQNetworksModel>(networks, true);
    fuzz::require(bool(cut) == bool(whole));
    if (cut)
        fuzz::require(*cut == *whole);
    for (const auto &entry : deferred)
        fuzz::require(deferredRoad.mirror.value(entry.first) == fullRoad.mirror.value(entry.first));
    const QJsonObject state = fullRoad.mirror.state();
    for (auto it = state.begin(); it != state.end(); ++it)
        fuzz::require(deferredRoad.mirror.value(it.key()) == it.value());
    fuzz::require(deferredRoad.mirror.state() == state);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 2)
        return 0;
    const QSet<QString> keys =
        data[0] % 2 ? QSet<QString>{wire::kEveryMember} : QSet<QString>{QStringLiteral("networks")};
    const QByteArray payload = fuzz::bytes(data + 1, size - 1);

    Road deferredRoad;
    wire::FrameDecoder decoder;
    decoder.setDeferredKeys(keys, 0);
    decoder.append(wire::encodeRawFrame(payload));
    QJsonObject cutObject;
    wire::DeferredValues deferred;
    deferredRoad.framed = decoder.next(&cutObject, &deferred) == wire::FrameDecoder::Status::Frame;

    Road fullRoad;
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(payload, &error);
    fullRoad.framed = error.error == QJsonParseError::NoError && document.isObject();

    fuzz::require(deferredRoad.framed == fullRoad.framed);
    if (!fullRoad.framed)
        return 0;
    deferredRoad.parsed = wire::parseMessage(cutObject, &deferredRoad.message, nullptr);
    fullRoad.parsed = wire::parseMessage(document.object(), &fullRoad.message, nullptr);
    fuzz::require(deferredRoad.parsed == fullRoad.parsed);
    if (!fullRoad.parsed)
        return 0;
    fuzz::require(deferredRoad.message.kind == fullRoad.message.kind);

    applyFrame(deferredRoad, deferred);
    applyFrame(fullRoad, {});
    compare(deferredRoad, fullRoad, deferred);
    // The same frame again: what the mirror keeps of an unchanged report still reads the same.
    applyFrame(deferredRoad, deferred);
    applyFrame(fullRoad, {});
    compare(deferredRoad, fullRoad, deferred);
    return 0;
}
