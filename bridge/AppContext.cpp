/*
 * Publishes one process-wide pointer, unowned; release and acquire let other threads see the
 * object's earlier writes.
 */
#include "bridge/AppContext.hpp"

#include <atomic>

namespace {
std::atomic<AppContext *> gContext{nullptr};
}

AppContext *AppContext::get() { return gContext.load(std::memory_order_acquire); }

void AppContext::install(AppContext *context) { gContext.store(context, std::memory_order_release); }
