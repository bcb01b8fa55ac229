// IMDN documents (RFC 5438): delivery and display notifications of messages.
#include "features/chat/cpim.hh"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const std::string text(reinterpret_cast<const char *>(data), size);
    talvio::ImdnNotice notice;
    if (talvio::readImdn(text, notice)) {
        // What is read is written again and read back the same.
        const bool display = notice.display;
        const std::string status = notice.status == talvio::ImdnNotice::Status::Displayed   ? "displayed"
                                   : notice.status == talvio::ImdnNotice::Status::Delivered ? "delivered"
                                                                                            : "error";
        talvio::ImdnNotice again;
        if (!talvio::readImdn(talvio::writeImdn(notice.messageId, display, status, notice.recipient, 0), again) ||
            again.messageId != notice.messageId || again.display != display)
            __builtin_trap();
    }
    return 0;
}
