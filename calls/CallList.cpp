#include "calls/CallList.hpp"

#include <QJSEngine>

DEFINE_ABSTRACT_OBJECT(CallList)

QSharedPointer<CallList> CallList::create() { return QSharedPointer<CallList>(new CallList(), &QObject::deleteLater); }

CallList::CallList(QObject *parent) : ListProxy(parent) {
    QJSEngine::setObjectOwnership(this, QJSEngine::CppOwnership);
}

CallList::~CallList() { mCurrentCall = nullptr; }

QSharedPointer<CallCore> CallList::getCurrentCallCore() const { return mCurrentCall; }

void CallList::setCurrentCallCore(QSharedPointer<CallCore> call) {
    if (mCurrentCall.get() == call.get()) return;
    mCurrentCall = call;
    emit currentCallChanged();
}

bool CallList::getHaveCall() const { return mHaveCall; }

void CallList::setHaveCall(bool haveCall) {
    if (mHaveCall == haveCall) return;
    mHaveCall = haveCall;
    emit haveCallChanged();
}
