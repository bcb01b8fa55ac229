// The program's own cores over a SIP core started by the test (RealCores.hpp): what every runner would otherwise
// compile again, compiled once.
#include "RealCores.hpp"

RealCores::RealCores(QObject *parent) : QObject(parent) {}

RealCores::~RealCores() = default;

bool RealCores::start(bool withAccount) {
    if (!mDir.isValid()) return false;
    const QByteArray config =
            QByteArray(coretest::LoopbackSip) + "[storage]\nuri=" + mDir.filePath("cores.db").toUtf8() + "\n";
    if (!coretest::prepareFolder(mDir, config) || !mSip.start(mDir.filePath("talviorc"))) return false;
    if (!mPeer.start(mDir)) return false;
    // The program's folder for recordings is this test's: the calls it places and answers, and those made here,
    // record there.
    if (!QDir(mDir.path()).mkpath(QStringLiteral("captures"))) return false;
    Brevane::CaptureDirectoryCache::getInstance()->setPath(mDir.filePath(QStringLiteral("captures")) + u'/');
    mSip.run([this]() { mCorePort = mSip.core()->getListeningPort(talvio::TransportType::Udp); });
    if (withAccount) setOwnAccount(true);
    return true;
}

void RealCores::stop() {
    actAsApplication(nullptr);
    endCalls();
    dropRegistrar();
    dropAccountRegistrar();
    mChatLists.clear();
    mPeerChatAccount = nullptr;
    mPeer.stop();
    if (!mSip.stop()) qWarning("The SIP core thread did not end");
}
