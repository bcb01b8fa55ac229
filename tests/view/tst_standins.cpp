// The stand-ins that the view tests still use in place of a class of the program must offer nothing the class lacks:
// a page that reads a property, calls a function or handles a signal of a stand-in that the real class does not have
// passes its test and fails in the program. Each stand-in is compared, member by member (properties, signals and
// methods), with the meta-object of the class it stands in for. Members whose names begin with "test" are the test's
// own (what it records of the page's requests, or how it drives the stand-in); no document of the program may use
// them. A stand-in for a class that does not exist yet is listed by that class's name, which no header may declare.
#include "ViewTestSupport.hpp"

#include "accounts/LoginPage.hpp"
#include "accounts/RegisterPage.hpp"
#include "app/App.hpp"
#include "calls/CallCore.hpp"
#include "calls/CallGui.hpp"
#include "conference/ConferenceCore.hpp"
#include "conference/ConferenceInfoCore.hpp"
#include "conference/ConferenceInfoGui.hpp"
#include "conference/ParticipantDeviceCore.hpp"
#include "crm/CrmModel.hpp"
#include "settings/SettingsCore.hpp"

#include <QDirIterator>
#include <QMetaMethod>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QRegularExpression>
#include <QtQml/qqmlextensionplugin.h>
#include <QtTest>
#include <memory>

Q_IMPORT_QML_PLUGIN(TalvioPlugin)

namespace {

QString sourceDir() { return QString::fromLocal8Bit(qgetenv("BREVANE_TEST_SOURCE_DIR")); }

bool isTestOwn(const QByteArray &name) { return name.startsWith("test") && name.size() > 4 && isupper(name[4]); }

bool hasMethodNamed(const QMetaObject &meta, const QByteArray &name) {
    for (int i = 0; i < meta.methodCount(); ++i) {
        const QMetaMethod method = meta.method(i);
        if (method.name() == name && method.access() != QMetaMethod::Private) return true;
    }
    return false;
}

// Whether the signal is the change signal of one of the object's own properties.
bool isNotifySignal(const QMetaObject &meta, const QMetaMethod &method) {
    for (int i = QObject::staticMetaObject.propertyCount(); i < meta.propertyCount(); ++i)
        if (meta.property(i).hasNotifySignal() && meta.property(i).notifySignal().methodIndex() == method.methodIndex())
            return true;
    return false;
}

// The members of the stand-in (below QObject's own) that the real class lacks, with the test's own members left out.
QStringList missingMembers(const QMetaObject &standIn, const QMetaObject &real) {
    QStringList missing;
    for (int i = QObject::staticMetaObject.propertyCount(); i < standIn.propertyCount(); ++i) {
        const QByteArray name = standIn.property(i).name();
        if (!isTestOwn(name) && real.indexOfProperty(name) < 0) missing << QStringLiteral("property ") + name;
    }
    for (int i = QObject::staticMetaObject.methodCount(); i < standIn.methodCount(); ++i) {
        const QMetaMethod method = standIn.method(i);
        const QByteArray name = method.name();
        if (isTestOwn(name) || method.access() == QMetaMethod::Private) continue;
        // A property's change signal comes with the property, compared above.
        if (method.methodType() == QMetaMethod::Signal && isNotifySignal(standIn, method)) continue;
        if (!hasMethodNamed(real, name))
            missing << (method.methodType() == QMetaMethod::Signal ? QStringLiteral("signal ")
                                                                   : QStringLiteral("function ")) +
                               name;
    }
    return missing;
}

// The stand-ins written in C++ (ViewTestSupport.hpp) and the classes they stand in for.
struct CppPair {
    const char *tag;
    const QMetaObject *standIn;
    const QMetaObject *real;
};
const CppPair CppPairs[] = {
        {"settings", &TestSettings::staticMetaObject, &SettingsCore::staticMetaObject},
        {"application", &TestApp::staticMetaObject, &App::staticMetaObject},
        {"sign-in", &TestLoginPage::staticMetaObject, &LoginPage::staticMetaObject},
        {"account creation", &TestRegisterPage::staticMetaObject, &RegisterPage::staticMetaObject},
};

// The stand-ins written in QML (tests/view/StandIns): the handle as its root, the core as its property "core".
struct QmlPair {
    const char *file;
    const QMetaObject *gui;  // null: the root is the core itself
    const QMetaObject *core; // null: the class does not exist yet (see missingClass)
    const char *missingClass;
    // A member the real class lacks while others mend the pages that use it: the row fails as expected, naming it.
    const char *knownFault;
};
const QmlPair QmlPairs[] = {
        {"VideoParticipantDevice.qml", &ParticipantDeviceGui::staticMetaObject,
         &ParticipantDeviceCore::staticMetaObject, nullptr, nullptr},
        {"CallFromAddress.qml", &CallGui::staticMetaObject, &CallCore::staticMetaObject, nullptr, nullptr},
        {"ScreenSharingCall.qml", &CallGui::staticMetaObject, &CallCore::staticMetaObject, nullptr, nullptr},
        {"ScreenSharingConference.qml", &ConferenceGui::staticMetaObject, &ConferenceCore::staticMetaObject, nullptr,
         nullptr},
        {"Crm.qml", nullptr, &CrmModel::staticMetaObject, nullptr, nullptr},
        {"Meeting.qml", &ConferenceInfoGui::staticMetaObject, &ConferenceInfoCore::staticMetaObject, nullptr, nullptr},
};

} // namespace

class StandInsTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() {
        QVERIFY2(!sourceDir().isEmpty(), "BREVANE_TEST_SOURCE_DIR is not set");
        ViewTestSupport::registerTypes();
        ViewTestSupport::registerLoginStandIn();
    }

    void cppStandIns_data() {
        QTest::addColumn<int>("row");
        for (int i = 0; i < int(std::size(CppPairs)); ++i)
            QTest::newRow(CppPairs[i].tag) << i;
    }
    void cppStandIns() {
        QFETCH(int, row);
        const auto &pair = CppPairs[row];
        const QStringList missing = missingMembers(*pair.standIn, *pair.real);
        QVERIFY2(missing.isEmpty(), qPrintable(QStringLiteral("%1 offers what %2 lacks: %3")
                                                       .arg(pair.standIn->className(), pair.real->className(),
                                                            missing.join(QStringLiteral(", ")))));
    }

    void qmlStandIns_data() {
        QTest::addColumn<int>("row");
        for (int i = 0; i < int(std::size(QmlPairs)); ++i)
            QTest::newRow(qPrintable(QStringLiteral("%1 as %2")
                                             .arg(QmlPairs[i].file, QmlPairs[i].core ? QmlPairs[i].core->className()
                                                                                     : QmlPairs[i].missingClass)))
                    << i;
    }
    void qmlStandIns() {
        QFETCH(int, row);
        const auto &pair = QmlPairs[row];
        QQmlEngine engine;
        ViewTestSupport::prepareEngine(&engine);
        QQmlComponent component(&engine, QUrl::fromLocalFile(sourceDir() + "/tests/view/StandIns/" + pair.file));
        std::unique_ptr<QObject> root(component.create());
        QVERIFY2(root, qPrintable(component.errorString()));
        if (!pair.core) {
            // Nothing to compare with until the class exists; then the row must name it.
            QVERIFY2(declaringHeaders(pair.missingClass).isEmpty(),
                     qPrintable(QStringLiteral("%1 exists now (%2): compare the stand-in with it, or use it")
                                        .arg(pair.missingClass, declaringHeaders(pair.missingClass).join(", "))));
            return;
        }
        QStringList missing;
        const QObject *core = root.get();
        if (pair.gui) {
            for (const auto &member : missingMembers(*root->metaObject(), *pair.gui))
                if (member != QStringLiteral("property core")) missing << pair.gui->className() + (" " + member);
            core = root->property("core").value<QObject *>();
            QVERIFY2(core, "the stand-in has no core");
        }
        for (const auto &member : missingMembers(*core->metaObject(), *pair.core))
            missing << pair.core->className() + (" " + member);
        if (pair.knownFault) QEXPECT_FAIL("", pair.knownFault, Abort);
        QVERIFY2(missing.isEmpty(), qPrintable(QStringLiteral("%1 offers what the program lacks: %2")
                                                       .arg(pair.file, missing.join(QStringLiteral(", ")))));
    }

    // No document of the program uses a member that only the stand-ins have.
    void testMembersStayInTests() {
        QSet<QString> own;
        auto collect = [&own](const QMetaObject &meta) {
            for (int i = 0; i < meta.propertyCount(); ++i)
                if (isTestOwn(meta.property(i).name())) own.insert(QString::fromLatin1(meta.property(i).name()));
            for (int i = 0; i < meta.methodCount(); ++i)
                if (isTestOwn(meta.method(i).name())) own.insert(QString::fromLatin1(meta.method(i).name()));
        };
        for (const auto &pair : CppPairs)
            collect(*pair.standIn);
        QQmlEngine engine;
        ViewTestSupport::prepareEngine(&engine);
        for (const auto &pair : QmlPairs) {
            QQmlComponent component(&engine, QUrl::fromLocalFile(sourceDir() + "/tests/view/StandIns/" + pair.file));
            std::unique_ptr<QObject> root(component.create());
            QVERIFY2(root, qPrintable(component.errorString()));
            collect(*root->metaObject());
            if (auto core = root->property("core").value<QObject *>()) collect(*core->metaObject());
        }
        QVERIFY(!own.isEmpty());
        const QRegularExpression member(QStringLiteral("\\.(%1)\\b").arg(QStringList(own.values()).join('|')));
        QStringList uses;
        QDirIterator documents(sourceDir() + "/view", {QStringLiteral("*.qml"), QStringLiteral("*.js")}, QDir::Files,
                               QDirIterator::Subdirectories);
        while (documents.hasNext()) {
            QFile file(documents.next());
            QVERIFY(file.open(QIODevice::ReadOnly));
            const QString text = QString::fromUtf8(file.readAll());
            for (auto match = member.globalMatch(text); match.hasNext();)
                uses << documents.fileName() + ": " + match.next().captured(1);
        }
        QVERIFY2(uses.isEmpty(), qPrintable(uses.join(", ")));
    }

private:
    // The headers of the program that declare the class.
    static QStringList declaringHeaders(const QString &className) {
        QStringList headers;
        const QRegularExpression declaration(QStringLiteral("\\bclass\\s+%1\\b[^;]*\\{").arg(className));
        QDirIterator it(sourceDir(), {QStringLiteral("*.hpp")}, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            if (path.contains("/tests/") || path.contains("/build")) continue;
            QFile file(path);
            if (file.open(QIODevice::ReadOnly) && declaration.match(QString::fromUtf8(file.readAll())).hasMatch())
                headers << path.mid(sourceDir().size() + 1);
        }
        return headers;
    }
};

QTEST_MAIN(StandInsTest)

#include "tst_standins.moc"
