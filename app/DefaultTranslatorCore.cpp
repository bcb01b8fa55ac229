/*
 * Looks up translations, reports missed QML texts, and sets up translators and fonts at start-up.
 * The constructor collects the names of the embedded QML documents, and translate compares the
 * context of a miss with them. English is installed before the system language because Qt asks the
 * translator installed last first, so a text missing there can still be found in English.
 */
#include "app/DefaultTranslatorCore.hpp"

#include <QCoreApplication>
#include <QDirIterator>
#include <QFileInfo>
#include <QFont>
#include <QFontDatabase>
#include <QLoggingCategory>
#include <QResource>

#include "app/Constants.hpp"

namespace {
// The family of the colour emoji font of the program's resources.
const QString EmojiFamily = QStringLiteral("Noto Color Emoji");

// The marker counts anywhere in the path, so folders below a variant match too: ":/ui/+mac/parts"
// gives true.
bool isVariantFolder(const QString &path) {
    static const QStringList variants = {QStringLiteral("+linux"), QStringLiteral("+mac"), QStringLiteral("+windows"),
                                         QStringLiteral("+custom"), QStringLiteral("+5.9")};
    for (const QString &variant : variants)
        if (path.contains(variant)) return true;
    return path.startsWith(QStringLiteral(":/QtQuick"));
}
} // namespace

DefaultTranslatorCore::DefaultTranslatorCore(QObject *parent) : QTranslator(parent) {
    QDirIterator it(QStringLiteral(":"), QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        const QFileInfo info = it.fileInfo();
        if (info.suffix() != QLatin1String("qml")) continue;
        if (isVariantFolder(info.absolutePath())) continue;
        // baseName stops at the first dot, and QML uses that name as the translation context of a
        // document's texts: "Main.qml" is stored as "Main".
        qmlDocumentNames.insert(info.baseName());
    }
}

DefaultTranslatorCore::~DefaultTranslatorCore() = default;

QString DefaultTranslatorCore::translate(const char *context, const char *sourceText, const char *disambiguation,
                                         int n) const {
    // A null string makes Qt go on to the next installed translator.
    if (!context) return QString();
    const QString translation = QTranslator::translate(context, sourceText, disambiguation, n);
    if (translation.isEmpty() && qmlDocumentNames.contains(QString::fromUtf8(context))) {
        qDebug() << QStringLiteral("Unable to find a translation. (context=%1, label=%2, disambiguation=%3)")
                            .arg(QString::fromUtf8(context), QString::fromUtf8(sourceText),
                                 QString::fromUtf8(disambiguation ? disambiguation : ""));
    }
    return translation;
}

bool DefaultTranslatorCore::installTranslatorForLocale(QTranslator *translator, const QLocale &locale) {
    // The order matters: the default locale changes only after the file is loaded and the
    // application has accepted the translator. A null translator ends the test at once.
    if (translator && translator->load(locale.name(), Constants::LanguagesFolder) &&
        QCoreApplication::installTranslator(translator)) {
        QLocale::setDefault(locale);
        return true;
    }
    return false;
}

void DefaultTranslatorCore::installTranslators(QTranslator *defaultTranslator, QTranslator *systemTranslator,
                                               QLocale &locale, const std::function<void(const QString &)> &setLocale,
                                               const QString &systemLocaleName) {
    // This function leaves the caller's locale at English even when the system language is
    // installed below; that one is passed on through setLocale.
    locale = QLocale(QLocale::English);
    if (!installTranslatorForLocale(defaultTranslator, locale)) qFatal("Unable to install default translator.");

    const QLocale systemLocale(systemLocaleName);
    // Failure is not fatal here: English stays both the installed language and the default locale.
    if (installTranslatorForLocale(systemTranslator, systemLocale)) {
        qDebug() << "installed sys locale" << systemLocale.name();
        if (setLocale) setLocale(systemLocale.name());
    }
}

QLocale DefaultTranslatorCore::localeForName(const QString &name) {
    // Built from its name, the system locale has the standard formats of its language and country,
    // without the user's own adjustments that QLocale::system() carries.
    return name.isEmpty() ? QLocale(QLocale::system().name()) : QLocale(name);
}

QStringList DefaultTranslatorCore::initFonts() {
    qInfo() << "Loading Fonts";
    QStringList families;
    for (const QString &folder : Constants::FontFolders) {
        QDirIterator it(folder, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            it.next();
            if (!it.fileInfo().isFile()) continue;
            // An uncompressed font of the program's resources is read in place, from the program's own image: no
            // copy of it in memory (the colour emoji font alone is 11 MB), and only the pages that the font engine
            // reads are loaded.
            const QResource resource(it.filePath());
            // fromRawData does not own the bytes, so they must stay in place while the font is
            // registered. A compressed resource goes by its path, since data() would give the
            // packed bytes.
            const int id =
                    resource.isValid() && resource.compressionAlgorithm() == QResource::NoCompression && resource.data()
                            ? QFontDatabase::addApplicationFontFromData(QByteArray::fromRawData(
                                      reinterpret_cast<const char *>(resource.data()), qsizetype(resource.size())))
                            : QFontDatabase::addApplicationFont(it.filePath());
            if (id < 0) continue;
            families << QFontDatabase::applicationFontFamilies(id);
        }
    }
    // Several files of one family, such as regular and bold, report the same name; the first is
    // kept.
    families.removeDuplicates();
    qInfo().noquote() << QStringLiteral("Font families loaded:\n\t") + families.join(QStringLiteral("\n\t"));
    // A character that the text fonts lack is looked for in the colour emoji font before the system's fonts, whose
    // first match is often a font of black-and-white symbols.
    if (families.contains(EmojiFamily))
        for (const QString &family : families)
            if (family != EmojiFamily) QFont::insertSubstitution(family, EmojiFamily);
    return families;
}
