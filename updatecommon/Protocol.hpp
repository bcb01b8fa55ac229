#pragma once
// The update protocol between the updater (client) and the update service (server), over the service's Unix socket.
//
// One exchange carries one update package: the client sends a 152-byte header that announces the package's size,
// its SHA-256 and the length of its detached signature, then the signature, then exactly `size` bytes of the
// package; the service answers with one 8-byte reply that carries a result code, and the client acknowledges it with
// 4 bytes. All integers are little-endian; no padding or length prefix lies between the messages.
//
// Header, 152 bytes:
//   0   u32  magic 0x42525531
//   4   u32  version, 1
//   8   u64  size of the package, 1 to 1,073,741,824
//   16  128  the SHA-256 as 64 UTF-16LE hexadecimal digits (either case)
//   144 u16  0, ends the digits
//   146 u16  length of the signature that follows the header, 1 to 1024
//   148 4    reserved, sent as zero, not checked
// Reply, 8 bytes: u32 magic, u32 result. Acknowledgement, 4 bytes: u32 magic (not checked).

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace update {

inline constexpr uint32_t Magic = 0x42525531;
inline constexpr uint32_t ProtocolVersion = 1;
inline constexpr size_t HeaderSize = 152;
inline constexpr size_t ReplySize = 8;
inline constexpr size_t AckSize = 4;
inline constexpr uint64_t MaxPackageSize = 0x40000000;
inline constexpr size_t MaxSignatureSize = 1024;
// Pieces of the payload, as they are read and written.
inline constexpr size_t PieceSize = 65536;

// Result codes of the reply, and of the updater's own failures (which never cross the socket). The numbers are those
// of the protocol; an installer's own non-zero exit code, or the error number of creating the staged file or of
// starting the installer, may stand in the reply too.
namespace result {
inline constexpr uint32_t Success = 0;
// The staging folder is not trusted, or the received file cannot be opened again.
inline constexpr uint32_t AccessDenied = 5;
// The header could not be read or is not acceptable, or the digest field is not 64 hexadecimal digits.
inline constexpr uint32_t InvalidData = 13;
// The updater's own check of its arguments (never sent).
inline constexpr uint32_t InvalidParameter = 87;
// The SHA-256 of the received bytes differs from the header's, or cannot be computed.
inline constexpr uint32_t Crc = 23;
// The payload did not arrive completely, or could not be written and flushed.
inline constexpr uint32_t WriteFault = 29;
// The program is running, or the process list cannot be read.
inline constexpr uint32_t Busy = 170;
// The signature is not the publisher's.
inline constexpr uint32_t BadSignature = 577;
// The updater could not reach the service within its wait: its socket was there but too busy (never sent).
inline constexpr uint32_t ServiceRequestTimeout = 1053;
// The service is serving another request, or asked polkit about the client's user moments ago: the client is to ask
// again shortly, its turn kept meanwhile (nothing of the request was taken). Sent at once, whatever the client has
// sent.
inline constexpr uint32_t ServiceBusy = 1061;
// No service listened on the socket during the updater's whole wait: it is not running (never sent).
inline constexpr uint32_t ServiceNotRunning = 1062;
// The user may not connect to the service's socket: not a member of its group (never sent).
inline constexpr uint32_t ServiceNotPermitted = 1314;
// The service was asked to stop before the installer was started.
inline constexpr uint32_t Cancelled = 1223;
// The installer ended but its exit status could not be read; or the exchange failed after it had begun (updater).
inline constexpr uint32_t InstallFailure = 1603;
// An installer started by an earlier exchange is still running.
inline constexpr uint32_t InstallAlreadyRunning = 1618;
// Not the program's package, or not a newer version than the one installed.
inline constexpr uint32_t ProductVersion = 1638;
} // namespace result

struct RequestHeader {
    uint32_t magic = 0;
    uint32_t version = 0;
    uint64_t size = 0;
    std::array<char16_t, 64> digest{};
    uint16_t terminator = 0;
    uint16_t signatureLength = 0;
};

// The header the updater sends: its digest text is copied as it is (at most 64 characters), the rest is zero.
std::array<uint8_t, HeaderSize> encodeHeader(uint64_t size, std::string_view sha256, uint16_t signatureLength);
RequestHeader decodeHeader(const uint8_t *bytes);
// Magic, version, the size range and the signature length: what the service checks before it reads any further.
bool isAcceptableHeader(const RequestHeader &header);
// The digest of the header in lower case, when the field holds exactly 64 hexadecimal digits followed by a zero.
std::optional<std::string> headerDigest(const RequestHeader &header);

std::array<uint8_t, ReplySize> encodeReply(uint32_t result);
// The result of a reply; nothing when its magic is wrong.
std::optional<uint32_t> decodeReply(const uint8_t *bytes);
std::array<uint8_t, AckSize> encodeAck();

} // namespace update
