// The contacts page over a user's address book in the real SIP core (ContactBookTest.qml): 1,200 contacts with names
// in nine scripts, a picture on one card in eight, the cards with pictures read as a CardDAV server serves them. The
// setup is SearchSetup.hpp's with that book added.
#include "SearchSetup.hpp"
#include "common/QueuedSignalSpy.hpp"

#include <QBuffer>
#include <QGuiApplication>
#include <QtQml/qqmlextensionplugin.h>
#include <QtQuickTest>

Q_IMPORT_QML_PLUGIN(TalvioPlugin)

// Types text as a keyboard of the text's language does: a key event carrying each character, to the window that
// has the focus (QML's keyClick takes Latin-1 characters only).
class Keyboard : public QObject {
    Q_OBJECT
public:
    Q_INVOKABLE void type(const QString &text) {
        QWindow *window = QGuiApplication::focusWindow();
        if (!window) return;
        for (const QChar &c : text) {
            if (c.isHighSurrogate()) continue;
            const qsizetype at = &c - text.constData();
            const QString character = at > 0 && text[at - 1].isHighSurrogate() ? text.mid(at - 1, 2) : QString(c);
            QTest::sendKeyEvent(QTest::Press, window, Qt::Key_unknown, character, Qt::NoModifier);
            QTest::sendKeyEvent(QTest::Release, window, Qt::Key_unknown, character, Qt::NoModifier);
        }
    }
};

// The book's changes as the SIP core announces them when they do not come from this page: a contact made (a
// synchronisation, an import), one changed by a synchronisation, one removed by it.
class BookChanges : public QObject {
    Q_OBJECT
public:
    explicit BookChanges(RealCores &cores) : mCores(cores) {}

    Q_INVOKABLE void add(const QString &name, const QString &address) { mCores.addBookContact(name, address); }
    Q_INVOKABLE void rename(const QString &address, const QString &name) {
        mCores.run([&]() {
            auto contact =
                    ToolModel::getAppFriendList()->findFriendByAddress(talvio::Address::parse(address.toStdString()));
            if (!contact) return;
            contact->edit();
            contact->setName(name.toStdString());
            contact->done();
            Q_EMIT mCores.model()->friendUpdated(contact);
        });
    }
    Q_INVOKABLE void remove(const QString &address) { mCores.removeBookContact(address); }

private:
    RealCores &mCores;
};

class BookSetup : public SearchSetup {
    Q_OBJECT
public:
    // Names of each script: a sample the tests search for first, then given and family names that make the others.
    struct Script {
        const char *sample;
        QStringList given, family;
        bool spaced = true;
    };
    static QList<Script> scripts() {
        return {{"Václav Łęcki",
                 {"Václav", "Zoë", "Émile", "Łukasz", "Ödön", "Ana", "Jiří", "Søren", "Çağla", "Ágnes", "Bruno",
                  "Iñés"},
                 {"Çelik", "Yılmaz", "Dvořák", "Müller", "Nowak", "Åberg", "Lefèvre", "Şahin", "Kovač", "Østergaard",
                  "Ruiz", "Szabó"}},
                {"Людмила Зайцева",
                 {"Людмила", "Игорь", "Анна", "Пётр", "Ольга", "Сергей", "Мария", "Юрий", "Елена", "Олег", "Вера",
                  "Фёдор"},
                 {"Зайцева", "Иванов", "Смирнова", "Кузнецов", "Попова", "Соколов", "Лебедева", "Козлов", "Новикова",
                  "Морозов", "Волкова", "Орлов"}},
                {"Νίκος Παπαδόπουλος",
                 {"Νίκος", "Ελένη", "Γιώργος", "Μαρία", "Δημήτρης", "Σοφία", "Κώστας", "Άννα", "Γιάννης", "Ειρήνη",
                  "Πέτρος", "Χαρά"},
                 {"Παπαδόπουλος", "Παπαδοπούλου", "Νικολάου", "Γεωργίου", "Οικονόμου", "Βασιλείου", "Δημητρίου",
                  "Αθανασίου", "Ιωάννου", "Κωνσταντίνου", "Μιχαηλίδης", "Σταύρου"}},
                {"فاطمة الزهراء",
                 {"فاطمة", "محمد", "علي", "مريم", "حسن", "ليلى", "يوسف", "نور", "عمر", "سارة", "خالد", "هدى"},
                 {"الزهراء", "الحسيني", "العلي", "المصري", "الخطيب", "النجار", "الحداد", "السيد", "الشامي", "العمري",
                  "القاسم", "الرشيد"}},
                {"דוד כהן",
                 {"דוד", "שרה", "משה", "רחל", "יוסף", "לאה", "אברהם", "מרים", "יעקב", "נועה", "דניאל", "תמר"},
                 {"כהן", "לוי", "מזרחי", "פרץ", "ביטון", "אברהם", "פרידמן", "אזולאי", "דהן", "שפירא", "גבאי", "חדד"}},
                {"अनीता शर्मा",
                 {"अनीता", "राहुल", "प्रिया", "अमित", "सुनीता", "विजय", "पूजा", "संजय", "नेहा", "अरुण", "कविता", "रवि"},
                 {"शर्मा", "वर्मा", "गुप्ता", "सिंह", "पटेल", "कुमार", "जोशी", "मेहता", "रेड्डी", "नायर", "चौधरी", "मिश्रा"}},
                {"欧阳明辉",
                 {"明辉", "伟", "芳", "娜", "敏", "静", "丽", "强", "磊", "洋", "艳", "勇"},
                 {"欧阳", "王", "李", "张", "刘", "陈", "杨", "黄", "赵", "吴", "周", "徐"},
                 false},
                {"佐藤 花子",
                 {"花子", "太郎", "陽菜", "蓮", "結衣", "大翔", "美咲", "悠真", "さくら", "翔太", "葵", "健一"},
                 {"佐藤", "鈴木", "高橋", "田中", "伊藤", "渡辺", "山本", "中村", "小林", "加藤", "吉田", "山田"}},
                {"김민준",
                 {"민준", "서연", "도윤", "지우", "하준", "서윤", "은우", "하은", "시우", "지아", "주원", "수아"},
                 {"김", "이", "박", "최", "정", "강", "조", "윤", "장", "임", "한", "오"},
                 false}};
    }
    static constexpr int Contacts = 1200;

public Q_SLOTS:
    void applicationAvailable() {
        SearchSetup::applicationAvailable();
        // A picture as a CardDAV server serves a client's data URI: "data:image/png\;base64\,...".
        QImage image(16, 16, QImage::Format_RGB32);
        image.fill(QColor(0x2a, 0x9d, 0x8f));
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "PNG");
        const QByteArray photo = "PHOTO:data:image/png\\;base64\\," + png.toBase64();
        coretest::QueuedSignalSpy announced(mCores.model().get(), &CoreModel::friendListCreated);
        mCores.run([this, photo]() {
            auto core = mCores.core();
            auto list = ToolModel::getAppFriendList();
            const auto all = scripts();
            QSet<QString> names;
            for (int i = 0; i < Contacts; ++i) {
                const Script &script = all[i % all.size()];
                const int k = i / all.size();
                QString name = QString::fromUtf8(script.sample);
                if (k > 0) {
                    const QString given = script.given[k % script.given.size()];
                    const QString family = script.family[(k / script.given.size() + k) % script.family.size()];
                    name = script.spaced ? given + ' ' + family : family + given;
                }
                if (names.contains(name)) name += QStringLiteral(" %1").arg(k);
                names.insert(name);
                mNames << name;
                QByteArray card = "BEGIN:VCARD\r\nVERSION:4.0\r\nFN:" + name.toUtf8() + "\r\nIMPP:sip:contact." +
                                  QByteArray::number(i) + "@127.0.0.1\r\n";
                if (i % 8 == 3) card += photo + "\r\n";
                card += "END:VCARD\r\n";
                auto vcard = talvio::Vcard::parse(card.toStdString());
                if (!vcard) qFatal("a card of the book is unreadable");
                list->addFriend(core->createFriendFromVcard(vcard));
            }
        });
        while (announced.wait(1500)) {
        }
    }
    void qmlEngineAvailable(QQmlEngine *engine) {
        SearchSetup::qmlEngineAvailable(engine);
        engine->rootContext()->setContextProperty(QStringLiteral("keyboard"), &mKeyboard);
        engine->rootContext()->setContextProperty(QStringLiteral("bookSize"), Contacts);
        engine->rootContext()->setContextProperty(QStringLiteral("bookNames"), mNames);
        engine->rootContext()->setContextProperty(QStringLiteral("bookChanges"), &mChanges);
    }

private:
    Keyboard mKeyboard;
    BookChanges mChanges{mCores};
    QStringList mNames; // the book's names, as the cards have them
};

#undef QUICK_TEST_SOURCE_DIR
#define QUICK_TEST_SOURCE_DIR BREVANE_QML_SEARCH_FILE

QUICK_TEST_MAIN_WITH_SETUP(tst_qml_search_book, BookSetup)

#include "tst_qml_search_book.moc"
