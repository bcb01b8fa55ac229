#pragma once

#include <QLocale>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QTranslator>

#include <functional>

// A translator of the embedded translations (":/data/languages/<language>.qm").
// A miss in the context of an embedded QML document is logged at debug level; misses in the
// contexts of classes are not.
//
// The static functions hold the start-up logic of the translators, the locale and the fonts;
// App's installTranslators, installTranslatorForLocale, setLocale and initFonts call them.
class DefaultTranslatorCore : public QTranslator {
public:
    explicit DefaultTranslatorCore(QObject *parent = nullptr);
    ~DefaultTranslatorCore() override;

    QString translate(const char *context, const char *sourceText, const char *disambiguation = nullptr,
                      int n = -1) const override;

    // Base names of the embedded QML documents (file-selector variants excluded).
    const QSet<QString> &getQmlDocumentNames() const { return qmlDocumentNames; }

    // Loads the translation file of the locale (underscore name, shortened at "_" and "." from
    // the right until a file is found) from ":/data/languages/" into the translator. When that
    // works and the application accepts the translator, makes the locale the default locale and
    // returns true; otherwise returns false and changes nothing.
    static bool installTranslatorForLocale(QTranslator *translator, const QLocale &locale);

    // Installs the English translator (fatal "Unable to install default translator." when it
    // cannot be installed), sets `locale` to English, then installs the translator of the system
    // language when there is an embedded file for it: logs "installed sys locale <name>" and calls
    // setLocale with the system locale's name. systemLocaleName defaults to the system's.
    static void installTranslators(QTranslator *defaultTranslator, QTranslator *systemTranslator, QLocale &locale,
                                   const std::function<void(const QString &)> &setLocale,
                                   const QString &systemLocaleName = QLocale::system().name());

    // The locale for App::setLocale: the locale of that name, or the system locale when empty.
    static QLocale localeForName(const QString &name);

    // Adds every font under ":/font/", ":/emoji/font/" and ":/other/font/" to the application
    // fonts and returns the family names they carry, each once, in loading order.
    static QStringList initFonts();

private:
    QSet<QString> qmlDocumentNames;
};
