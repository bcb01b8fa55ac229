#pragma once
// A USB telephony headset for the tests: its report descriptor where sysfs keeps it and a FIFO in place of its
// /dev/hidraw node, under a folder that the SIP core takes as its "/" ("[hid] root"). The test writes the reports
// the headset would send.

#include <QDir>
#include <QFile>
#include <QString>

#include <cstdint>
#include <fcntl.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace headset_test {

// Report 1 holds hook switch (on/off), flash, phone mute and drop, one bit each, then four of padding; report 2 the
// volume keys of the consumer page; report 3 the LEDs (off hook, mute) the host sets.
inline const std::vector<uint8_t> HeadsetDescriptor = {
        0x05, 0x0B, 0x09, 0x05, 0xA1, 0x01,                    // telephony, headset, application collection
        0x85, 0x01, 0x15, 0x00, 0x25, 0x01,                    // report 1, logical 0 to 1
        0x09, 0x20, 0x09, 0x21, 0x09, 0x2F, 0x09, 0x26,        // hook switch, flash, phone mute, drop
        0x75, 0x01, 0x95, 0x04, 0x81, 0x02,                    // 4 bits: input, data, variable, absolute
        0x95, 0x04, 0x81, 0x03,                                // 4 bits of padding
        0x05, 0x0C, 0x85, 0x02, 0x09, 0xE9, 0x09, 0xEA,        // consumer: report 2, volume up and down
        0x95, 0x02, 0x81, 0x02, 0x95, 0x06, 0x81, 0x03,        // 2 bits and padding
        0x05, 0x08, 0x85, 0x03, 0x09, 0x17, 0x09, 0x09,        // LEDs: report 3, off hook, mute
        0x95, 0x02, 0x91, 0x02, 0x95, 0x06, 0x91, 0x03, 0xC0}; // output, padding, end of collection

// Bits of report 1.
constexpr uint8_t HookOff = 0x01, Flash = 0x02, Mute = 0x04, Drop = 0x08;

class Headset {
public:
    ~Headset() {
        if (mFd >= 0) ::close(mFd);
    }
    // Makes the folders, the descriptor and the node (hidraw0), and opens the node for writing; false on failure.
    bool create(const QString &root) {
        mRoot = root;
        if (!QDir().mkpath(root + "/sys/class/hidraw/hidraw0/device") || !QDir().mkpath(root + "/dev")) return false;
        QFile descriptor(root + "/sys/class/hidraw/hidraw0/device/report_descriptor");
        if (!descriptor.open(QIODevice::WriteOnly)) return false;
        descriptor.write(reinterpret_cast<const char *>(HeadsetDescriptor.data()), qint64(HeadsetDescriptor.size()));
        descriptor.close();
        if (::mkfifo(node().toLocal8Bit().constData(), 0600) != 0) return false;
        mFd = ::open(node().toLocal8Bit().constData(), O_RDWR | O_NONBLOCK);
        return mFd >= 0;
    }
    QString root() const { return mRoot; }
    QString node() const { return mRoot + "/dev/hidraw0"; }
    // Sends report 1 with the bits of the buttons held.
    bool press(uint8_t bits) {
        const uint8_t report[] = {1, bits};
        return ::write(mFd, report, sizeof report) == ssize_t(sizeof report);
    }
    // Whether the reader took every report written (a real node hands out one report per read: the next report is
    // written once this is true).
    bool drained() const {
        int pending = 0;
        return mFd >= 0 && ::ioctl(mFd, FIONREAD, &pending) == 0 && pending == 0;
    }

private:
    QString mRoot;
    int mFd = -1;
};

} // namespace headset_test
