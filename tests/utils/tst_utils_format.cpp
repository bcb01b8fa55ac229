// Date, time and elapsed-time texts, initials, name parts, text tests, country names and message text helpers.
#include "utils/Countries.hpp"
#include "utils/Utils.hpp"

#include <QCoreApplication>
#include <QJsonDocument>
#include <QTest>
#include <QTranslator>

namespace {
// Picks a day of the current year that is neither today nor yesterday, so that the word-based
// answers cannot get in the way. It is 3 March unless that would clash: on 4 March, 3 March is
// yesterday, so 3 June is returned. In January the day still lies ahead of today, so callers may
// rely on the year but not on the day being past.
QDate earlierDayOfThisYear() {
    const QDate today = QDate::currentDate();
    QDate day(today.year(), 3, 3);
    if (day == today || day == today.addDays(-1)) day = QDate(today.year(), 6, 3);
    return day;
}
} // namespace

// Runs its private slots through Qt Test: a slot named like another with _data appended fills the
// table of rows which that other slot then reads with QFETCH. The expected texts depend on two
// process-wide settings, the default locale and the installed translators. initTestCase() sets
// both, and init() restores the translator before every row.
class TestUtilsFormat : public QObject {
    Q_OBJECT
    QTranslator mEnglish;

    // Replaces the English catalogue with the one for the given language. English goes first, so a
    // name the new catalogue lacks cannot be answered in English. When the load fails nothing new
    // is installed, yet English is already out, and the false result makes the caller's QVERIFY
    // stop the test. Qt keeps just a pointer, so the translator must outlive its use and the
    // caller removes it.
    bool useCatalogue(QTranslator &translator, const QString &language) {
        QCoreApplication::removeTranslator(&mEnglish);
        return translator.load(QStringLiteral(":/data/languages/%1.qm").arg(language)) &&
               QCoreApplication::installTranslator(&translator);
    }

private slots:
    // Runs once before any data function. The locale has to be fixed this early because
    // formatDate_data() builds one of its expected texts with QLocale(), which must match what the
    // formatter uses.
    void initTestCase() {
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        QVERIFY(mEnglish.load(QStringLiteral(":/data/languages/en.qm")));
        QVERIFY(QCoreApplication::installTranslator(&mEnglish));
    }

    // Removing before installing keeps a single entry for mEnglish in Qt's translator list. It
    // also repairs the state after countryNames(), which takes English out and may return early on
    // a failed check.
    void init() {
        QCoreApplication::removeTranslator(&mEnglish);
        QCoreApplication::installTranslator(&mEnglish);
    }

    // An empty format column asks for the default date text. Most dates are derived from the
    // current day, since the words Today and Yesterday depend on when the test runs.
    void formatDate_data() {
        QTest::addColumn<QDateTime>("date");
        QTest::addColumn<bool>("includeTime");
        QTest::addColumn<bool>("includeDateIfToday");
        QTest::addColumn<QString>("format");
        QTest::addColumn<QString>("text");
        const QDate today = QDate::currentDate();
        const QDateTime todayAt0905(today, QTime(9, 5));
        const QDateTime yesterday2359(today.addDays(-1), QTime(23, 59));
        const QDateTime earlier(earlierDayOfThisYear(), QTime(10, 0));
        // A fixed past year, so the year belongs in the default text: "03 March 2020" here,
        // against day and month alone for a date in the current year.
        const QDateTime lastYears(QDate(2020, 3, 3), QTime(10, 0));
        QTest::newRow("invalid") << QDateTime() << true << true << QString() << QString();
        QTest::newRow("today") << todayAt0905 << true << true << QString() << "Today | 09:05";
        // With includeDateIfToday off, today's value shrinks to its time. The flag acts on today
        // alone: the row "yesterday not today" passes the same false and still expects the word
        // Yesterday.
        QTest::newRow("today time only") << todayAt0905 << true << false << QString() << "09:05";
        QTest::newRow("yesterday") << yesterday2359 << true << true << QString() << "Yesterday | 23:59";
        QTest::newRow("yesterday not today") << yesterday2359 << true << false << QString() << "Yesterday | 23:59";
        // The day changes with the calendar, so the expected text is computed: 3 March gives "03
        // March", with a two-digit day and no year.
        QTest::newRow("this year without time")
                << earlier << false << true << QString() << QLocale().toString(earlier.date(), "dd MMMM");
        QTest::newRow("3 March 2020 without time") << lastYears << false << true << QString() << "03 March 2020";
        QTest::newRow("3 March 2020") << lastYears << true << true << QString() << "03 March 2020 | 10:00";
        // A custom format does not bring back a date that includeDateIfToday has suppressed: the
        // result stays "09:05".
        QTest::newRow("format today") << todayAt0905 << true << false << "dd/MM"
                                      << "09:05";
        // The custom format replaces the whole default date text, year included, while the time is
        // still appended after the bar.
        QTest::newRow("format earlier day") << lastYears << true << false << "dd/MM"
                                            << "03/03 | 10:00";
        // The word Yesterday wins over a custom format, and without a time there is no trailing
        // bar.
        QTest::newRow("format keeps yesterday") << yesterday2359 << false << true << "dd/MM"
                                                << "Yesterday";
    }

    void formatDate() {
        QFETCH(QDateTime, date);
        QFETCH(bool, includeTime);
        QFETCH(bool, includeDateIfToday);
        QFETCH(QString, format);
        QFETCH(QString, text);
        QCOMPARE(Utils::formatDate(date, includeTime, includeDateIfToday, format), text);
    }

    // Rows hold an age in seconds, not a date, because the test subtracts it from the clock at the
    // moment it runs. Ages are cut down to whole units: 90 s is one full minute and 30 s over,
    // hence "1 m".
    void formatDateElapsedTime_data() {
        QTest::addColumn<qint64>("secondsAgo");
        QTest::addColumn<QString>("text");
        const QDateTime now = QDateTime::currentDateTime();
        QTest::newRow("30 s") << qint64(30) << "30 s";
        QTest::newRow("90 s") << qint64(90) << "1 m";
        // The extra 10 seconds put the age clearly past the two-hour mark: 7210 / 3600 still gives
        // 2.
        QTest::newRow("2 h") << qint64(7200 + 10) << "2 h";
        // Ages counted in days are shown as a weekday name. The expected name comes from the C
        // locale, so it is the full English name whatever the default locale.
        QTest::newRow("2 days") << qint64(2 * 86400 + 5)
                                << QLocale::c().toString(now.addSecs(-(2 * 86400 + 5)).date(), "dddd");
        // Seven days and a few seconds is still a weekday name, the same one as today's. The
        // switch to a date comes with the eighth day.
        QTest::newRow("7 days") << qint64(7 * 86400 + 5)
                                << QLocale::c().toString(now.addSecs(-(7 * 86400 + 5)).date(), "dddd");
        // The expected value calls formatDate() itself, without time, so this row checks that the
        // older age is handed over to it and not how the date is worded.
        QTest::newRow("8 days") << qint64(8 * 86400 + 5)
                                << Utils::formatDate(now.addSecs(-(8 * 86400 + 5)), false, true, QString());
    }

    void formatDateElapsedTime() {
        QFETCH(qint64, secondsAgo);
        QFETCH(QString, text);
        QCOMPARE(Utils::formatDateElapsedTime(QDateTime::currentDateTime().addSecs(-secondsAgo)), text);
    }

    // With dots on, the result is a clock text, otherwise a text with units. Seconds are the
    // input, unlike formatDuration(), which takes milliseconds.
    void formatElapsedTime_data() {
        QTest::addColumn<int>("seconds");
        QTest::addColumn<bool>("dots");
        QTest::addColumn<QString>("text");
        QTest::newRow("59") << 59 << true << "00:59";
        QTest::newRow("65") << 65 << true << "01:05";
        // 3725 = 1 x 3600 + 2 x 60 + 5. The hour field appears once there is a full hour; 65 gives
        // just "01:05".
        QTest::newRow("3725") << 3725 << true << "01:02:05";
        QTest::newRow("0") << 0 << true << "00:00";
        QTest::newRow("36005") << 36005 << true << "10:00:05";
        QTest::newRow("3725 words") << 3725 << false << "1h 2min 5s";
        QTest::newRow("65 words") << 65 << false << "1min 5s";
        // Parts equal to zero are left out: 3605 is 1 h, 0 min and 5 s, and the minutes vanish.
        // With nothing but zeros "0s" remains, so the text is not empty.
        QTest::newRow("3605 words") << 3605 << false << "1h 5s";
        QTest::newRow("0 words") << 0 << false << "0s";
        QTest::newRow("7322 words") << 7322 << false << "2h 2min 2s";
        // From 86400 seconds on, the clock form gives way to a count of one larger unit, so dots
        // set to true still expects words here.
        QTest::newRow("one day") << 86400 << true << "1 day";
        QTest::newRow("two days") << 172800 << true << "2 days";
        QTest::newRow("one week") << 604800 << true << "1 week";
        // A month counts as 30 days: 2592000 = 30 x 86400, and twice that is "2 months".
        QTest::newRow("two months") << 2 * 2592000 << false << "2 months";
        // A year is twelve such months, 360 days: 12 x 2592000 = 31104000.
        QTest::newRow("one year") << 31104000 << true << "1 year";
        // A clock that went backwards never shows a negative time.
        QTest::newRow("negative") << -61 << true << "00:00";
        QTest::newRow("negative words") << -61 << false << "0s";
    }

    void formatElapsedTime() {
        QFETCH(int, seconds);
        QFETCH(bool, dots);
        QFETCH(QString, text);
        QCOMPARE(Utils::formatElapsedTime(seconds, dots), text);
    }

    // The argument is in milliseconds: 2 x 3600 x 1000 is two hours and gives a clock text with
    // seconds.
    void formatDurationTexts() {
        // The duration alone counts, whatever the hour: a day or more is never shown as a clock time.
        QCOMPARE(Utils::formatDuration(2 * 3600 * 1000), QStringLiteral("02:00:00"));
        // Exactly one day is worded as Tomorrow, while longer spans are counted in days.
        QCOMPARE(Utils::formatDuration(86400 * 1000), QStringLiteral("Tomorrow"));
        // 259200000 still fits an int. Thirty days make 2592000000, which does not, hence the LL
        // in the next check and the need for a 64-bit parameter.
        QCOMPARE(Utils::formatDuration(3 * 86400 * 1000), QStringLiteral("3 days"));
        // Beyond what an int of milliseconds holds (24.8 days).
        QCOMPARE(Utils::formatDuration(30LL * 86400 * 1000), QStringLiteral("30 days"));
    }

    // Day, month, hour, minute and second all differ in this date, so a helper that mixes up two
    // fields gives a visibly wrong text. The names are English because of the locale set in
    // initTestCase().
    void dateStrings() {
        const QDateTime date(QDate(2025, 3, 4), QTime(10, 5, 6));
        // The QDate overload writes a comma and no year. The QDateTime overload two lines below
        // writes the year and no comma, so the two are not interchangeable.
        QCOMPARE(Utils::toDateString(date.date()), QStringLiteral("Tue 4, March"));
        QCOMPARE(Utils::toDateString(date.date(), "yyyy"), QStringLiteral("2025"));
        QCOMPARE(Utils::toDateString(date), QStringLiteral("Tue 4 March 2025"));
        // The day has no leading zero here, unlike the "03 March 2020" of formatDate().
        QCOMPARE(Utils::toDateDayString(date), QStringLiteral("4"));
        QCOMPARE(Utils::toDateHourString(date), QStringLiteral("10:05"));
        QCOMPARE(Utils::toDateDayNameString(date), QStringLiteral("Tue"));
        QCOMPARE(Utils::toDateMonthString(date), QStringLiteral("March"));
        QCOMPARE(Utils::toDateMonthAndYearString(date), QStringLiteral("March 2025"));
        QCOMPARE(Utils::formatTime(date), QStringLiteral("10:05"));
        QCOMPARE(Utils::toDateTimeString(date), QStringLiteral("2025/03/04 10:05:06"));
        QCOMPARE(Utils::toTimeString(date), QStringLiteral("10:05:06"));
        QCOMPARE(Utils::toTimeString(date, "hh:mm"), QStringLiteral("10:05"));
        // Today's value ignores the caller's format.
        const QDateTime today(QDate::currentDate(), QTime(8, 1, 2));
        QCOMPARE(Utils::toDateTimeString(today, "yyyy"), QStringLiteral("08:01:02"));
    }

    // The view replaces a named time zone by the plain offset that applied at that date. Instant,
    // clock time and offset are checked together, since a conversion to UTC would keep the instant
    // and still show 12:30 in place of 14:30.
    void fixedOffsetView() {
        const QTimeZone paris("Europe/Paris");
        // Without zone data the dates below could not be built as intended, so the test is skipped
        // and not failed.
        if (!paris.isValid()) QSKIP("no time zone data for Europe/Paris");
        const QDateTime summer(QDate(2025, 7, 1), QTime(14, 30), paris);
        const QDateTime view = Utils::toFixedOffsetDateTime(summer);
        QCOMPARE(view.toMSecsSinceEpoch(), summer.toMSecsSinceEpoch());
        QCOMPARE(view.time(), QTime(14, 30));
        // Paris is two hours ahead of UTC in July: 2 x 3600 = 7200.
        QCOMPARE(view.offsetFromUtc(), 7200);
        QCOMPARE(Utils::toTimeString(summer, "hh:mm"), QStringLiteral("14:30"));
        // In January the offset is one hour, 3600 s. Having both seasons shows that the offset
        // follows the value's own date and not the day of the run.
        const QDateTime winter(QDate(2025, 1, 10), QTime(9, 0), paris);
        QCOMPARE(Utils::toFixedOffsetDateTime(winter).offsetFromUtc(), 3600);
        // The text shows the clock time of the value's own zone, with no conversion to the zone of
        // the machine.
        QCOMPARE(Utils::toDateTimeString(winter), QStringLiteral("2025/01/10 09:00:00"));
    }

    void comparisonsAndArithmetic() {
        const QDate today = QDate::currentDate();
        QVERIFY(Utils::isCurrentDay(QDateTime::currentDateTime()));
        QVERIFY(!Utils::isCurrentDay(QDateTime(today.addDays(-1), QTime(12, 0))));
        // Normally the same day number one month back, so comparing day numbers alone would not be
        // enough. addMonths() falls back to the last valid day where needed: 31 March becomes the
        // end of February.
        QVERIFY(!Utils::isCurrentDay(QDateTime(today.addMonths(-1), QTime(12, 0))));
        QVERIFY(Utils::isCurrentDay(today));
        QVERIFY(!Utils::isCurrentDay(today.addYears(-1)));
        QVERIFY(Utils::isCurrentMonth(today));
        // The month number matches but the year differs, so a month counts as current only
        // together with its year.
        QVERIFY(!Utils::isCurrentMonth(today.addYears(-1)));
        QVERIFY(Utils::isCurrentYear(QDate(today.year(), 1, 1)));
        // Day 1 exists in every month. Using today's day number could build an invalid date, as 29
        // February has no match in the year before.
        QVERIFY(!Utils::isCurrentYear(QDate(today.year() - 1, today.month(), 1)));
        QVERIFY(Utils::datesAreEqual(QDate(2025, 3, 4), QDate(2025, 3, 4)));
        QVERIFY(!Utils::datesAreEqual(QDate(2025, 3, 4), QDate(2024, 3, 4)));
        QVERIFY(Utils::dateIsInMonth(QDate(2025, 3, 4), 3, 2025));
        QVERIFY(!Utils::dateIsInMonth(QDate(2025, 3, 4), 3, 2024));

        // The result is second minus first: 90 minutes x 60 = 5400, and negative when the
        // arguments are swapped.
        QCOMPARE(Utils::secsTo("09:00", "10:30"), 5400);
        QCOMPARE(Utils::secsTo("10:30", "09:00"), -5400);
        // A text that is no time gives 0, the same value as two equal times, so callers cannot
        // tell the two cases apart.
        QCOMPARE(Utils::secsTo("nine", "10:30"), 0);
        QCOMPARE(Utils::timeOffset(QTime(9, 0), QTime(9, 1, 30)), 90);
        const QDateTime start(QDate(2025, 3, 4), QTime(23, 0));
        QCOMPARE(Utils::timeOffset(start, start.addSecs(7200)), 7200);
        // Days are counted by calendar date and not by 24-hour spans: 23:00 plus two hours lies on
        // the next date, so the answer is 1 after 7200 seconds.
        QCOMPARE(Utils::daysOffset(start, start.addSecs(7200)), 1);
        QCOMPARE(Utils::daysOffset(start, start.addDays(-3)), -3);
        QCOMPARE(Utils::addSecs(start, 60), start.addSecs(60));
        QCOMPARE(Utils::addYears(start, 5).date(), QDate(2030, 3, 4));
        QCOMPARE(Utils::getYear(QDate(2025, 3, 4)), 2025);

        // Seconds and milliseconds start at zero, and without a zone argument the system zone
        // applies.
        const QDateTime created = Utils::createDateTime(QDate(2025, 3, 4), 9, 15);
        QCOMPARE(created.date(), QDate(2025, 3, 4));
        QCOMPARE(created.time(), QTime(9, 15, 0, 0));
        QCOMPARE(created.timeZone(), QTimeZone::systemTimeZone());
        const QDateTime utc = Utils::createDateTime(QDate(2025, 3, 4), 9, 15, QTimeZone::utc());
        QCOMPARE(utc.offsetFromUtc(), 0);
        // secsTo() compares instants, so the different zones add nothing. The 5 seconds leave room
        // for the two clock reads, and qAbs() makes their order irrelevant.
        QVERIFY(qAbs(Utils::getCurrentDateTimeUtc().secsTo(Utils::getCurrentDateTimeLocal())) < 5);
    }

    // Blanks and dots separate words, and each usable word can give one initial in upper case.
    // letterCount is an upper limit: a single word with a limit of 2 gives one letter.
    void initials_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("letterCount");
        QTest::addColumn<QString>("initials");
        QTest::newRow("john doe") << "john doe" << 2 << "JD";
        QTest::newRow("john.doe") << "john.doe" << 2 << "JD";
        QTest::newRow("john") << "john" << 2 << "J";
        QTest::newRow("three words") << "john doe smith" << 2 << "JD";
        QTest::newRow("one letter count") << "john doe" << 1 << "J";
        QTest::newRow("three letter count") << "john doe" << 3 << "JD";
        // Two separators in a row leave an empty word between them, which must be skipped and not
        // counted.
        QTest::newRow("two blanks") << "john  doe" << 2 << "JD";
        // An emoji at the very start stands alone: "smile" adds nothing although two initials are
        // allowed.
        QTest::newRow("emoji first") << QStringLiteral(u"😀 smile") << 2 << QStringLiteral(u"😀");
        QTest::newRow("accent") << QStringLiteral(u"élodie martin") << 2 << QStringLiteral(u"ÉM");
        QTest::newRow("empty") << "" << 2 << "";
        QTest::newRow("one letter") << "a" << 2 << "A";
        QTest::newRow("leading blank") << " john doe" << 2 << "JD";
        QTest::newRow("leading dot") << ".doe" << 2 << "D";
        QTest::newRow("only separators") << " . ." << 2 << "";
        // Letters outside the basic plane are whole code points, never half a surrogate pair.
        QTest::newRow("astral letter") << QStringLiteral(u"𝒜lice bob") << 2 << QStringLiteral(u"𝒜B");
        // The emoji rule depends on position: as a second initial the emoji is kept next to the
        // letter before it.
        QTest::newRow("emoji second") << QStringLiteral(u"bob 😀x") << 2 << QStringLiteral(u"B😀");
        // This family is one visible sign made of several emoji linked by joiners. Its first code
        // point is taken, leaving the man alone.
        QTest::newRow("family emoji") << QStringLiteral(u"👨‍👩‍👧 home") << 2 << QStringLiteral(u"👨");
        // Initials are letters (or digits, or an emoji): the marks around a name are not.
        QTest::newRow("quoted nickname") << QStringLiteral("Bob \"Builder\"") << 2 << "BB";
        QTest::newRow("leading quote") << QStringLiteral("\"Bob\" Smith") << 2 << "BS";
        // A word made of marks alone gives no initial, so the single B comes from the next word.
        QTest::newRow("only a quote") << QStringLiteral("\" Bob") << 2 << "B";
        QTest::newRow("brackets") << QStringLiteral("(home) Ann") << 2 << "HA";
        QTest::newRow("digit") << QStringLiteral("2nd floor") << 2 << "2F";
        // Letters are taken in storage order, the first of each word. Arabic has no upper case, so
        // they stay unchanged.
        QTest::newRow("right to left") << QStringLiteral(u"محمد علي") << 2 << QStringLiteral(u"مع");
        // The leading quote is passed over before the emoji rule is applied, so the emoji still
        // counts as first and stands alone.
        QTest::newRow("quote before an emoji") << QStringLiteral(u"\"😀 smile") << 2 << QStringLiteral(u"😀");
        QTest::newRow("no letter") << QStringLiteral("\"-- !!") << 2 << "";
        // Two is a fixed ceiling: asking for three initials from three words still returns two.
        QTest::newRow("two letters at most") << "a b c" << 3 << "AB";
    }

    void initials() {
        QFETCH(QString, name);
        QFETCH(int, letterCount);
        QFETCH(QString, initials);
        const QString result = Utils::getInitials(name, letterCount);
        QCOMPARE(result, initials);
        // Equality alone would accept half a surrogate pair if the expected text contained the
        // same half. This check rejects it in any case.
        QVERIFY(result.isValidUtf16());
    }

    // The full name is cut at its first blank: what precedes it is the given name and all the rest
    // the family name, so "Maria Lopez" stays together.
    void nameParts() {
        QCOMPARE(Utils::getGivenNameFromFullName("Ana Maria Lopez"), QStringLiteral("Ana"));
        QCOMPARE(Utils::getFamilyNameFromFullName("Ana Maria Lopez"), QStringLiteral("Maria Lopez"));
        QCOMPARE(Utils::getFamilyNameFromFullName("Ana"), QString());
        QCOMPARE(Utils::getGivenNameFromFullName(""), QString());
        // Just one blank is dropped at the cut, so the second one stays at the front of the family
        // name.
        QCOMPARE(Utils::getFamilyNameFromFullName("Ana  Lopez"), QStringLiteral(" Lopez"));
    }

    // An integer here is a non-empty run of the digits 0 to 9. Signs, decimal points and
    // surrounding blanks are refused, and leading zeros are accepted.
    void isInteger_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("integer");
        QTest::newRow("0042") << "0042" << true;
        QTest::newRow("minus three") << "-3" << false;
        QTest::newRow("4.5") << "4.5" << false;
        QTest::newRow("empty") << "" << false;
        QTest::newRow("trailing blank") << "12 " << false;
        // In a regular expression "$" also matches before a final line feed, so a pattern ending
        // that way would let "12\n" through.
        QTest::newRow("trailing line feed") << "12\n" << false;
        // Unicode-aware digit tests such as QChar::isDigit() accept these characters, so this row
        // and the next two fail if such a test replaces the ASCII range.
        QTest::newRow("arabic-indic digits") << QStringLiteral(u"١٢") << false;
        QTest::newRow("fullwidth digits") << QStringLiteral(u"１２") << false;
        QTest::newRow("devanagari digit among ASCII") << QStringLiteral(u"12३4") << false;
    }

    void isInteger() {
        QFETCH(QString, text);
        QFETCH(bool, integer);
        QCOMPARE(Utils::isInteger(text), integer);
    }

    // A pattern that does not compile gives false, even for an empty text. Otherwise a match
    // anywhere in the text is enough unless the pattern is anchored, and the options of the
    // expression apply.
    void stringMatchFormat() {
        QVERIFY(!Utils::stringMatchFormat("abc", QRegularExpression("(")));
        QVERIFY(!Utils::stringMatchFormat("", QRegularExpression("(")));
        QVERIFY(Utils::stringMatchFormat("abc", QRegularExpression("b")));
        QVERIFY(!Utils::stringMatchFormat("abc", QRegularExpression("^b")));
        QVERIFY(Utils::stringMatchFormat("ABC", QRegularExpression("b", QRegularExpression::CaseInsensitiveOption)));
    }

    // The table links numeric territory codes to keys. The codes are written as numbers so that
    // the checks do not depend on how Qt names its enum values.
    void countryTable() {
        const auto &entries = Countries::entries();
        // Adding or removing a territory means changing this number too.
        QCOMPARE(entries.size(), 223);
        QCOMPARE(QString::fromLatin1(Countries::keyFor(QLocale::Territory(5))), QStringLiteral("AmericanSamoa"));
        QCOMPARE(QString::fromLatin1(Countries::keyFor(QLocale::Territory(29))),
                 QStringLiteral("BosniaAndHerzegowina"));
        // A key is an identifier and not the displayed name: countryNames() expects "Eswatini" for
        // this same territory 76.
        QCOMPARE(QString::fromLatin1(Countries::keyFor(QLocale::Territory(76))), QStringLiteral("Swaziland"));
        QCOMPARE(QString::fromLatin1(Countries::keyFor(QLocale::Territory(101))), QStringLiteral("GuineaBissau"));
        QCOMPARE(QString::fromLatin1(Countries::keyFor(QLocale::Territory(102))), QStringLiteral("Guinea"));
        QCOMPARE(QString::fromLatin1(Countries::keyFor(QLocale::Territory(174))),
                 QStringLiteral("DemocraticRepublicOfKorea"));
        QCOMPARE(QString::fromLatin1(Countries::keyFor(QLocale::Territory(218))), QStringLiteral("RepublicOfKorea"));
        QCOMPARE(QString::fromLatin1(Countries::keyFor(QLocale::Territory(261))), QStringLiteral("Zimbabwe"));
        // Three ways of having no key: 2 is a gap among the codes, 0 lies below them, and 262
        // directly follows 261, which has one. Callers must handle the null result.
        QVERIFY(!Countries::keyFor(QLocale::Territory(2)));
        QVERIFY(!Countries::keyFor(QLocale::Territory(0)));
        QVERIFY(!Countries::keyFor(QLocale::Territory(262)));
        // Starts at 1 because each entry is compared with the one before it. The strict comparison
        // rules out duplicates as well as disorder: codes 5 and 5 would fail.
        for (qsizetype i = 1; i < entries.size(); ++i)
            QVERIFY(entries.at(i - 1).code < entries.at(i).code);
    }

    // A name comes from the installed catalogue when it has one, otherwise from Qt. The blocks
    // depend on their order, as each one changes which translator is active.
    void countryNames() {
        // English catalogue.
        QCOMPARE(Utils::getCountryName(QLocale::Territory(5)), QStringLiteral("American Samoa"));
        // Territory 2 has no key in the table, so there is nothing to translate and Qt's own name
        // is returned even with a catalogue installed.
        QCOMPARE(Utils::getCountryName(QLocale::Territory(2)), QLocale::territoryToString(QLocale::Territory(2)));
        QCOMPARE(Utils::getCountryName(QLocale::Territory(0)), QLocale::territoryToString(QLocale::Territory(0)));
        // No catalogue: Qt's name, never the key.
        QCoreApplication::removeTranslator(&mEnglish);
        QCOMPARE(Utils::getCountryName(QLocale::Territory(5)), QLocale::territoryToString(QLocale::Territory(5)));
        // Needed beside the previous check, which would also pass if Qt's name happened to be
        // spelled like the key.
        QVERIFY(Utils::getCountryName(QLocale::Territory(5)) != QStringLiteral("AmericanSamoa"));
        // French and German catalogues.
        QTranslator french;
        QVERIFY(useCatalogue(french, "fr"));
        QCOMPARE(Utils::getCountryName(QLocale::Territory(4)), QStringLiteral(u"Algérie"));
        QCOMPARE(Utils::getCountryName(QLocale::Territory(76)), QStringLiteral("Eswatini"));
        QCOMPARE(Utils::getCountryName(QLocale::Territory(2)), QLocale::territoryToString(QLocale::Territory(2)));
        // Qt searches all installed translators, newest first. Left in place, French could answer
        // for names that the German catalogue lacks.
        QCoreApplication::removeTranslator(&french);
        QTranslator german;
        QVERIFY(useCatalogue(german, "de"));
        QCOMPARE(Utils::getCountryName(QLocale::Territory(76)), QStringLiteral("Eswatini"));
        QCOMPARE(Utils::getCountryName(QLocale::Germany), QStringLiteral("Deutschland"));
        // A German name equal to its key falls back to Qt's name.
        QCOMPARE(Utils::getCountryName(QLocale::Territory(1)), QLocale::territoryToString(QLocale::Territory(1)));
        // The local translator is taken out before it goes out of scope. English returns with the
        // next init().
        QCoreApplication::removeTranslator(&german);
    }

    // The search ignores case, but the text keeps its own spelling: searching "DOE" marks "Doe".
    // The result is rich text, so everything outside the added tags has to be escaped.
    void boldTextPart_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("part");
        QTest::addColumn<QString>("result");
        QTest::newRow("case of the text kept") << "John Doe"
                                               << "DOE"
                                               << "John <b>Doe</b>";
        // Qt finds an empty string at every position, so an empty search needs its own answer: no
        // tags at all.
        QTest::newRow("empty search") << "John Doe"
                                      << ""
                                      << "John Doe";
        QTest::newRow("absent") << "John Doe"
                                << "zed"
                                << "John Doe";
        QTest::newRow("at the start") << "John Doe"
                                      << "jo"
                                      << "<b>Jo</b>hn Doe";
        QTest::newRow("whole text") << "Ann"
                                    << "Ann"
                                    << "<b>Ann</b>";
        // Matches are taken from left to right and marked one by one. In "banana" the two
        // neighbouring "an" get separate tags and are not merged.
        QTest::newRow("every occurrence") << "ana banana"
                                          << "an"
                                          << "<b>an</b>a b<b>an</b><b>an</b>a";
        // The searched part is literal text. Read as an expression, the dot would match every
        // character.
        QTest::newRow("plain text, not an expression") << "a.b axb"
                                                       << "."
                                                       << "a<b>.</b>b axb";
        QTest::newRow("markup shown as written") << "<img src=\"http://x\">Eve & Co"
                                                 << "eve"
                                                 << "&lt;img src=&quot;http://x&quot;&gt;<b>Eve</b> &amp; Co";
        // Escaping does not depend on a match: with an empty search the markup must still come out
        // as visible text.
        QTest::newRow("markup without a match") << "<i>Bob</i>"
                                                << ""
                                                << "&lt;i&gt;Bob&lt;/i&gt;";
    }

    void boldTextPart() {
        QFETCH(QString, text);
        QFETCH(QString, part);
        QFETCH(QString, result);
        QCOMPARE(Utils::boldTextPart(text, part), result);
    }

    // Blanks, joiners and variation selectors may accompany emoji, while a single ordinary
    // character makes the answer false.
    void isOnlyEmojis_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("only");
        QTest::newRow("two emoji and a blank") << QStringLiteral(u"😀 🚀") << true;
        QTest::newRow("letter among emoji") << QStringLiteral(u"😀a🚀") << false;
        // Blanks alone count as true but an empty text does not, so a caller that needs a real
        // emoji has to test for blank messages separately.
        QTest::newRow("blanks") << "   " << true;
        QTest::newRow("empty") << "" << false;
        QTest::newRow("family") << QStringLiteral(u"👨‍👩‍👧") << true;
        QTest::newRow("heart with selector") << QStringLiteral(u"❤️") << true;
        // Unicode gives plain digits the Emoji property, so a test based on that property alone
        // would wrongly accept "1".
        QTest::newRow("digit") << "1" << false;
        // Characters at the limits of the accepted ranges, which catch a "<" written for "<=".
        // U+2194 is accepted here and its neighbour U+2193 is refused in the next row.
        QTest::newRow("range ends") << QStringLiteral(u"\u2194\u2199\u21A9\u21AA\u25AA\u25FE\U0001F000\U0001FAFF")
                                    << true;
        QTest::newRow("just outside") << QStringLiteral(u"\u2193") << false;
    }

    void isOnlyEmojis() {
        QFETCH(QString, text);
        QFETCH(bool, only);
        QCOMPARE(Utils::isOnlyEmojis(text), only);
    }

    void messageTests() {
        QVERIFY(Utils::isEmptyMessage(" \t\n\r "));
        QVERIFY(Utils::isEmptyMessage(""));
        QVERIFY(!Utils::isEmptyMessage(" a "));
        const QString body = QStringLiteral(u"<b>x</b> & 😀");
        // The body comes back unchanged: neither the markup nor the ampersand is escaped, and the
        // emoji gets no tags around it.
        QCOMPARE(Utils::encodeEmojiToQmlRichFormat(body), body);
    }

    // A lifetime is expressed in the largest unit that divides it without remainder, with singular
    // or plural to match.
    void ephemeralTime_data() {
        QTest::addColumn<int>("seconds");
        QTest::addColumn<QString>("text");
        QTest::newRow("60") << 60 << "1 minute";
        QTest::newRow("3600") << 3600 << "1 hour";
        QTest::newRow("86400") << 86400 << "1 day";
        QTest::newRow("259200") << 259200 << "3 days";
        QTest::newRow("604800") << 604800 << "1 week";
        // Other lifetimes (another client's) in their largest whole unit, else in seconds.
        QTest::newRow("7200") << 7200 << "2 hours";
        QTest::newRow("1209600") << 1209600 << "2 weeks";
        // 2592000 / 86400 = 30 whole days, but 30 days are not whole weeks, so days are used.
        // There is no month here, unlike in formatElapsedTime().
        QTest::newRow("30 days") << 2592000 << "30 days";
        // 90 is not a multiple of 60, so it stays in seconds and is not rounded to a minute.
        QTest::newRow("90") << 90 << "90 seconds";
        // Zero is divisible by every unit, so it needs its own treatment to end up in seconds,
        // with the plural.
        QTest::newRow("0") << 0 << "0 seconds";
        QTest::newRow("1") << 1 << "1 second";
    }

    void ephemeralTime() {
        QFETCH(int, seconds);
        QFETCH(QString, text);
        QCOMPARE(Utils::getEphemeralFormatedTime(seconds), text);
    }
};

// Creates a QCoreApplication, which the translators need, without a GUI. The .moc include below is
// required because the Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(TestUtilsFormat)
#include "tst_utils_format.moc"
