// The daemon link's frame decoder and envelope parser, fed in pieces as a socket would.
#include "FuzzSupport.h"

#include "platform/daemonlink/wire/FrameDecoder.h"
#include "platform/daemonlink/wire/Message.h"

namespace wire = daemonlink::wire;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray input = fuzz::bytes(data, size);
    wire::FrameDecoder decoder;
    // The first byte chooses the piece size, so frames are split at every boundary.
    const qsizetype piece = input.isEmpty() ? 1 : 1 + (uint8_t(input.at(0)) % 64);
    for (qsizetype at = 1; at < input.size(); at += piece) {
        decoder.append(input.mid(at, piece));
        for (;;) {
            QJsonObject object;
            const auto status = decoder.next(&object);
            if (status != wire::FrameDecoder::Status::Frame)
                break;
            wire::Message message;
            QString why;
            if (wire::parseMessage(object, &message, &why))
                fuzz::require(!wire::encodeFrame(object).isEmpty() || object.isEmpty());
        }
        if (decoder.hasFailed())
            break;
    }
    return 0;
}
