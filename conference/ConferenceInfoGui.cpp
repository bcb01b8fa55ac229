/*
 * Wraps a shared meeting record for QML: the JavaScript engine owns the wrapper, while the record
 * belongs to the shared pointers that hold it, so collecting a wrapper does not take the record
 * from its other holders.
 */
#include "conference/ConferenceInfoGui.hpp"

#include "bridge/Thread.hpp"
#include "conference/GuiThread.hpp"

#include <QJSEngine>

DEFINE_ABSTRACT_OBJECT(ConferenceInfoGui)

ConferenceInfoGui::ConferenceInfoGui() : ConferenceInfoGui(ConferenceInfoCore::create(nullptr)) {}

ConferenceInfoGui::ConferenceInfoGui(QSharedPointer<ConferenceInfoCore> core) : mCore(std::move(core)) {
    QJSEngine::setObjectOwnership(this, QJSEngine::JavaScriptOwnership);
    moveToGuiThread(this);
}

ConferenceInfoGui::~ConferenceInfoGui() { Thread::mustBeInMainThread(QStringLiteral("~") + getClassName()); }

ConferenceInfoCore *ConferenceInfoGui::getCore() const { return mCore.get(); }

QSharedPointer<ConferenceInfoCore> ConferenceInfoGui::getSharedCore() const { return mCore; }
