#include "media/RecorderGui.hpp"

DEFINE_ABSTRACT_OBJECT(RecorderGui)

RecorderGui::RecorderGui(QObject *parent) : QObject(parent), mCore(RecorderCore::create()) {}

RecorderGui::RecorderGui(QSharedPointer<RecorderCore> core) : mCore(std::move(core)) {}

RecorderGui::~RecorderGui() = default;
