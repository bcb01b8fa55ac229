// The German and French catalogues against the English one, the ids the sources use against the
// English catalogue, and the built translation files against the catalogues.
#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHash>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>
#include <QTranslator>
#include <QXmlStreamReader>

#include <algorithm>
#include <array>
#include <memory>

#include "app/AppResources.hpp"
#include "app/Constants.hpp"
#include "app/DefaultTranslatorCore.hpp"

namespace {
struct Entry {
    QString context;
    QString id;
    bool numerus = false;
    QString type;       // "unfinished", "vanished", "obsolete" or empty
    QStringList values; // the translation, or its plural forms
    QString key() const { return context + QLatin1Char('/') + id; }
};

struct Catalogue {
    QString language;
    QList<Entry> entries;
    QHash<QString, qsizetype> index; // key() -> position in entries
    QString error;
    const Entry *find(const QString &key) const {
        const auto it = index.constFind(key);
        return it == index.cend() ? nullptr : &entries[*it];
    }
};

Catalogue readCatalogue(const QString &path) {
    Catalogue catalogue;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        catalogue.error = QStringLiteral("cannot open %1").arg(path);
        return catalogue;
    }
    QXmlStreamReader xml(&file);
    QString context;
    Entry entry;
    while (!xml.atEnd()) {
        xml.readNext();
        if (!xml.isStartElement()) {
            if (xml.isEndElement() && xml.name() == QLatin1String("message")) {
                entry.context = context;
                if (catalogue.index.contains(entry.key()))
                    catalogue.error += QStringLiteral("%1 is there twice\n").arg(entry.key());
                catalogue.index.insert(entry.key(), catalogue.entries.size());
                catalogue.entries << entry;
            }
            continue;
        }
        const auto name = xml.name();
        if (name == QLatin1String("TS")) {
            catalogue.language = xml.attributes().value(QLatin1String("language")).toString();
        } else if (name == QLatin1String("name")) {
            context = xml.readElementText();
        } else if (name == QLatin1String("message")) {
            entry = Entry();
            entry.numerus = xml.attributes().value(QLatin1String("numerus")) == QLatin1String("yes");
        } else if (name == QLatin1String("source")) {
            entry.id = xml.readElementText();
        } else if (name == QLatin1String("translation")) {
            entry.type = xml.attributes().value(QLatin1String("type")).toString();
            if (!entry.numerus) entry.values = {xml.readElementText()};
        } else if (name == QLatin1String("numerusform")) {
            entry.values << xml.readElementText();
        }
    }
    if (xml.hasError()) catalogue.error += QStringLiteral("%1: %2\n").arg(path, xml.errorString());
    return catalogue;
}

QString cataloguePath(const QString &language) { return QStringLiteral(CATALOGUE_DIR "/%1.ts").arg(language); }

// Entries of the list of texts that may stay in English, for one language.
QSet<QString> readKeptInEnglish(const QString &language) {
    QSet<QString> kept;
    QFile file(QStringLiteral(KEPT_IN_ENGLISH_FILE));
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) return kept;
    const QString prefix = language + QLatin1Char(':');
    for (const QString &raw : QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'))) {
        const QString line = raw.trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#'))) continue;
        if (line.startsWith(prefix))
            kept.insert(line.mid(prefix.size()));
        else if (!QRegularExpression(QStringLiteral("^[a-z]{2}:")).match(line).hasMatch())
            kept.insert(line);
    }
    return kept;
}

// The parts of a text that a translation keeps as they are, each sorted: %1 %n %L1 placeholders,
// markup and angle-bracket fields, keyboard accelerators.
QStringList fixedParts(const QString &text) {
    static const QRegularExpression parts(QStringLiteral("%L?\\d+|%n|<[^<>]*>|&(?=[^&\\s])"));
    QStringList found;
    for (auto it = parts.globalMatch(text); it.hasNext();)
        found << it.next().captured();
    std::sort(found.begin(), found.end());
    return found;
}

// The closing punctuation of a text ("." ":" "?" "!" "…"), spaces aside; empty for none.
QString closingPunctuation(const QString &text) {
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty()) return {};
    const QChar last = trimmed.back();
    return QStringLiteral(".:?!…").contains(last) ? QString(last) : QString();
}

QString problemList(const QStringList &problems) {
    const qsizetype shown = std::min<qsizetype>(problems.size(), 60);
    QString text = QStringLiteral("%1 problem(s):\n  ").arg(problems.size()) + problems.mid(0, shown).join("\n  ");
    if (shown < problems.size()) text += QStringLiteral("\n  …");
    return text;
}

// The folders of the program's sources: everything but the tests, the SIP core, the data and build trees.
QStringList sourceFolders() {
    const QDir root(QStringLiteral(SOURCE_ROOT));
    static const QStringList skipped = {"tests", "talvio", "data", "cmake", "scripts"};
    QStringList folders;
    for (const QString &folder : root.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        // Build trees hold generated copies of the sources.
        if (skipped.contains(folder) || folder.startsWith(QLatin1String("build")) ||
            QFile::exists(root.filePath(folder + QStringLiteral("/CMakeCache.txt"))))
            continue;
        folders << root.filePath(folder);
    }
    return folders;
}

// ---- Ids handed to translation helpers ------------------------------------------------------------------------
// lupdate reads the ids of the calls it knows (tr and translate with literal arguments) and of the QT_*_NOOP marks.
// A function of the sources that passes one of its parameters on as the id of a translation (translatedOr, a class's
// own wrapper, a wrapper of a wrapper) hides the ids given to it from lupdate, and so from the catalogues: German and
// French users would read English. The scan below finds every such helper and requires the ids given to it to be
// marked, under the context the helper translates in.

// A source file: its text with the comments blanked, and its shape, where the contents of literals are blanked too,
// so that braces, parentheses and commas inside texts do not count.
struct SourceText {
    QString path;
    QString code;
    QString shape;
};

bool isWordChar(QChar c) { return c.isLetterOrNumber() || c == QLatin1Char('_'); }

SourceText blankSource(const QString &path, const QString &text) {
    SourceText source{path, text, text};
    const qsizetype n = text.size();
    const auto blank = [](QString &s, qsizetype from, qsizetype to) {
        for (qsizetype k = from; k < to; ++k)
            if (s[k] != QLatin1Char('\n')) s[k] = QLatin1Char(' ');
    };
    for (qsizetype i = 0; i < n;) {
        const QChar c = text[i];
        const QChar next = i + 1 < n ? text[i + 1] : QChar();
        if (c == QLatin1Char('/') && next == QLatin1Char('/')) {
            qsizetype end = text.indexOf(QLatin1Char('\n'), i);
            if (end < 0) end = n;
            blank(source.code, i, end);
            blank(source.shape, i, end);
            i = end;
        } else if (c == QLatin1Char('/') && next == QLatin1Char('*')) {
            qsizetype end = text.indexOf(QLatin1String("*/"), i + 2);
            end = end < 0 ? n : end + 2;
            blank(source.code, i, end);
            blank(source.shape, i, end);
            i = end;
        } else if (c == QLatin1Char('R') && next == QLatin1Char('"') && (i == 0 || !isWordChar(text[i - 1]))) {
            const qsizetype open = text.indexOf(QLatin1Char('('), i + 2);
            if (open < 0) break;
            const QString close = QLatin1Char(')') + text.mid(i + 2, open - i - 2) + QLatin1Char('"');
            qsizetype end = text.indexOf(close, open);
            end = end < 0 ? n : end + close.size();
            blank(source.shape, i + 2, end - 1);
            i = end;
        } else if (c == QLatin1Char('"') ||
                   (c == QLatin1Char('\'') && !(i > 0 && text[i - 1].isLetterOrNumber()))) { // not 1'000
            qsizetype end = i + 1;
            while (end < n && text[end] != c && text[end] != QLatin1Char('\n'))
                end += text[end] == QLatin1Char('\\') ? 2 : 1;
            end = std::min(end, n - 1);
            blank(source.shape, i + 1, end);
            i = end + 1;
        } else {
            ++i;
        }
    }
    return source;
}

qsizetype lineOf(const QString &text, qsizetype position) { return text.left(position).count(QLatin1Char('\n')) + 1; }

// The arguments of the call whose opening parenthesis is at `open`: spans in the text.
QList<std::pair<qsizetype, qsizetype>> callArguments(const QString &shape, qsizetype open, qsizetype *closing) {
    QList<std::pair<qsizetype, qsizetype>> arguments;
    int depth = 0;
    qsizetype start = open + 1;
    for (qsizetype i = open; i < shape.size(); ++i) {
        const QChar c = shape[i];
        if (c == QLatin1Char('(') || c == QLatin1Char('[') || c == QLatin1Char('{')) {
            ++depth;
        } else if (c == QLatin1Char(')') || c == QLatin1Char(']') || c == QLatin1Char('}')) {
            if (--depth == 0) {
                if (i > start || !arguments.isEmpty()) arguments.append({start, i});
                if (closing) *closing = i;
                return arguments;
            }
        } else if (c == QLatin1Char(',') && depth == 1) {
            arguments.append({start, i});
            start = i + 1;
        }
    }
    if (closing) *closing = shape.size();
    return arguments;
}

// Where the expression starting at `from` ends: at a semicolon or comma of its own level, or at the bracket that
// closes the one it is in.
qsizetype expressionEnd(const QString &shape, qsizetype from) {
    int depth = 0;
    for (qsizetype i = from; i < shape.size(); ++i) {
        const QChar c = shape[i];
        if (c == QLatin1Char('(') || c == QLatin1Char('[') || c == QLatin1Char('{'))
            ++depth;
        else if ((c == QLatin1Char(')') || c == QLatin1Char(']') || c == QLatin1Char('}')) && --depth < 0)
            return i;
        else if ((c == QLatin1Char(';') || c == QLatin1Char(',')) && depth == 0)
            return i;
    }
    return shape.size();
}

// A function defined in a file, with the parameters that can carry an id (character pointers).
struct FunctionDefinition {
    QString qualifier; // the class or namespace it is a member of, empty for a free function
    QString name;
    QStringList params;
    QList<bool> takesText;
    qsizetype nameAt = 0;
    qsizetype bodyStart = 0;
    qsizetype bodyEnd = 0;
};

QList<FunctionDefinition> functionDefinitions(const SourceText &source) {
    static const QRegularExpression definition(QStringLiteral(
            "(?<![\\w:.>])((?:[A-Za-z_]\\w*\\s*::\\s*)*)(~?[A-Za-z_]\\w*)\\s*\\(((?:[^()]|\\([^()]*\\))*)\\)"
            "\\s*(?:const\\b\\s*)?(?:noexcept\\b\\s*)?(?:override\\b\\s*)?(?:final\\b\\s*)?"
            "(?:->\\s*[\\w:<>*&\\s]+?)?\\{"));
    static const QSet<QString> keywords = {"if",      "for",     "while",         "switch",   "catch",
                                           "return",  "sizeof",  "static_assert", "decltype", "alignof",
                                           "defined", "foreach", "Q_FOREACH"};
    static const QRegularExpression textParam(
            QStringLiteral("^(?:const\\s+)?char\\s*(?:const\\s*)?\\*\\s*(?:const\\s*)?$"));
    static const QRegularExpression lastName(QStringLiteral("([A-Za-z_]\\w*)\\s*(?:\\[[^\\]]*\\])?\\s*$"));
    QList<FunctionDefinition> found;
    const QString &shape = source.shape;
    for (auto it = definition.globalMatch(shape); it.hasNext();) {
        const auto match = it.next();
        FunctionDefinition function;
        function.name = match.captured(2);
        if (keywords.contains(function.name)) continue;
        QStringList qualifiers = match.captured(1).split(QStringLiteral("::"), Qt::SkipEmptyParts);
        for (QString &part : qualifiers)
            part = part.trimmed();
        function.qualifier = qualifiers.isEmpty() ? QString() : qualifiers.last();
        function.nameAt = match.capturedStart(2);
        // Parameters: split at the commas outside templates and parentheses.
        const QString params = match.captured(3);
        QStringList parts;
        int depth = 0;
        QString current;
        for (const QChar c : params) {
            if (c == QLatin1Char('<') || c == QLatin1Char('(')) ++depth;
            if (c == QLatin1Char('>') || c == QLatin1Char(')')) --depth;
            if (c == QLatin1Char(',') && depth == 0) {
                parts << current;
                current.clear();
            } else {
                current += c;
            }
        }
        if (!current.trimmed().isEmpty()) parts << current;
        for (QString part : parts) {
            const qsizetype defaultAt = part.indexOf(QLatin1Char('='));
            if (defaultAt >= 0) part.truncate(defaultAt);
            const auto name = lastName.match(part);
            const QString paramName = name.hasMatch() ? name.captured(1) : QString();
            const QString type = name.hasMatch() ? part.left(name.capturedStart(1)).trimmed() : part.trimmed();
            function.params << paramName;
            function.takesText << textParam.match(type).hasMatch();
        }
        function.bodyStart = match.capturedEnd() - 1;
        int braces = 0;
        qsizetype end = function.bodyStart;
        for (; end < shape.size(); ++end) {
            if (shape[end] == QLatin1Char('{')) ++braces;
            if (shape[end] == QLatin1Char('}') && --braces == 0) break;
        }
        function.bodyEnd = end;
        found << function;
    }
    return found;
}

// A function that translates the ids given to it: Qt's translate and tr, and every function of the sources that hands
// one of its parameters on to a helper as an id.
struct TranslationHelper {
    QString qualifier; // of a member; calls from its own class's files need none
    QString name;
    QString definedIn;  // a free function of a source file is called only there
    bool global = true; // a member, or a free function of a header
    bool readByLupdate = false;
    QList<int> idArgs;
    int contextArg = -1;
    QString context;           // the context when fixed
    bool classContext = false; // tr: the context is the class it is called for
    int englishArg = -1;       // the English text shown when no catalogue knows the id
    QString key() const {
        return (global ? QString() : definedIn + QLatin1Char('#')) + qualifier + QStringLiteral("::") + name;
    }
};

QString unescaped(const QString &literal) {
    QString text;
    for (qsizetype i = 0; i < literal.size(); ++i) {
        if (literal[i] == QLatin1Char('\\') && i + 1 < literal.size()) {
            const QChar c = literal[++i];
            text += c == QLatin1Char('n')   ? QChar(QLatin1Char('\n'))
                    : c == QLatin1Char('t') ? QChar(QLatin1Char('\t'))
                                            : c;
        } else {
            text += literal[i];
        }
    }
    return text;
}

// The texts written in an expression: the ids marked for lupdate (with their context when the mark gives one) and the
// literals left bare.
struct WrittenTexts {
    QList<std::pair<QString, QString>> marked; // context (empty for QT_TR_NOOP), id
    QStringList bare;                          // each run of adjacent literals joined
    bool onlyOneLiteral = false;               // the expression is a literal and nothing else
};

WrittenTexts writtenTexts(QString expression) {
    static const QRegularExpression translateMark(
            QStringLiteral("QT_TRANSLATE(?:_N)?_NOOP3?\\s*\\(\\s*\"((?:[^\"\\\\]|\\\\.)*)\"\\s*,\\s*\"((?:[^\"\\\\]|"
                           "\\\\.)*)\"[^)]*\\)"));
    static const QRegularExpression trMark(
            QStringLiteral("QT_TR(?:_N)?_NOOP\\s*\\(\\s*\"((?:[^\"\\\\]|\\\\.)*)\"[^)]*\\)"));
    static const QRegularExpression literals(
            QStringLiteral("(?:u8|u|U|L)?\"((?:[^\"\\\\]|\\\\.)*)\"(?:\\s*(?:u8|u|U|L)?\"((?:[^\"\\\\]|\\\\.)*)\")*"));
    static const QRegularExpression oneLiteral(QStringLiteral("\"((?:[^\"\\\\]|\\\\.)*)\""));
    WrittenTexts texts;
    for (auto it = translateMark.globalMatch(expression); it.hasNext();) {
        const auto match = it.next();
        texts.marked.append({unescaped(match.captured(1)), unescaped(match.captured(2))});
    }
    expression.replace(translateMark, QStringLiteral("0"));
    for (auto it = trMark.globalMatch(expression); it.hasNext();)
        texts.marked.append({QString(), unescaped(it.next().captured(1))});
    expression.replace(trMark, QStringLiteral("0"));
    const QString trimmed = expression.trimmed();
    for (auto it = literals.globalMatch(expression); it.hasNext();) {
        const auto match = it.next();
        QString joined;
        for (auto part = oneLiteral.globalMatch(match.captured()); part.hasNext();)
            joined += unescaped(part.next().captured(1));
        texts.bare << joined;
        texts.onlyOneLiteral = match.captured() == trimmed;
    }
    return texts;
}

// The texts given to a variable between two places of a file: in its initialisation and in its assignments.
WrittenTexts assignedTexts(const SourceText &source, const QString &name, qsizetype from, qsizetype to) {
    const QRegularExpression assignment(QStringLiteral("(?<![\\w.>])") + QRegularExpression::escape(name) +
                                        QStringLiteral("\\s*(?:=(?![=])|\\{)"));
    WrittenTexts texts;
    for (auto it = assignment.globalMatch(source.shape.left(to), from); it.hasNext();) {
        const qsizetype start = it.next().capturedEnd();
        const WrittenTexts value = writtenTexts(source.code.mid(start, expressionEnd(source.shape, start) - start));
        texts.marked << value.marked;
        texts.bare << value.bare;
    }
    return texts;
}

// Where a translation's id comes from cannot be followed by the scan (a table, a value computed at run time): such a
// use is accepted only when listed here, after checking that its ids are marked where they are written.
const QSet<QString> &followedByHand() {
    static const QSet<QString> listed = {
            // Country names: the table of Countries::entries() marks each with QT_TRANSLATE_NOOP("country", ...).
            QStringLiteral("utils/Countries.cpp: key"),
            // Elapsed-time units and day names: tables of marked ids.
            QStringLiteral("utils/UtilsFormat.cpp: unit.id"),
            QStringLiteral("utils/UtilsFormat.cpp: dayNames[day - 1]"),
            // The OpenID discovery reader's refusals: accounts/OpenIdReplies.cpp marks each with
            // QT_TRANSLATE_NOOP("OIDCModel", ...).
            QStringLiteral("accounts/OIDCModel.cpp: discovery.errorKey"),
    };
    return listed;
}

// Problems of the translations of the given sources: ids that lupdate cannot see, marks under another context than
// the helper's, English fallbacks that differ from the English catalogue, ids of unknown origin.
QStringList hiddenTranslations(const QList<SourceText> &sources, const Catalogue &english, const QSet<QString> &byHand,
                               QSet<QString> *usedByHand = nullptr) {
    static const QSet<QString> callWords = {"return",   "case", "else", "emit", "Q_EMIT", "throw", "co_return",
                                            "co_yield", "do",   "and",  "or",   "not",    "new"};
    static const QRegularExpression parameterLike(
            QStringLiteral("^(?:const\\s+)?[A-Za-z_][\\w:<>]*(?:\\s+|\\s*[*&]+\\s*)[A-Za-z_]\\w*\\s*(?:=.*)?$"));
    static const QSet<QString> translatorNames = {"translate", "tr", "qtTrId"};
    // The English fallback of the helper the sources use for it.
    static const QHash<QString, int> englishArgs = {{"translatedOr", 2}};

    QHash<QString, TranslationHelper> helpers;
    {
        TranslationHelper translate;
        translate.name = QStringLiteral("translate");
        translate.readByLupdate = true;
        translate.idArgs = {1};
        translate.contextArg = 0;
        helpers.insert(translate.key(), translate);
        TranslationHelper tr;
        tr.name = QStringLiteral("tr");
        tr.readByLupdate = true;
        tr.idArgs = {0};
        tr.classContext = true;
        helpers.insert(tr.key(), tr);
        TranslationHelper trId; // id-based translation: the catalogues have no such ids
        trId.name = QStringLiteral("qtTrId");
        trId.idArgs = {0};
        helpers.insert(trId.key(), trId);
    }
    QHash<QString, QList<FunctionDefinition>> functions;
    for (const SourceText &source : sources)
        functions.insert(source.path, functionDefinitions(source));

    QStringList problems;
    for (bool changed = true; changed;) {
        changed = false;
        problems.clear();
        const QList<TranslationHelper> known = helpers.values();
        for (const SourceText &source : sources) {
            const QList<FunctionDefinition> &defined = functions[source.path];
            QSet<qsizetype> definitionNames;
            for (const FunctionDefinition &function : defined)
                definitionNames.insert(function.nameAt);
            const QString fileName = QFileInfo(source.path).fileName();
            for (const TranslationHelper &helper : known) {
                if (!helper.global && helper.definedIn != source.path) continue;
                const QRegularExpression call(QStringLiteral("(?<![\\w])") + QRegularExpression::escape(helper.name) +
                                              QStringLiteral("\\s*\\("));
                for (auto it = call.globalMatch(source.shape); it.hasNext();) {
                    const auto match = it.next();
                    const qsizetype at = match.capturedStart();
                    if (definitionNames.contains(at)) continue;
                    // What stands before the name: a qualifier, a member access or a word.
                    qsizetype before = at;
                    while (before > 0 && source.shape[before - 1].isSpace())
                        --before;
                    QString callQualifier;
                    bool memberAccess = false;
                    QString object; // the object of a member access
                    if (before >= 2 && source.shape.mid(before - 2, 2) == QLatin1String("::")) {
                        qsizetype start = before - 2;
                        while (start > 0 && source.shape[start - 1].isSpace())
                            --start;
                        qsizetype wordStart = start;
                        while (wordStart > 0 && isWordChar(source.shape[wordStart - 1]))
                            --wordStart;
                        callQualifier = source.shape.mid(wordStart, start - wordStart);
                        before = wordStart;
                        while (before >= 2 && source.shape.mid(before - 2, 2) == QLatin1String("::")) {
                            before -= 2;
                            while (before > 0 && isWordChar(source.shape[before - 1]))
                                --before;
                        }
                        while (before > 0 && source.shape[before - 1].isSpace())
                            --before;
                    } else if (before >= 1 &&
                               (source.shape[before - 1] == QLatin1Char('.') ||
                                (before >= 2 && source.shape.mid(before - 2, 2) == QLatin1String("->")))) {
                        memberAccess = true;
                        qsizetype end = before - (source.shape[before - 1] == QLatin1Char('.') ? 1 : 2);
                        while (end > 0 && source.shape[end - 1].isSpace())
                            --end;
                        qsizetype start = end;
                        while (start > 0 && isWordChar(source.shape[start - 1]))
                            --start;
                        object = source.shape.mid(start, end - start);
                    }
                    // A declaration names a type before the function.
                    if (!memberAccess && before > 0 && isWordChar(source.shape[before - 1])) {
                        qsizetype wordStart = before;
                        while (wordStart > 0 && isWordChar(source.shape[wordStart - 1]))
                            --wordStart;
                        if (!callWords.contains(source.shape.mid(wordStart, before - wordStart))) continue;
                    }
                    const auto spans = callArguments(source.shape, match.capturedEnd() - 1, nullptr);
                    QStringList args;
                    for (const auto &[from, to] : spans)
                        args << source.code.mid(from, to - from).trimmed();
                    if (std::any_of(args.cbegin(), args.cend(), [](const QString &arg) {
                            return !arg.startsWith(QLatin1String("new ")) && parameterLike.match(arg).hasMatch();
                        }))
                        continue;
                    // The function the call is in.
                    const FunctionDefinition *in = nullptr;
                    for (const FunctionDefinition &function : defined)
                        if (function.bodyStart < at && at < function.bodyEnd &&
                            (!in || function.bodyStart > in->bodyStart))
                            in = &function;
                    // The helper this call reaches, by its qualifier.
                    const bool translator = translatorNames.contains(helper.name);
                    if (!translator && !helper.qualifier.isEmpty()) {
                        if (!callQualifier.isEmpty() ? callQualifier != helper.qualifier
                                                     : !memberAccess && !fileName.startsWith(helper.qualifier) &&
                                                               !(in && in->qualifier == helper.qualifier))
                            continue;
                    } else if (!translator && (!callQualifier.isEmpty() || memberAccess)) {
                        continue;
                    }
                    // A translator's own implementation is not a helper.
                    if (in && translatorNames.contains(in->name)) continue;
                    const QString where = QStringLiteral("%1:%2").arg(source.path).arg(lineOf(source.code, at));

                    // The context the helper translates in, for this call.
                    QString context = helper.context;
                    int contextParam = -1;
                    if (helper.classContext)
                        context = !callQualifier.isEmpty() ? callQualifier : in ? in->qualifier : QString();
                    bool contextWritten = helper.classContext || !helper.context.isEmpty();
                    if (helper.contextArg >= 0 && helper.contextArg < args.size()) {
                        const QString arg = args[helper.contextArg];
                        const WrittenTexts written = writtenTexts(arg);
                        if (written.onlyOneLiteral) {
                            context = written.bare.first();
                            contextWritten = true;
                        } else if (in && in->params.contains(arg) && in->takesText[in->params.indexOf(arg)]) {
                            contextParam = int(in->params.indexOf(arg));
                        } else {
                            // A named constant of the file.
                            const QRegularExpression constant(QStringLiteral("\\b") + QRegularExpression::escape(arg) +
                                                              QStringLiteral("\\s*=\\s*\"((?:[^\"\\\\]|\\\\.)*)\""));
                            const auto value = constant.match(source.code);
                            if (value.hasMatch()) context = unescaped(value.captured(1));
                        }
                    }
                    // The translate of another kind of object (a painter's, a transform's) moves things.
                    if (helper.name == QLatin1String("translate") && memberAccess && object != QLatin1String("qApp") &&
                        context.isEmpty() && contextParam < 0)
                        continue;
                    int englishParam = -1;
                    QString englishText;
                    bool englishWritten = false;
                    if (helper.englishArg >= 0 && helper.englishArg < args.size()) {
                        const QString arg = args[helper.englishArg];
                        const WrittenTexts written = writtenTexts(arg);
                        if (written.bare.size() == 1 && written.marked.isEmpty() &&
                            QRegularExpression(QStringLiteral("^(?:(?:u8|u|U|L)?\"(?:[^\"\\\\]|\\\\.)*\"\\s*)+$"))
                                    .match(arg)
                                    .hasMatch()) {
                            englishText = written.bare.first();
                            englishWritten = true;
                        } else if (in && in->params.contains(arg)) {
                            englishParam = int(in->params.indexOf(arg));
                        }
                    }

                    for (const int idArg : helper.idArgs) {
                        if (idArg >= args.size()) continue;
                        const QString arg = args[idArg];
                        // An id handed on by a parameter: the function it is in becomes a helper.
                        if (in && in->params.contains(arg)) {
                            const int param = int(in->params.indexOf(arg));
                            if (!in->takesText[param]) {
                                problems << where + QStringLiteral(": the id \"%1\" is not text").arg(arg);
                                continue;
                            }
                            TranslationHelper wrapper;
                            wrapper.qualifier = in->qualifier;
                            wrapper.name = in->name;
                            wrapper.definedIn = source.path;
                            wrapper.global = !in->qualifier.isEmpty() || source.path.endsWith(QLatin1String(".hpp")) ||
                                             source.path.endsWith(QLatin1String(".h"));
                            TranslationHelper &entry = helpers[wrapper.key()];
                            if (entry.name.isEmpty()) {
                                entry = wrapper;
                                entry.englishArg = englishArgs.value(entry.name, -1);
                                changed = true;
                            }
                            const auto update = [&changed](auto &field, const auto &value) {
                                if (field != value) {
                                    field = value;
                                    changed = true;
                                }
                            };
                            if (!entry.idArgs.contains(param)) {
                                entry.idArgs << param;
                                changed = true;
                            }
                            if (contextParam >= 0)
                                update(entry.contextArg, contextParam);
                            else if (!context.isEmpty())
                                update(entry.context, context);
                            if (englishParam >= 0 && entry.englishArg < 0) update(entry.englishArg, englishParam);
                            continue;
                        }
                        WrittenTexts written = writtenTexts(arg);
                        if (written.bare.isEmpty() && written.marked.isEmpty()) {
                            // A variable of the function: the texts given to it.
                            static const QRegularExpression identifier(QStringLiteral("^[A-Za-z_]\\w*$"));
                            bool assigned = false;
                            if (identifier.match(arg).hasMatch()) {
                                // In the function first, then in the file (a constant).
                                written = in ? assignedTexts(source, arg, in->bodyStart, in->bodyEnd) : WrittenTexts();
                                if (written.bare.isEmpty() && written.marked.isEmpty())
                                    written = assignedTexts(source, arg, 0, source.shape.size());
                                assigned = !written.bare.isEmpty() || !written.marked.isEmpty();
                            }
                            if (!assigned) {
                                const QString use = source.path + QStringLiteral(": ") + arg;
                                if (!byHand.contains(use))
                                    problems << where + QStringLiteral(": an id lupdate cannot follow: %1").arg(arg);
                                else if (usedByHand)
                                    usedByHand->insert(use);
                                continue;
                            }
                            written.onlyOneLiteral = false;
                        }
                        const bool seenByLupdate = helper.readByLupdate && written.onlyOneLiteral &&
                                                   (helper.classContext || contextWritten);
                        if (!seenByLupdate)
                            for (const QString &text : written.bare)
                                problems << where + QStringLiteral(": \"%1\" is hidden from lupdate: ").arg(text) +
                                                    (context.isEmpty()
                                                             ? QStringLiteral("mark it with QT_TRANSLATE_NOOP "
                                                                              "under the context it is looked up in")
                                                             : QStringLiteral(
                                                                       "mark it with QT_TRANSLATE_NOOP(\"%1\", ...)")
                                                                       .arg(context));
                        QList<std::pair<QString, QString>> ids = written.marked;
                        if (seenByLupdate) ids.append({context, written.bare.first()});
                        for (const auto &[markedContext, id] : ids) {
                            if (!markedContext.isEmpty() && !context.isEmpty() && markedContext != context &&
                                contextParam < 0)
                                problems << where + QStringLiteral(": \"%1\" is marked for %2 but translated in %3")
                                                            .arg(id, markedContext, context);
                            if (!englishWritten || context.isEmpty()) continue;
                            const Entry *entry = english.find(context + QLatin1Char('/') + id);
                            if (!entry)
                                problems << where + QStringLiteral(": %1/%2 is not in en.ts").arg(context, id);
                            else if (entry->values.value(0) != englishText)
                                problems << where + QStringLiteral(": en.ts has \"%1\" for %2/%3, the code \"%4\"")
                                                            .arg(entry->values.value(0), context, id, englishText);
                        }
                    }
                }
            }
        }
    }
    problems.removeDuplicates();
    return problems;
}

// The C++ sources of the program, with paths relative to the source root.
QList<SourceText> readSources() {
    const QDir root(QStringLiteral(SOURCE_ROOT));
    QList<SourceText> sources;
    for (const QString &folder : sourceFolders()) {
        QDirIterator it(folder, {"*.cpp", "*.hpp", "*.h"}, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            QFile file(it.next());
            if (file.open(QIODevice::ReadOnly))
                sources << blankSource(root.relativeFilePath(file.fileName()), QString::fromUtf8(file.readAll()));
        }
    }
    return sources;
}
} // namespace

class TestCatalogues : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { AppResources::init(); }
    void cleanup() { QLocale::setDefault(QLocale::c()); }

    void catalogueIsComplete_data() {
        QTest::addColumn<QString>("language");
        QTest::newRow("de") << "de";
        QTest::newRow("fr") << "fr";
    }
    // Every id of the English catalogue has a finished translation of its own in the language:
    // not empty, not left in English (unless listed), with the placeholders, markup, accelerators,
    // closing punctuation and plural forms of the English text.
    void catalogueIsComplete() {
        QFETCH(QString, language);
        const Catalogue english = readCatalogue(cataloguePath(QStringLiteral("en")));
        const Catalogue translated = readCatalogue(cataloguePath(language));
        QVERIFY2(english.error.isEmpty(), qPrintable(english.error));
        QVERIFY2(translated.error.isEmpty(), qPrintable(translated.error));
        QVERIFY(english.entries.size() > 500);
        QVERIFY2(translated.language.startsWith(language), qPrintable(translated.language));
        const QSet<QString> keptInEnglish = readKeptInEnglish(language);
        QVERIFY(keptInEnglish.contains(QStringLiteral("SRTP")));

        QStringList problems;
        for (const Entry &source : english.entries) {
            const Entry *entry = translated.find(source.key());
            const QString where = source.key();
            if (!entry) {
                problems << where + QStringLiteral(": missing");
                continue;
            }
            if (!entry->type.isEmpty()) problems << where + QStringLiteral(": marked ") + entry->type;
            if (entry->numerus != source.numerus) {
                problems << where + QStringLiteral(": plural forms in one catalogue only");
                continue;
            }
            // German and French have two plural forms, as English has.
            if (entry->values.size() != source.values.size()) {
                problems << where + QStringLiteral(": %1 plural forms, English has %2")
                                            .arg(entry->values.size())
                                            .arg(source.values.size());
                continue;
            }
            if (entry->values == source.values && !keptInEnglish.contains(source.id) &&
                !keptInEnglish.contains(source.values.join(QLatin1Char('|'))) &&
                !(source.values.size() == 1 && keptInEnglish.contains(source.values.first()))) {
                problems << where + QStringLiteral(": left in English \"%1\"").arg(source.values.join(" | "));
            }
            for (qsizetype i = 0; i < source.values.size(); ++i) {
                const QString &text = entry->values[i];
                const QString &englishText = source.values[i];
                if (text.trimmed().isEmpty() && !englishText.trimmed().isEmpty()) {
                    problems << where + QStringLiteral(": empty");
                    continue;
                }
                if (fixedParts(text) != fixedParts(englishText))
                    problems << where + QStringLiteral(": placeholders or markup differ: \"%1\"").arg(text);
                if (closingPunctuation(englishText) != closingPunctuation(text))
                    problems << where + QStringLiteral(": ends otherwise than \"%1\": \"%2\"").arg(englishText, text);
            }
        }
        QVERIFY2(problems.isEmpty(), qPrintable(problemList(problems)));
    }

    // Each language's punctuation by its own rules: in French a question or exclamation mark or a semicolon takes a
    // narrow no-break space before it and a colon a no-break space (never a plain blank, which can leave the mark
    // alone on the next line); in German and in English none of them has a space of any kind before it ("Quit %1?",
    // "Bandwidth: %1").
    void punctuationByLanguage_data() {
        QTest::addColumn<QString>("language");
        QTest::newRow("fr") << "fr";
        QTest::newRow("de") << "de";
        QTest::newRow("en") << "en";
    }
    void punctuationByLanguage() {
        QFETCH(QString, language);
        const Catalogue catalogue = readCatalogue(cataloguePath(language));
        QVERIFY2(catalogue.error.isEmpty(), qPrintable(catalogue.error));
        const QString marks = QStringLiteral("?!;:");
        const QChar narrow(0x202F), noBreak(0x00A0);
        QStringList problems;
        for (const Entry &entry : catalogue.entries)
            for (const QString &text : entry.values)
                for (qsizetype i = 1; i < text.size(); ++i) {
                    if (!marks.contains(text[i])) continue;
                    // Only a mark that ends a word: not the colon of an address, a time or a placeholder.
                    const bool ends = i + 1 == text.size() || text[i + 1].isSpace() ||
                                      QStringLiteral("\"')»").contains(text[i + 1]);
                    if (!ends) continue;
                    const QChar before = text[i - 1];
                    const bool spaced = before == narrow || before == noBreak || before.isSpace();
                    const bool right = language == QLatin1String("fr")
                                               ? (text[i] == QLatin1Char(':') ? before == noBreak || before == narrow
                                                                              : before == narrow || before == noBreak)
                                               : !spaced;
                    if (!right) problems << entry.key() + QStringLiteral(": \"%1\"").arg(text);
                }
        QVERIFY2(problems.isEmpty(), qPrintable(problemList(problems)));
    }

    // The checks above catch what they should: a table of faulty texts against one English text.
    void catalogueChecksCatchFaults() {
        QCOMPARE(fixedParts(QStringLiteral("Call %1 <b>now</b> &Quit")), (QStringList{"%1", "&", "</b>", "<b>"}));
        QVERIFY(fixedParts(QStringLiteral("%1 from %2")) != fixedParts(QStringLiteral("%1 von %1")));
        QVERIFY(fixedParts(QStringLiteral("%n days")) != fixedParts(QStringLiteral("Tage")));
        QCOMPARE(fixedParts(QStringLiteral("Fish & chips")), QStringList());
        QCOMPARE(closingPunctuation(QStringLiteral("Quit %1?")), QStringLiteral("?"));
        QCOMPARE(closingPunctuation(QStringLiteral("Your code:")), QStringLiteral(":"));
        QCOMPARE(closingPunctuation(QStringLiteral("Forward calls to: ")), QStringLiteral(":"));
        QCOMPARE(closingPunctuation(QStringLiteral("Joining…")), QStringLiteral("…"));
        QCOMPARE(closingPunctuation(QStringLiteral("Keypad")), QString());
        const QSet<QString> german = readKeptInEnglish(QStringLiteral("de"));
        QVERIFY(german.contains(QStringLiteral("Chile")));   // de: entry
        QVERIFY(german.contains(QStringLiteral("Version"))); // entry of every language
        QVERIFY(!german.contains(QStringLiteral("Canada"))); // fr: entry
        QVERIFY(!german.contains(QStringLiteral("de:Chile")));
    }

    // Every id the sources translate (QML qsTr, C++ tr and translate, ids marked with QT_TRANSLATE_NOOP) is in the
    // English catalogue under the context the program looks it up in (the QML document's or the class's name): an id
    // missing there is shown as the raw id, or left in English in every language.
    void sourcesUseCatalogueIds() {
        const QDir root(QStringLiteral(SOURCE_ROOT));
        const QStringList folders = sourceFolders();
        QVERIFY(folders.contains(root.filePath(QStringLiteral("view"))));
        QVERIFY(folders.contains(root.filePath(QStringLiteral("calls"))));

        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString extracted = dir.filePath(QStringLiteral("extracted.ts"));
        QProcess lupdate;
        lupdate.setProcessChannelMode(QProcess::MergedChannels);
        lupdate.start(
                QStringLiteral(LUPDATE_TOOL),
                QStringList{"-silent", "-no-obsolete", "-locations", "relative", "-extensions", "qml,js,cpp,hpp,h"}
                        << folders << QStringList{"-ts", extracted});
        QVERIFY2(lupdate.waitForFinished(120000), "lupdate did not finish");
        QVERIFY2(lupdate.exitCode() == 0, lupdate.readAll().constData());

        const Catalogue used = readCatalogue(extracted);
        const Catalogue english = readCatalogue(cataloguePath(QStringLiteral("en")));
        QVERIFY2(used.error.isEmpty(), qPrintable(used.error));
        QVERIFY2(used.entries.size() > 400, qPrintable(QString::number(used.entries.size())));
        QVERIFY(used.find(QStringLiteral("CallsWindow/Answer")));
        QStringList problems;
        for (const Entry &entry : used.entries) {
            const Entry *known = english.find(entry.key());
            if (!known)
                problems << entry.key() + QStringLiteral(": not in en.ts");
            else if (known->numerus != entry.numerus)
                problems << entry.key() + QStringLiteral(": translated with a count in one place only");
        }
        QVERIFY2(problems.isEmpty(), qPrintable(problemList(problems)));
    }

    // Every id handed to a translation helper of the sources (translatedOr, a class's own wrapper of translate or
    // tr, a wrapper of a wrapper) is marked for lupdate under the helper's context, so that the check above and the
    // catalogues see it; an English fallback written beside an id is the English catalogue's text.
    void helpersHideNoIds() {
        const Catalogue english = readCatalogue(cataloguePath(QStringLiteral("en")));
        QVERIFY2(english.error.isEmpty(), qPrintable(english.error));
        const QList<SourceText> sources = readSources();
        QVERIFY(sources.size() > 100);
        QSet<QString> usedByHand;
        const QStringList problems = hiddenTranslations(sources, english, followedByHand(), &usedByHand);
        for (const QString &problem : problems) // each of them, as a failure message is cut short
            qWarning().noquote() << problem;
        QVERIFY2(problems.isEmpty(), qPrintable(problemList(problems)));
        // The list of uses followed by hand holds no stale entry.
        const QSet<QString> stale = followedByHand() - usedByHand;
        QVERIFY2(stale.isEmpty(), qPrintable(QStringList(stale.cbegin(), stale.cend()).join(QLatin1Char('\n'))));
    }

    // The scan finds the ids that each kind of helper hides: the lines marked "hidden" below, and no other line.
    void helperScanCatchesHiddenIds() {
        // Sources of a made-up class Foo, and of a Bar with names alike: a free function of Foo.cpp is not
        // Bar.cpp's, a member of another class is not Foo's.
        const auto read = [](const QString &name) {
            QFile file(QStringLiteral(HELPER_FIXTURES_DIR "/") + name + QStringLiteral(".in"));
            return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
        };
        const QString header = read(QStringLiteral("Foo.hpp"));
        const QString foo = read(QStringLiteral("Foo.cpp"));
        const QString bar = read(QStringLiteral("Bar.cpp"));
        QVERIFY(!header.isEmpty() && !foo.isEmpty() && !bar.isEmpty());
        Catalogue english;
        for (const char *id : {"marked", "twice_wrapped", "by_class", "by_constant", "known", "yes", "no", "b"}) {
            Entry entry;
            entry.context = QStringLiteral("Foo");
            entry.id = QString::fromLatin1(id);
            entry.values = {id == QByteArray("known") ? QStringLiteral("Known") : entry.id};
            english.index.insert(entry.key(), english.entries.size());
            english.entries << entry;
        }
        const QList<SourceText> sources = {blankSource(QStringLiteral("utils/Foo.hpp"), header),
                                           blankSource(QStringLiteral("utils/Foo.cpp"), foo),
                                           blankSource(QStringLiteral("calls/Bar.cpp"), bar)};
        const QStringList problems =
                hiddenTranslations(sources, english, {QStringLiteral("utils/Foo.cpp: table.listed")});
        QSet<QString> expected;
        const QStringList lines = foo.split(QLatin1Char('\n'));
        for (qsizetype i = 0; i < lines.size(); ++i)
            if (lines[i].endsWith(QLatin1String("// hidden")))
                expected.insert(QStringLiteral("utils/Foo.cpp:%1").arg(i + 1));
        QSet<QString> found;
        for (const QString &problem : problems)
            found.insert(problem.section(QLatin1Char(':'), 0, 1));
        QVERIFY2(found == expected, qPrintable(problems.join(QLatin1Char('\n'))));
    }

    void builtFilesCarryTheCatalogues_data() {
        QTest::addColumn<QString>("language");
        QTest::newRow("de") << "de";
        QTest::newRow("fr") << "fr";
        QTest::newRow("en") << "en";
    }
    // The embedded .qm files give every text of their catalogue, plural forms included.
    void builtFilesCarryTheCatalogues() {
        QFETCH(QString, language);
        QTranslator translator;
        QVERIFY(translator.load(Constants::LanguagesFolder + language + QStringLiteral(".qm")));
        const Catalogue catalogue = readCatalogue(cataloguePath(language));
        QVERIFY2(catalogue.error.isEmpty(), qPrintable(catalogue.error));
        QStringList problems;
        for (const Entry &entry : catalogue.entries) {
            const QByteArray context = entry.context.toUtf8();
            const QByteArray id = entry.id.toUtf8();
            // Counts that pick the singular, then the plural, in English, German and French.
            const QList<int> counts = entry.numerus ? QList<int>{1, 2} : QList<int>{-1};
            for (qsizetype i = 0; i < counts.size(); ++i) {
                const QString got = translator.translate(context.constData(), id.constData(), nullptr, counts[i]);
                if (got != entry.values.value(i))
                    problems << entry.key() +
                                        QStringLiteral(": \"%1\" instead of \"%2\"").arg(got, entry.values.value(i));
            }
        }
        QVERIFY2(problems.isEmpty(), qPrintable(problemList(problems)));
    }

    // One text of each page family, as the program shows it on a German or French desktop: the
    // translators installed as at start-up, the texts looked up as the QML documents and classes do.
    void pageFamiliesOnGermanAndFrenchDesktops_data() {
        QTest::addColumn<QString>("systemLocale");
        QTest::addColumn<QString>("context");
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("expected");
        const QList<std::array<const char *, 4>> rows = {
                {"de_DE", "LoginPage", "assistant_login_remote_provisioning", "Fernkonfiguration"},
                {"de_DE", "CallPanelControls", "Hold", "Halten"},
                {"de_DE", "MainTabBar", "Voicemail", "Mailbox"},
                {"de_DE", "CallPage", "call_history_empty_title", "Leerer Anrufverlauf"},
                {"de_DE", "CallsWindow", "Answer", "Annehmen"},
                {"de_DE", "CallsWindow", "call_transfer_confirm_dialog_tittle", "Vermittlung bestätigen"},
                {"de_DE", "InCallKeypad", "Delete last digit", "Letzte Ziffer löschen"},
                {"de_DE", "SettingsPage", "settings_title", "Einstellungen"},
                {"de_DE", "AccountSettingsPage", "contact_editor_dialog_abort_confirmation_save", "Speichern"},
                {"de_DE", "HelpPage", "help_title", "Hilfe"},
                {"de_DE", "TeamPage", "This page is not available in this version.",
                 "Diese Seite ist in dieser Version nicht verfügbar."},
                {"de_DE", "ParticipantProxy", "Not a SIP address: %1", "Keine SIP-Adresse: %1"},
                {"de_DE", "MagicSearchList", "device_id", "Telefon"},
                {"de_DE", "ReportingPage", "Export CSV", "CSV exportieren"},
                {"de_DE", "PbxVoicemailModel", "Date unavailable", "Datum unbekannt"},
                {"de_DE", "country", "Germany", "Deutschland"},
                // Texts the cores compose, through the helper that falls back to English.
                {"de_DE", "CallModel", "call_error_user_busy_toast", "Der Teilnehmer ist besetzt"},
                {"de_DE", "AccountCore", "drawer_menu_account_connection_status_connected", "Verbunden"},
                {"de_DE", "CallList", "Conference call", "Telefonkonferenz"},
                {"fr_FR", "CallCore", "call_stats_jitter_buffer_label", "Tampon de gigue\u00A0: %1 ms"},
                {"fr_FR", "ToolModel", "conference_invitation", "Invitation à une réunion"},
                {"fr_FR", "LoginPage", "assistant_login_remote_provisioning", "Configuration à distance"},
                {"fr_FR", "CallPanelControls", "Hold", "Attente"},
                {"fr_FR", "CallsWindow", "Answer", "Répondre"},
                {"fr_FR", "SettingsPage", "settings_title", "Paramètres"},
                {"fr_FR", "HelpPage", "help_title", "Aide"},
                {"fr_FR", "RecordPage", "Generate AI insights", "Générer une analyse IA"},
                {"fr_FR", "country", "Germany", "Allemagne"},
                // English stays English, and an id only the English file has falls back to it.
                {"en_US", "CallsWindow", "Answer", "Answer"},
                {"en_US", "MagicSearchList", "device_id", "Phone"},
        };
        for (const auto &[locale, context, id, expected] : rows)
            QTest::addRow("%s %s/%s", locale, context, id) << locale << context << id << QString::fromUtf8(expected);
    }
    void pageFamiliesOnGermanAndFrenchDesktops() {
        QFETCH(QString, systemLocale);
        QFETCH(QString, context);
        QFETCH(QString, id);
        QFETCH(QString, expected);
        auto english = std::make_unique<DefaultTranslatorCore>();
        auto system = std::make_unique<DefaultTranslatorCore>();
        QLocale locale;
        DefaultTranslatorCore::installTranslators(english.get(), system.get(), locale, {}, systemLocale);
        QCOMPARE(QCoreApplication::translate(context.toUtf8().constData(), id.toUtf8().constData()), expected);
    }
};

static int runCataloguesTest(int argc, char **argv) {
    QGuiApplication app(argc, argv);
    TestCatalogues test;
    return QTest::qExec(&test, argc, argv);
}
BREVANE_TEST_ENTRY(runCataloguesTest)

#include "tst_catalogues.moc"
