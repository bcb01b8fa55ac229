#pragma once

#include <QCoreApplication>
#include <QMetaObject>
#include <atomic>
#include <functional>
#include <memory>

// A token that the steps of one piece of work, posted to other threads, carry: the step that completes the work sets
// it; when the last step holding it goes without that (dropped unrun with its target, or because the target's thread
// ended), whenDropped runs on the GUI thread, posted to the application. Whatever whenDropped reads, it checks there.
inline std::shared_ptr<std::atomic_bool> makeDropWatch(std::function<void()> whenDropped) {
    return std::shared_ptr<std::atomic_bool>(new std::atomic_bool(false),
                                             [whenDropped = std::move(whenDropped)](std::atomic_bool *flag) {
                                                 const bool completed = flag->load();
                                                 delete flag;
                                                 if (completed) return;
                                                 if (auto app = QCoreApplication::instance())
                                                     QMetaObject::invokeMethod(app, whenDropped, Qt::QueuedConnection);
                                             });
}
