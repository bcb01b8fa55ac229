// Numbering plans of the SIP core: the country table, look-ups by calling code and ISO code, and phone numbers put in
// international form.
#include "talvio/dial_plan.hh"
#include "talvio/factory.hh"

#include <QtTest>
#include <set>

using namespace talvio;

namespace {
// A country name without accents, lower-cased: the order of the list.
QString sortKey(const QString &name) {
    // Form D splits an accented letter into its base letter and a combining mark, and the loop
    // drops the mark: "Côte d'Ivoire" becomes "cote d'ivoire". Compared by code point, an accented
    // letter would otherwise sort after z.
    QString out;
    for (const QChar c : name.normalized(QString::NormalizationForm_D))
        if (c.category() != QChar::Mark_NonSpacing) out += c.toLower();
    return out;
}
} // namespace

class TalvioDialPlanTest : public QObject {
    Q_OBJECT
private slots:
    void table();
    void lookups_data();
    void lookups();
    void formatPhoneNumber_data();
    void formatPhoneNumber();
    void e164();
};

// Every entry is complete and sound; ISO codes are unique; the list is in order of country name and covers the
// countries of every region.
void TalvioDialPlanTest::table() {
    const auto plans = Factory::get()->getDialPlans();
    // A lower bound, not an exact count, so entries can be added without touching the test.
    QVERIFY2(plans.size() >= 230, qPrintable(QString::number(plans.size())));
    std::set<std::string> isos;
    QString previous;
    for (const auto &plan : plans) {
        const QString what = QString::fromStdString(plan->getCountry());
        QVERIFY2(!plan->getCountry().empty(), "a plan without country name");
        QVERIFY2(plan->getIsoCountryCode().size() == 2, qPrintable(what));
        // insert gives false in second when the code is already in the set, so one call both
        // records the code and finds a duplicate.
        QVERIFY2(isos.insert(plan->getIsoCountryCode()).second, qPrintable("ISO code twice: " + what));
        const QString ccc = QString::fromStdString(plan->getCountryCallingCode());
        // One to three digits without a leading zero, plus sign or blank; lookups relies on this
        // when it passes the code to std::stoi.
        QVERIFY2(QRegularExpression("^[1-9][0-9]{0,2}$").match(ccc).hasMatch(), qPrintable(what + " " + ccc));
        // Two shapes are allowed: a 0 with up to three more digits, as in 00, 011 or 0011, or
        // three digits without a leading zero, as in Russia's 810.
        QVERIFY2(QRegularExpression("^0[0-9]{0,3}$|^[1-9][0-9]{2}$")
                         .match(QString::fromStdString(plan->getInternationalCallPrefix()))
                         .hasMatch(),
                 qPrintable(what));
        QVERIFY2(plan->getNationalNumberLength() >= 4 && plan->getNationalNumberLength() <= 13, qPrintable(what));
        // The flag: two regional indicator symbols, four UTF-8 bytes each.
        const QString flag = QString::fromStdString(plan->getFlag());
        // Counted in code points, because QString stores each of these symbols as a surrogate pair
        // and its own size would be 4.
        QCOMPARE(flag.toUcs4().size(), 2);
        // The symbols run in alphabetical order from U+1F1E6 for A. For FR the first is F, five
        // further on: U+1F1EB.
        QCOMPARE(flag.toUcs4()[0], 0x1F1E6u + uint(plan->getIsoCountryCode()[0] - 'A'));
        // The comparison is strict, so two countries with the same name fail as well. The first
        // entry has no predecessor and passes.
        QVERIFY2(previous.isEmpty() || sortKey(previous) < sortKey(what), qPrintable(previous + " before " + what));
        QVERIFY(!plan->isGeneric());
        previous = what;
    }
    // A sample from different regions, so that a gap in the table is noticed even when the total
    // count is high enough.
    for (const char *iso : {"US", "FR", "DE", "CN", "IN", "BR", "NG", "JP", "AU", "RU", "ZA", "EG", "MX", "TV", "XK"})
        QVERIFY2(isos.count(iso), iso);
    // The same objects on every call.
    QCOMPARE(Factory::get()->getDialPlans().front(), plans.front());
}

// The last two columns are the prefix dialled for calls abroad and the number of national digits.
// Rows marked as shared, like the one for 1, fix which country a calling code used by several
// countries leads to.
void TalvioDialPlanTest::lookups_data() {
    QTest::addColumn<QString>("ccc");
    QTest::addColumn<QString>("iso");
    QTest::addColumn<QString>("country");
    QTest::addColumn<QString>("icp");
    QTest::addColumn<int>("length");
    QTest::newRow("north american plan: United States") << "1"
                                                        << "US"
                                                        << "United States"
                                                        << "011" << 10;
    QTest::newRow("plus written") << "+33"
                                  << "FR"
                                  << "France"
                                  << "00" << 9;
    QTest::newRow("00 written") << "0044"
                                << "GB"
                                << "United Kingdom"
                                << "00" << 10;
    QTest::newRow("shared 7: Russia") << "7"
                                      << "RU"
                                      << "Russia"
                                      << "810" << 10;
    QTest::newRow("shared 61: Australia") << "61"
                                          << "AU"
                                          << "Australia"
                                          << "0011" << 9;
    QTest::newRow("three digits") << "225"
                                  << "CI"
                                  << "Côte d'Ivoire"
                                  << "00" << 10;
    QTest::newRow("Japan") << "81"
                           << "JP"
                           << "Japan"
                           << "010" << 10;
}

void TalvioDialPlanTest::lookups() {
    QFETCH(QString, ccc);
    QFETCH(QString, iso);
    QFETCH(QString, country);
    QFETCH(QString, icp);
    QFETCH(int, length);
    // The code may be written plain, with a plus or with 00: "33", "+33" and "0033" all mean the
    // same plan.
    auto plan = DialPlan::byCcc(ccc.toStdString());
    QCOMPARE(QString::fromStdString(plan->getIsoCountryCode()), iso);
    QCOMPARE(QString::fromStdString(plan->getCountry()), country);
    QCOMPARE(QString::fromStdString(plan->getInternationalCallPrefix()), icp);
    QCOMPARE(plan->getNationalNumberLength(), length);
    // Compares pointers, so the look-up by ISO code must give the very same object, here from a
    // code in lower case.
    QCOMPARE(DialPlan::byIso(iso.toLower().toStdString()), plan);
    QCOMPARE(DialPlan::lookupCccFromIso(iso.toStdString()), std::stoi(plan->getCountryCallingCode()));
    // The numeric look-up must settle shared codes the same way as the textual one: 1 gives the
    // United States in both.
    QCOMPARE(DialPlan::byCccAsInt(std::stoi(plan->getCountryCallingCode())), plan);
}

void TalvioDialPlanTest::formatPhoneNumber_data() {
    QTest::addColumn<QString>("ccc");
    QTest::addColumn<QString>("number");
    QTest::addColumn<bool>("escapePlus");
    QTest::addColumn<QString>("expected");
    // Without blanks this is 0612345678; the trunk 0 is dropped and +33 goes in front of
    // 612345678.
    QTest::newRow("national with trunk 0") << "33"
                                           << "06 12 34 56 78" << false << "+33612345678";
    // With escapePlus the plus is written as the plan's own international prefix, 00 for France,
    // so the result can be dialled as digits only.
    QTest::newRow("escaped plus") << "33"
                                  << "06.12.34.56.78" << true << "0033612345678";
    QTest::newRow("already international") << "33"
                                           << "+44 20 7946 0000" << false << "+442079460000";
    // The leading 00 is the plan's international prefix, so what follows is a complete foreign
    // number and 33 is not added.
    QTest::newRow("international prefix of the plan") << "33"
                                                      << "0044 20 7946 0000" << false << "+442079460000";
    QTest::newRow("no trunk prefix") << "49"
                                     << "30 123456" << false << "+4930123456";
    // The digits are 12125550100, one more than the ten of a national number: the leading 1 is
    // already the country code and must not be added again.
    QTest::newRow("north american with 1") << "1"
                                           << "1 (212) 555-0100" << false << "+12125550100";
    // Put together from the prefix 011, the country code 1 and the ten digits 2125550100.
    QTest::newRow("north american") << "1"
                                    << "212-555-0100" << true << "01112125550100";
    QTest::newRow("011 abroad from the US") << "1"
                                            << "011 33 612345678" << false << "+33612345678";
    // In Italy the leading 0 belongs to the number, so dropping it as a trunk prefix would give a
    // wrong number.
    QTest::newRow("Italy keeps its 0") << "39"
                                       << "06 1234 5678" << false << "+390612345678";
    // The four-digit prefix has to be tested before the trunk 0. Dropping just one zero would
    // leave 011336... and make a wrong Australian number of it.
    QTest::newRow("Australia 0011") << "61"
                                    << "0011 33 612345678" << false << "+33612345678";
    QTest::newRow("Australia national") << "61"
                                        << "02 9876 5432" << false << "+61298765432";
    // Text that is not a number comes back as it was, so a SIP user name can pass through this
    // call unharmed.
    QTest::newRow("not a number") << "33"
                                  << "alice" << false << "alice";
    // Removing the separators would leave nothing, so the input itself is returned and not an
    // empty string or a bare +33.
    QTest::newRow("no digit") << "33"
                              << "--" << false << "--";
    // Without a calling code only the blanks go: no country code is added and the leading 0 stays.
    QTest::newRow("generic plan") << ""
                                  << "06 12 34" << false << "061234";
}

void TalvioDialPlanTest::formatPhoneNumber() {
    QFETCH(QString, ccc);
    QFETCH(QString, number);
    QFETCH(bool, escapePlus);
    QFETCH(QString, expected);
    auto plan = DialPlan::byCcc(ccc.toStdString());
    // An empty code gives the generic plan and not null, so the call on the next line is valid for
    // every row.
    QCOMPARE(plan->isGeneric(), ccc.isEmpty());
    QCOMPARE(QString::fromStdString(plan->formatPhoneNumber(number.toStdString(), escapePlus)), expected);
}

// The country code is found from the leading digits, whatever its length: one digit for +1, two
// for +33, three for +225.
void TalvioDialPlanTest::e164() {
    QCOMPARE(DialPlan::lookupCccFromE164("+33612345678"), 33);
    QCOMPARE(DialPlan::lookupCccFromE164("+12125550100"), 1);
    QCOMPARE(DialPlan::lookupCccFromE164("+2250712345678"), 225);
    QCOMPARE(DialPlan::lookupCccFromE164("+8869123"), 886);
    // The plus is required here, although byCcc accepts a code written with 00.
    QCOMPARE(DialPlan::lookupCccFromE164("0033612345678"), -1);
    QCOMPARE(DialPlan::lookupCccFromE164("+"), -1);
    QCOMPARE(DialPlan::lookupCccFromE164("+x1"), -1);
    // Look-ups that find nothing give the generic plan, so callers can use the result without a
    // null check and ask isGeneric instead. The look-ups that return a number say the same with
    // -1.
    QVERIFY(DialPlan::byCcc("999")->isGeneric());
    QVERIFY(DialPlan::byCcc("abc")->isGeneric());
    QVERIFY(DialPlan::byIso("ZZ")->isGeneric());
    QCOMPARE(DialPlan::lookupCccFromIso("ZZ"), -1);
}

QTEST_GUILESS_MAIN(TalvioDialPlanTest)
#include "tst_talvio_dialplan.moc"
