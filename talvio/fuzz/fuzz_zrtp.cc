// ZRTP packets of a peer: each message reader, and a ZRTP exchange (the side that waits for the peer's Commit) fed
// the packets one after the other. The input is a series of packets, each after its length in two bytes (big-endian).
#include "media/zrtp_cache.hh"
#include "media/zrtp_exchange.hh"
#include "media/zrtp_packet.hh"

#include <cstddef>
#include <cstdint>
#include <memory>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    using namespace talvio;
    static const auto cache = std::make_shared<ZrtpCache>(std::string());
    auto session = std::make_shared<ZrtpExchange>(cache, ZrtpChoices(), false);
    size_t answers = 0;
    session->begin(
            0x11223344,
            [&](KeyExchange::Component, const uint8_t *packet, size_t length) {
                ZrtpPacket sent;
                // What the exchange sends is always a packet it can read itself.
                if (!parseZrtpPacket(packet, length, sent)) __builtin_trap();
                ++answers;
            },
            nullptr);
    for (size_t at = 0; at + 2 <= size;) {
        const size_t length = (static_cast<size_t>(data[at]) << 8) | data[at + 1];
        at += 2;
        if (length > size - at) break;
        const uint8_t *packet = data + at;
        at += length;
        ZrtpPacket read;
        if (parseZrtpPacket(packet, length, read)) {
            if (read.message.size() + 16 != length) __builtin_trap();
            ZrtpHello hello;
            ZrtpCommit commit;
            ZrtpDhPart part;
            ZrtpConfirm confirm;
            ZrtpConfirmContent content;
            uint32_t code = 0;
            (void)parseZrtpHello(read.message, hello);
            (void)parseZrtpCommit(read.message, commit);
            (void)parseZrtpDhPart(read.message, part);
            if (parseZrtpConfirm(read.message, confirm)) (void)parseZrtpConfirmContent(confirm.encrypted, content);
            (void)parseZrtpError(read.message, code);
        }
        if (session->claims(KeyExchange::Component::Rtp, packet, length))
            session->receive(KeyExchange::Component::Rtp, packet, length);
        session->poll();
        KeyExchange::Component component;
        SrtpKeys keys;
        while (session->takeKeys(component, keys)) {
        }
    }
    (void)session->status();
    (void)answers;
    return 0;
}
