#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>
#include <functional>

namespace platform {

// The desktop's secret store: the Secret Service of the session bus, reached through qtkeychain. Secrets never go to
// a file of the program, to its settings or to its log; without a secret store every call fails. Each call returns at
// once and reports later on the context's thread; nothing is reported once the context is gone. Entries are kept
// under the service "BrevanePBX" and the given key.
namespace secrets {

enum class ReadStatus { Found, NotFound, Failed };

void read(const QString &key, QObject *context, std::function<void(ReadStatus status, const QByteArray &secret)> done);
void write(const QString &key, const QByteArray &secret, QObject *context, std::function<void(bool written)> done);
// Removing an entry that does not exist succeeds.
void remove(const QString &key, QObject *context, std::function<void(bool removed)> done = {});

} // namespace secrets
} // namespace platform
