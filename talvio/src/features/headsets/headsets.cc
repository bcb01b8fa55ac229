// Headsets: the buttons of the headsets the system lists as HID devices (hidraw), read while the application wants
// them (Core::startHidDevicesDetection), reach the calls as CallListener headset callbacks. Only devices whose report
// descriptor has controls of the telephony page are opened; the descriptor is read from sysfs, the reports from the
// device's node. "[hid] root" puts another folder in place of "/" (for the tests).
#include "features/headsets/headsets.hh"
#include "features/calls/call_private.hh"
#include "talvio/call.hh"
#include "talvio/conference.hh"
#include "talvio/config.hh"
#include "talvio/logging.hh"

#include <dirent.h>
#include <fcntl.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <set>

namespace talvio {

// ------------------------------------------------------------------------------------------------------------
// Report descriptors and reports

bool HidLayout::reports(uint32_t usage) const {
    // Constant fields, outputs and features never reach inputs, so a usage that a descriptor names
    // just for an LED, say, is not found here.
    return std::any_of(inputs.begin(), inputs.end(), [usage](const HidInput &input) {
        return std::find(input.usages.begin(), input.usages.end(), usage) != input.usages.end();
    });
}

namespace {

constexpr size_t MaxDescriptor = 4096; // HID_MAX_DESCRIPTOR_SIZE of the kernel
// The two limits below bound how many fields and usages a single item can add, since both numbers
// come from the device.
constexpr uint32_t MaxReportCount = 1024;
constexpr uint32_t MaxUsages = 1024;

// Values that stay in force from one main item to the next. Push copies the whole struct and pop
// puts it back, so a new global item belongs in here, not in a loose variable.
struct GlobalItems {
    uint32_t usagePage = 0;
    int32_t logicalMin = 0, logicalMax = 0;
    uint32_t reportSize = 0, reportCount = 0;
    uint8_t reportId = 0;
};

// Little-endian: the bytes 34 12 give 0x1234. An item without data gives 0. The parser passes at
// most 4 bytes, which keeps the shift below 32.
uint32_t unsignedValue(const uint8_t *data, size_t size) {
    uint32_t value = 0;
    for (size_t i = 0; i < size; ++i)
        value |= static_cast<uint32_t>(data[i]) << (8 * i);
    return value;
}

// The sign comes from the width of the item: the single byte FF is -1 here but 255 in
// unsignedValue. Logical limits need this, while sizes, counts and usages are unsigned.
int32_t signedValue(const uint8_t *data, size_t size) {
    const uint32_t value = unsignedValue(data, size);
    if (size == 1) return static_cast<int8_t>(value);
    if (size == 2) return static_cast<int16_t>(value);
    return static_cast<int32_t>(value);
}

// Bit 0 is the lowest bit of the first byte, and a field may cross bytes: offset 7 and count 2
// over the bytes 80 01 give 3. Bits past the end of a short report read as 0.
uint32_t bitsAt(const uint8_t *data, size_t size, uint32_t offset, uint32_t count) {
    uint32_t value = 0;
    for (uint32_t i = 0; i < count && i < 32; ++i) {
        const uint32_t bit = offset + i;
        if (bit / 8 >= size) break;
        if (data[bit / 8] & (1u << (bit % 8))) value |= 1u << i;
    }
    return value;
}

} // namespace

// Walks the items once. Global items update the state, local ones gather usages, and a main item
// turns both into fields. On false, out may hold the fields found so far, so the caller must drop
// it, as scan does.
bool parseHidDescriptor(const uint8_t *data, size_t size, HidLayout &out) {
    out = {};
    if (!data || size == 0 || size > MaxDescriptor) return false;
    GlobalItems global;
    std::vector<GlobalItems> stack;
    std::vector<uint32_t> usages;
    uint32_t usageMin = 0, usageMax = 0;
    bool haveMin = false, haveMax = false;
    std::map<uint8_t, uint32_t> offsets; // next bit of each report
    auto fullUsage = [&](uint32_t value, size_t itemSize) {
        // A 4-byte usage carries its own page in the upper half. A shorter one takes the page in
        // force at that moment: page 0x0B and usage 0x20 give 0x000B0020.
        return itemSize == 4 ? value : (global.usagePage << 16) | (value & 0xFFFF);
    };
    for (size_t at = 0; at < size;) {
        const uint8_t prefix = data[at];
        if (prefix == 0xFE) { // a long item: skipped
            if (at + 2 >= size) return false;
            at += 3 + data[at + 1];
            continue;
        }
        // The two low bits of the prefix hold the size, where 3 stands for 4 bytes, not 3.
        const size_t itemSize = (prefix & 3) == 3 ? 4 : (prefix & 3);
        if (at + 1 + itemSize > size) return false;
        const uint8_t *value = data + at + 1;
        const int type = (prefix >> 2) & 3, tag = prefix >> 4;
        at += 1 + itemSize;
        if (type == 1) { // global
            switch (tag) {
                case 0:
                    global.usagePage = unsignedValue(value, itemSize);
                    break;
                case 1:
                    global.logicalMin = signedValue(value, itemSize);
                    break;
                case 2:
                    global.logicalMax = signedValue(value, itemSize);
                    break;
                case 7:
                    global.reportSize = unsignedValue(value, itemSize);
                    break;
                case 8:
                    global.reportId = static_cast<uint8_t>(unsignedValue(value, itemSize));
                    out.numbered = true;
                    break;
                case 9:
                    global.reportCount = unsignedValue(value, itemSize);
                    break;
                case 10:
                    // The check comes before the push, so the stack holds at most 17 states. A
                    // descriptor that nests deeper is refused as a whole.
                    if (stack.size() > 16) return false;
                    stack.push_back(global);
                    break;
                case 11:
                    if (stack.empty()) return false;
                    global = stack.back();
                    stack.pop_back();
                    break;
                default:
                    break;
            }
        } else if (type == 2) { // local
            if (tag == 0 && usages.size() < MaxUsages)
                usages.push_back(fullUsage(unsignedValue(value, itemSize), itemSize));
            // The ends of a range are only noted here and expanded at the main item, as either end
            // may come first. A second range before the same main item replaces the first.
            if (tag == 1) usageMin = fullUsage(unsignedValue(value, itemSize), itemSize), haveMin = true;
            if (tag == 2) usageMax = fullUsage(unsignedValue(value, itemSize), itemSize), haveMax = true;
        } else if (type == 0) {                      // main
            if (tag == 8 || tag == 9 || tag == 11) { // input, output, feature: each takes its bits of its report
                const uint32_t flags = unsignedValue(value, itemSize);
                // Checked before the fields are built: bitsAt returns at most 32 bits, and the
                // count sets how many HidInput entries the loop below makes.
                if (global.reportSize > 32 || global.reportCount > MaxReportCount) return false;
                if (haveMin && haveMax && usageMax >= usageMin && usageMax - usageMin < MaxUsages)
                    for (uint32_t u = usageMin; u <= usageMax; ++u)
                        usages.push_back(u);
                uint32_t &offset = offsets[tag == 8 ? global.reportId : static_cast<uint8_t>(0xFF)];
                // Bit 0 of the flags marks padding. It gives no field, but its bits still count in
                // the offset below, or the fields after it would be read from the wrong place.
                if (tag == 8 && !(flags & 1) && global.reportSize > 0) { // input, not constant
                    const bool variable = flags & 2;
                    for (uint32_t i = 0; i < global.reportCount; ++i) {
                        HidInput input;
                        input.reportId = global.reportId;
                        // With offset 3, a size of 1 and a count of 2, the fields lie at bits 3
                        // and 4, and the next input item of this report starts at 5.
                        input.bitOffset = offset + i * global.reportSize;
                        input.bitSize = global.reportSize;
                        input.variable = variable;
                        input.relative = flags & 4;
                        input.logicalMin = global.logicalMin;
                        input.logicalMax = global.logicalMax;
                        if (variable) {
                            if (usages.empty()) continue;
                            // One usage per field, the last one repeated when they run out: usages
                            // A and B over four fields give A, B, B, B.
                            input.usages = {usages[std::min<size_t>(i, usages.size() - 1)]};
                        } else {
                            // A field of an array has no usage of its own. Its value picks one
                            // from the list, so each field keeps the whole list in the order of
                            // the descriptor.
                            input.usages = usages;
                        }
                        out.inputs.push_back(std::move(input));
                    }
                }
                offset += global.reportSize * global.reportCount;
            }
            // Usages belong to one main item. Collections clear them too, so the usage that names
            // a collection does not leak into its first field.
            usages.clear();
            haveMin = haveMax = false;
        }
    }
    return true;
}

std::map<uint32_t, int32_t> readHidReport(const HidLayout &layout, const uint8_t *report, size_t size) {
    // Holds each usage of the fields of this report, with 0 for a control at rest. A usage that is
    // missing belongs to another report, and the caller leaves its last value alone.
    std::map<uint32_t, int32_t> values;
    if (!report || size == 0) return values;
    uint8_t id = 0;
    if (layout.numbered) {
        // The id byte comes before the data and is not part of the bit offsets, so the pointer
        // moves past it. Without numbering, id stays 0, which is also the reportId of fields
        // parsed without a report id item.
        id = report[0];
        ++report;
        --size;
    }
    for (const auto &input : layout.inputs) {
        if (input.reportId != id) continue;
        uint32_t raw = bitsAt(report, size, input.bitOffset, input.bitSize);
        int32_t value = static_cast<int32_t>(raw);
        // Only a negative logical minimum makes the field signed. For 4 bits, raw 0xF becomes -1
        // with a minimum of -8, and stays 15 with a minimum of 0.
        if (input.logicalMin < 0 && input.bitSize < 32 && (raw & (1u << (input.bitSize - 1))))
            value = static_cast<int32_t>(raw | ~((1u << input.bitSize) - 1)); // sign-extended
        if (input.variable) {
            // Fields beyond the listed usages repeat the last one: a field that says nothing does not undo one
            // that says something.
            auto [it, inserted] = values.try_emplace(input.usages.front(), value);
            if (!inserted && value != 0) it->second = value;
            continue;
        }
        // An array names what is pressed and is silent about the rest, so its usages start at 0 to
        // make a release visible. try_emplace keeps a 1 set by an earlier field with the same
        // list.
        for (const uint32_t usage : input.usages)
            values.try_emplace(usage, 0);
        // Counted from the logical minimum: with a minimum of 1, value 2 picks the second usage.
        // Value 0 means that nothing is pressed. The 64 bits keep the subtraction from overflowing
        // with a very low minimum.
        const int64_t index = static_cast<int64_t>(value) - input.logicalMin;
        if (value >= input.logicalMin && value <= input.logicalMax && index >= 0 &&
            index < static_cast<int64_t>(input.usages.size()) && value != 0)
            values[input.usages[static_cast<size_t>(index)]] = 1;
    }
    return values;
}

// ------------------------------------------------------------------------------------------------------------
// Devices

struct HeadsetDevice {
    std::string name; // hidrawN
    int fd = -1;
    HidLayout layout;
    std::map<uint32_t, int32_t> values; // what the controls said last
    bool watched = false;               // by the wake-up handle: read only when it says so
};

struct HeadsetRegistry {
    // By hidrawN name. Between two passes of headsetsIterate, the devices in here have an open
    // descriptor, as those that were closed are erased in the same pass.
    std::map<std::string, HeadsetDevice> devices;
    std::set<std::string> refused; // devices that cannot be opened (told once)
    int watch = -1;                // inotify on the device folder: headsets that come and go
    // Without inotify (none to be had, or the limit of watches reached) the folder is scanned again now and then.
    std::chrono::steady_clock::time_point rescan;
    // The registry outlives a stop, so this flag, not its existence, tells headsetsIterate whether
    // to set up the watch and scan at once.
    bool running = false;
    // For a registry dropped without a stop. After stopDetection there is nothing left to close,
    // as the map is empty and watch is -1.
    ~HeadsetRegistry() {
        for (auto &[name, device] : devices)
            if (device.fd >= 0) ::close(device.fd);
        if (watch >= 0) ::close(watch);
    }
};

namespace {

// Used twice: to choose the devices worth opening, and to pick the changes passed on. A usage
// added here also needs a case in buttonChanged, whose default does nothing.
constexpr uint32_t TelephonyButtons[] = {hid::HookSwitch, hid::Flash, hid::Hold, hid::Drop, hid::PhoneMute};

// Without its trailing slashes the root can be put before "/sys" and "/dev": "/tmp/x/" becomes
// "/tmp/x", and "/" becomes empty, the same as no setting.
std::string rootOf(Core::Private &d) {
    std::string root = d.config ? d.config->getString("hid", "root", "") : std::string();
    while (!root.empty() && root.back() == '/')
        root.pop_back();
    return root;
}

bool readFile(const std::string &path, std::vector<uint8_t> &out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !out.empty() && out.size() <= MaxDescriptor;
}

void closeDevice(Core::Private &d, HeadsetDevice &device) {
    if (device.fd < 0) return;
    // Before the close: the system may give the same number to the next file opened, which the
    // wake-up handle would then take for this device.
    d.wakeup.unwatch(device.fd);
    ::close(device.fd);
    device.fd = -1;
}

// Compares the system's list with the registry: what is gone is closed, what is new is opened, and
// what is in both keeps its descriptor and last values. If the folder cannot be opened the list is
// empty, and the devices followed so far are dropped.
void scan(Core::Private &d, HeadsetRegistry &r) {
    const std::string root = rootOf(d);
    const std::string classFolder = root + "/sys/class/hidraw";
    std::set<std::string> present;
    if (DIR *dir = opendir(classFolder.c_str())) {
        while (dirent *entry = readdir(dir)) {
            const std::string name = entry->d_name;
            // Something must follow the six letters of the prefix.
            if (name.rfind("hidraw", 0) == 0 && name.size() > 6) present.insert(name);
        }
        closedir(dir);
    }
    for (auto it = r.devices.begin(); it != r.devices.end();) {
        if (present.count(it->first)) {
            ++it;
            continue;
        }
        log::message("Headsets: " + it->first + " went");
        closeDevice(d, it->second);
        it = r.devices.erase(it);
    }
    for (const auto &name : present) {
        if (r.devices.count(name)) continue;
        std::vector<uint8_t> descriptor;
        HidLayout layout;
        // A device that is not followed is looked at again at each scan, so one that was refused
        // is opened once its permissions allow it.
        if (!readFile(classFolder + "/" + name + "/device/report_descriptor", descriptor) ||
            !parseHidDescriptor(descriptor.data(), descriptor.size(), layout))
            continue;
        if (std::none_of(std::begin(TelephonyButtons), std::end(TelephonyButtons),
                         [&](uint32_t usage) { return layout.reports(usage); }))
            continue; // not a telephony device
        const std::string node = root + "/dev/" + name;
        // Non-blocking, as readDevice reads until nothing is left and would otherwise hold up the
        // whole iteration on a silent headset.
        const int fd = ::open(node.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0) {
            // Most systems give the nodes to root only, unless a rule of the headset's maker gives them to the user.
            if (r.refused.insert(name).second)
                log::message("Headsets: " + node + " cannot be read (" + std::strerror(errno) +
                             "); its buttons are not followed");
            continue;
        }
        // Forgotten once it opens, so that a later refusal is told again.
        r.refused.erase(name);
        HeadsetDevice device;
        device.name = name;
        device.fd = fd;
        device.layout = std::move(layout);
        // When the handle does not take the descriptor, headsetsIterate tries to read the device
        // at each pass instead.
        device.watched = d.wakeup.watch(fd);
        log::message("Headsets: following the buttons of " + name);
        r.devices.emplace(name, std::move(device));
    }
}

bool ringing(Call::State state) {
    return state == Call::State::IncomingReceived || state == Call::State::IncomingEarlyMedia;
}

std::shared_ptr<Call> ringingCall(Core &core) {
    // With several calls ringing, the first of the list gets the button.
    for (const auto &call : core.getCalls())
        if (ringing(call->getState())) return call;
    return nullptr;
}

std::shared_ptr<Call> pausedCall(Core &core) {
    for (const auto &call : core.getCalls())
        if (call->getState() == Call::State::Paused) return call;
    return nullptr;
}

// The call belongs to a conference mixed here whose mix the local user has left.
bool heldConference(const std::shared_ptr<Call> &call) {
    const auto conference = call->getConference();
    return conference && !conference->getCall() && !conference->isIn();
}

void tell(const std::shared_ptr<Call> &call,
          const std::function<void(CallListener &, const std::shared_ptr<Call> &)> &callback) {
    if (call) call->priv()->tell(callback);
}

// A button of the telephony page went from before to now.
void buttonChanged(Core &core, uint32_t usage, const HidInput &input, int32_t before, int32_t now) {
    // The press is the step from 0 to another value. The release counts just for an on/off hook
    // switch. Nothing is done to a call here: the listeners are told what the user asked for.
    const bool pressed = before == 0 && now != 0;
    auto active = core.getCurrentCall();
    switch (usage) {
        case hid::HookSwitch: {
            // An on/off control: off hook answers, on hook ends. A relative one toggles at each press.
            const bool offHook = input.relative ? pressed : (before == 0 && now != 0);
            const bool onHook = input.relative ? pressed : (before != 0 && now == 0);
            if (offHook) {
                if (auto call = ringingCall(core)) {
                    tell(call,
                         [](CallListener &l, const std::shared_ptr<Call> &c) { l.onHeadsetAnswerCallRequested(c); });
                    // A relative press sets both offHook and onHook. Without this return, the
                    // press that answers a waiting call would also ask to end the current one.
                    return;
                }
            }
            if (onHook && active)
                tell(active, [](CallListener &l, const std::shared_ptr<Call> &c) { l.onHeadsetEndCallRequested(c); });
            return;
        }
        case hid::Flash:
        case hid::Hold:
            if (!pressed) return;
            // A conference mixed here is held by the user leaving its mix, while its calls go on: the button takes
            // the user out, and back in.
            if (active && heldConference(active))
                tell(active,
                     [](CallListener &l, const std::shared_ptr<Call> &c) { l.onHeadsetResumeCallRequested(c); });
            else if (active)
                tell(active, [](CallListener &l, const std::shared_ptr<Call> &c) { l.onHeadsetHoldCallRequested(c); });
            else
                tell(pausedCall(core),
                     [](CallListener &l, const std::shared_ptr<Call> &c) { l.onHeadsetResumeCallRequested(c); });
            return;
        case hid::Drop:
            if (!pressed) return;
            // A ringing call goes first: with one call running and another coming in, the button
            // rejects the new one and leaves the current one alone.
            if (auto call = ringingCall(core))
                tell(call, [](CallListener &l, const std::shared_ptr<Call> &c) { l.onHeadsetRejectCallRequested(c); });
            else if (active)
                tell(active, [](CallListener &l, const std::shared_ptr<Call> &c) { l.onHeadsetEndCallRequested(c); });
            return;
        case hid::PhoneMute: {
            if (!pressed) return;
            // With no current call, the button still serves a paused one.
            auto call = active ? active : pausedCall(core);
            if (!call) return;
            // In a conference the microphone is the conference's.
            const auto conference = call->getConference();
            // The state asked for, not the present one: a muted microphone gives false.
            const bool mute = !(conference ? conference->getMicrophoneMuted() : call->getMicrophoneMuted());
            tell(call, [mute](CallListener &l, const std::shared_ptr<Call> &c) {
                l.onHeadsetMicrophoneMuteToggled(c, mute);
            });
            return;
        }
        default:
            return;
    }
}

void readDevice(Core &core, Core::Private &d, HeadsetDevice &device) {
    uint8_t report[256];
    for (;;) {
        // Each read of a hidraw node returns one report, so a press and a release waiting together
        // are handled as two changes, in order.
        const ssize_t n = ::read(device.fd, report, sizeof report);
        // Nothing more to read for now, or a signal came in between; what is left waits for the
        // next pass.
        if (n < 0 && (errno == EAGAIN || errno == EINTR)) return;
        if (n <= 0) { // unplugged
            log::message("Headsets: " + device.name + " cannot be read any more");
            // Closed but not erased, as the caller is walking the map and erases the entry when it
            // sees fd at -1.
            closeDevice(d, device);
            return;
        }
        for (const auto &[usage, now] : readHidReport(device.layout, report, static_cast<size_t>(n))) {
            if (std::find(std::begin(TelephonyButtons), std::end(TelephonyButtons), usage) ==
                std::end(TelephonyButtons))
                continue;
            // A usage not seen before starts at 0, so a button already down in the first report
            // counts as a press, while a first report at rest does nothing.
            auto &before = device.values[usage];
            if (before == now) continue;
            const int32_t was = before;
            before = now;
            // A lambda cannot capture a structured binding in C++17, hence the copy.
            const auto button = usage;
            // Always found: the usages readHidReport returns come from these same inputs.
            const auto input =
                    std::find_if(device.layout.inputs.begin(), device.layout.inputs.end(), [button](const HidInput &i) {
                        return std::find(i.usages.begin(), i.usages.end(), button) != i.usages.end();
                    });
            buttonChanged(core, usage, *input, was, now);
        }
    }
}

void stopDetection(Core::Private &d, HeadsetRegistry &r) {
    // Dropping the devices drops their last values too, so a new start takes the buttons as
    // released. Clearing refused lets the refusals be told again.
    for (auto &[name, device] : r.devices)
        closeDevice(d, device);
    r.devices.clear();
    r.refused.clear();
    if (r.watch >= 0) {
        d.wakeup.unwatch(r.watch);
        ::close(r.watch);
    }
    r.watch = -1;
    r.running = false;
}

} // namespace

void headsetsIterate(Core::Private &d) {
    // readDevice needs the Core itself to find the calls, and is given *d.owner below.
    if (!d.owner) return;
    // Leaving the On state stops the detection as well. The request stays set, so the buttons are
    // followed again once the state is back to On.
    const bool wanted = d.hidDetection && d.state == GlobalState::On;
    if (!d.headsets) {
        if (!wanted) return;
        d.headsets = std::make_shared<HeadsetRegistry>();
    }
    auto &r = *d.headsets;
    if (!wanted) {
        if (r.running) {
            stopDetection(d, r);
            log::message("Headsets: their buttons are not followed any more");
        }
        return;
    }
    if (!r.running) {
        r.running = true;
        r.watch = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
        // Saved at once, since the calls that build the path may change errno before the warning
        // uses it.
        int error = errno;
        const std::string devices = rootOf(d) + "/dev";
        // IN_ATTRIB matters as a node may be created first and get its permissions afterwards: the
        // first scan is refused, the one after the change opens it.
        if (r.watch >= 0 &&
            inotify_add_watch(r.watch, devices.c_str(), IN_CREATE | IN_DELETE | IN_ATTRIB | IN_MOVED_TO) >= 0) {
            d.wakeup.watch(r.watch);
        } else {
            if (r.watch >= 0) {
                error = errno;
                ::close(r.watch);
                r.watch = -1;
            }
            r.rescan = std::chrono::steady_clock::now() + DeviceRescanInterval;
            log::warning("Headsets: " + devices + " cannot be watched (" + std::strerror(error) +
                         "); headsets are looked for every few seconds");
        }
        // After the watch is set, so a headset plugged in during the scan still leaves an event.
        // The other way round, it could fall between the two.
        scan(d, r);
    } else if (r.watch >= 0 && d.wakeup.ready(r.watch) && takeNamedEvents(r.watch, "hidraw")) {
        scan(d, r);
    } else if (r.watch < 0 && std::chrono::steady_clock::now() >= r.rescan) {
        r.rescan = std::chrono::steady_clock::now() + DeviceRescanInterval;
        scan(d, r);
    }
    for (auto it = r.devices.begin(); it != r.devices.end();) {
        // Read only when it has a report (or has gone), when the wake-up handle watches it.
        if (!it->second.watched || d.wakeup.ready(it->second.fd)) readDevice(*d.owner, d, it->second);
        // Taken out so that a later scan that finds the name opens the node afresh, with a new
        // layout.
        if (it->second.fd < 0)
            it = r.devices.erase(it);
        else
            ++it;
    }
}

void headsetsStop(Core::Private &d) {
    // The registry itself is kept with running off, so a later headsetsIterate can start again
    // from a clean state.
    if (d.headsets) stopDetection(d, *d.headsets);
}

void Core::startHidDevicesDetection() {
    // Just sets the flag and wakes the loop; headsetsIterate opens the devices. exchange returns
    // the old value, so a second call logs nothing.
    if (!d->hidDetection.exchange(true)) log::message("Core: following the buttons of headsets");
    d->wakeup.signal();
}

void Core::stopHidDevicesDetection() {
    if (d->hidDetection.exchange(false)) log::debug("Core: headsets' buttons not followed any more");
    d->wakeup.signal();
}

} // namespace talvio
