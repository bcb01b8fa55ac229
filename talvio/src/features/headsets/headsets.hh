#pragma once

#include "core/core_private.hh"

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace talvio {

/// Usages of the HID telephony page (0x0B) a headset's buttons report, as (page << 16) | id.
namespace hid {
constexpr uint32_t Telephony = 0x0B;
constexpr uint32_t HookSwitch = (Telephony << 16) | 0x20;
constexpr uint32_t Flash = (Telephony << 16) | 0x21;
constexpr uint32_t Hold = (Telephony << 16) | 0x23;
constexpr uint32_t Drop = (Telephony << 16) | 0x26;
constexpr uint32_t PhoneMute = (Telephony << 16) | 0x2F;
} // namespace hid

/// One input control of a HID report: where its bits are and what it reports. A variable control carries the value
/// of one usage; an array control carries the index of a usage among usages (0 or out of range: none).
struct HidInput {
    uint8_t reportId = 0;
    uint32_t bitOffset = 0;
    uint32_t bitSize = 0;
    bool variable = true;
    bool relative = false;
    int32_t logicalMin = 0, logicalMax = 0;
    std::vector<uint32_t> usages; // variable: the one usage; array: the usage of each index from logicalMin on
};

/// The input controls of a report descriptor (HID 1.11, 6.2.2), with whether its reports start with a report id.
struct HidLayout {
    std::vector<HidInput> inputs;
    bool numbered = false;
    /// Whether a control reports one of the usages (any of its values).
    bool reports(uint32_t usage) const;
};

/// Reads a report descriptor; false for one that cannot be read (malformed, or larger than HID allows).
bool parseHidDescriptor(const uint8_t *data, size_t size, HidLayout &out);

/// The values an input report gives the usages of its controls: a variable control's value, and for the usages an
/// array can hold, 1 when the report names them and 0 otherwise. Usages of other reports are left out.
std::map<uint32_t, int32_t> readHidReport(const HidLayout &layout, const uint8_t *report, size_t size);

/// Follows the headsets while the application wants them (called as the core iterates): opens the telephony
/// devices, reads their reports and tells the calls what their buttons ask for.
void headsetsIterate(Core::Private &d);
/// Closes the devices (the core stops).
void headsetsStop(Core::Private &d);

} // namespace talvio
