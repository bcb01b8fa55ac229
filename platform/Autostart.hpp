#ifndef PLATFORM_AUTOSTART_H_
#define PLATFORM_AUTOSTART_H_

#include <QString>
#include <QStringList>

namespace platform {

// Start with the user's session. The Windows build keeps a per-user Run value; here the same command line goes
// into an XDG autostart entry: $XDG_CONFIG_HOME/autostart/<name>.desktop (XDG_CONFIG_HOME defaults to ~/.config).
class Autostart {
public:
    // name: the entry's file name; displayName and icon: the name and icon the session's settings show for it (the
    // program's desktop entry's), the file name and no icon when empty.
    explicit Autostart(const QString &name = QStringLiteral("BrevanePBX"), const QString &displayName = QString(),
                       const QString &icon = QString());

    // Writes the entry (enabled) or removes it (not enabled; no error when it is absent). The entry starts
    // `program` with `arguments`. Returns false when the file could not be written or removed.
    bool setEnabled(bool enabled, const QString &program,
                    const QStringList &arguments = QStringList{QStringLiteral("--minimized")});
    // Whether an entry is there and not hidden.
    bool isEnabled() const;
    // Removes the entry when it starts `program` with `arguments` (an entry of another program stays). Returns false
    // when it could not be removed.
    bool removeIfStarts(const QString &program,
                        const QStringList &arguments = QStringList{QStringLiteral("--minimized")});
    // Whether the program file lies in a CMake build folder (a CMakeCache.txt in its folder or the one above): such
    // a program moves or goes with the next build, and the session must not start it.
    static bool isInBuildFolder(const QString &program);

    QString entryPath() const;
    // The user's configuration directory: $XDG_CONFIG_HOME when it is an absolute path, else ~/.config.
    static QString configHome();

    // Quotes one argument for the Exec key (Desktop Entry rules: reserved characters force double quotes; inside
    // them `"`, `` ` ``, `$` and `\` get a backslash; `%` is doubled).
    static QString quoteExecArgument(const QString &argument);
    // The Exec value as the command line, before the key-file string escaping.
    static QString execCommandLine(const QString &program, const QStringList &arguments);
    // Escapes a string value of a key file (`\` `\n` `\t` `\r`, a leading blank).
    static QString escapeKeyFileValue(const QString &value);
    // The whole entry file. TryExec names the program: a session skips an entry whose program is gone (the package
    // removed) instead of failing to start it at each login.
    QByteArray entryContents(const QString &program, const QStringList &arguments) const;

private:
    QString mName;
    QString mDisplayName;
    QString mIcon;
};

} // namespace platform

#endif
