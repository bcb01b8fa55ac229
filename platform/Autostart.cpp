/*
 * Writes, removes and checks the desktop entry that starts a program at login. The path is worked
 * out on each call from the environment and the entry's name, so whether autostart is on is read
 * from the file itself, not remembered. An Exec value passes two layers, argument quoting and then
 * key-file escaping, and removal rebuilds the same value to recognise the entry.
 */
#include "platform/Autostart.hpp"

#include "bridge/compat/QtCompat.hpp"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace platform {

Autostart::Autostart(const QString &name, const QString &displayName, const QString &icon)
    : mName(name), mDisplayName(displayName.isEmpty() ? name : displayName), mIcon(icon) {}

QString Autostart::configHome() {
    const QString xdg = qEnvironmentVariable("XDG_CONFIG_HOME");
    // Relative paths are invalid per the base-directory rules and are ignored.
    if (!xdg.isEmpty() && QDir::isAbsolutePath(xdg)) return QDir::cleanPath(xdg);
    return QDir::homePath() + QStringLiteral("/.config");
}

QString Autostart::entryPath() const {
    return configHome() + QStringLiteral("/autostart/") + mName + QStringLiteral(".desktop");
}

// The first pass settles whether quotes are needed, the second builds the text. An empty argument
// becomes "" so that it still counts as one.
QString Autostart::quoteExecArgument(const QString &argument) {
    static const QString reserved = QStringLiteral(" \t\n\"'\\><~|&;$*?#()`");
    bool needsQuotes = argument.isEmpty();
    for (const QChar c : argument)
        if (reserved.contains(c)) needsQuotes = true;
    QString out;
    for (const QChar c : argument) {
        // A percent sign begins a field code in Exec, so it is doubled with or without quotes: 50%
        // gives 50%%.
        if (c == QLatin1Char('%')) {
            out += QStringLiteral("%%");
            continue;
        }
        if (needsQuotes &&
            (c == QLatin1Char('"') || c == QLatin1Char('`') || c == QLatin1Char('$') || c == QLatin1Char('\\')))
            out += QLatin1Char('\\');
        out += c;
    }
    return needsQuotes ? QLatin1Char('"') + out + QLatin1Char('"') : out;
}

QString Autostart::execCommandLine(const QString &program, const QStringList &arguments) {
    QStringList parts{quoteExecArgument(program)};
    for (const QString &argument : arguments)
        parts << quoteExecArgument(argument);
    return parts.join(QLatin1Char(' '));
}

QString Autostart::escapeKeyFileValue(const QString &value) {
    QString out;
    // Only a blank at the very start becomes \s, since readers drop blanks after the equals sign.
    for (int i = 0; i < value.size(); ++i) {
        const QChar c = value.at(i);
        if (c == QLatin1Char('\\'))
            out += QStringLiteral("\\\\");
        else if (c == QLatin1Char('\n'))
            out += QStringLiteral("\\n");
        else if (c == QLatin1Char('\t'))
            out += QStringLiteral("\\t");
        else if (c == QLatin1Char('\r'))
            out += QStringLiteral("\\r");
        else if (c == QLatin1Char(' ') && i == 0)
            out += QStringLiteral("\\s");
        else
            out += c;
    }
    return out;
}

QByteArray Autostart::entryContents(const QString &program, const QStringList &arguments) const {
    QString text;
    text += QStringLiteral("[Desktop Entry]\n");
    text += QStringLiteral("Type=Application\n");
    text += QStringLiteral("Version=1.0\n");
    text += QStringLiteral("Name=") + escapeKeyFileValue(mDisplayName) + QLatin1Char('\n');
    if (!mIcon.isEmpty()) text += QStringLiteral("Icon=") + escapeKeyFileValue(mIcon) + QLatin1Char('\n');
    // TryExec is a path and not a command line, so it is escaped but never quoted.
    text += QStringLiteral("TryExec=") + escapeKeyFileValue(program) + QLatin1Char('\n');
    // Quoting comes first, because its backslashes must be escaped again for the key file: a$b
    // becomes "a\$b" and is stored as "a\\$b".
    text += QStringLiteral("Exec=") + escapeKeyFileValue(execCommandLine(program, arguments)) + QLatin1Char('\n');
    text += QStringLiteral("Terminal=false\n");
    text += QStringLiteral("X-GNOME-Autostart-enabled=true\n");
    return text.toUtf8();
}

bool Autostart::setEnabled(bool enabled, const QString &program, const QStringList &arguments) {
    const QString path = entryPath();
    if (!enabled) return !QFileInfo::exists(path) || QFile::remove(path);

    if (!QDir().mkpath(QFileInfo(path).absolutePath())) return false;
    // QSaveFile replaces the entry only on commit, and the chain below stops at the first failure,
    // so a failed write leaves the old entry in place.
    QSaveFile file(path);
    const QByteArray contents = entryContents(program, arguments);
    return file.open(QIODevice::WriteOnly) && file.write(contents) == contents.size() && commitSaveFile(file);
}

bool Autostart::removeIfStarts(const QString &program, const QStringList &arguments) {
    const QString path = entryPath();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return true;
    // Must match the line entryContents writes, so the two change together. Other arguments make
    // another line, and that entry stays.
    const QByteArray exec = "Exec=" + escapeKeyFileValue(execCommandLine(program, arguments)).toUtf8();
    bool starts = false;
    while (!file.atEnd())
        if (file.readLine().trimmed() == exec) starts = true;
    file.close();
    return !starts || QFile::remove(path);
}

bool Autostart::isInBuildFolder(const QString &program) {
    // For /src/build/bin/app this looks in /src/build/bin, then in /src/build, and no higher.
    QDir dir = QFileInfo(program).absoluteDir();
    for (int level = 0; level < 2; ++level) {
        if (dir.exists(QStringLiteral("CMakeCache.txt"))) return true;
        if (!dir.cdUp()) break;
    }
    return false;
}

bool Autostart::isEnabled() const {
    QFile file(entryPath());
    if (!file.open(QIODevice::ReadOnly)) return false;
    // An entry without an Exec line counts as off; a hiding line ends the search even after Exec
    // was seen.
    bool hasExec = false;
    while (!file.atEnd()) {
        const QByteArray line = file.readLine().trimmed();
        if (line.startsWith("Exec=")) hasExec = true;
        if (line == "Hidden=true" || line == "X-GNOME-Autostart-enabled=false") return false;
    }
    return hasExec;
}

} // namespace platform
