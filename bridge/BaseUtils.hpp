#pragma once

#include "bridge/DeleteLater.hpp"

#include <QByteArray>
#include <QString>
#include <memory>
#include <string>
#include <utility>

class QQuickWindow;

// The helpers that the lowest folders need as much as the pages do: information popups, text exchanged with the SIP
// core, the product texts the program announces itself with, and the shared pointer of Qt objects. Utils inherits them,
// so that the rest of the program calls them as Utils::...; the SIP-core classes call them here.
class BaseUtils {
public:
    // Any thread: called off the GUI thread, the popup is handed over to it, where the windows are read. In the given
    // window when it shows popups, else in the main window; a warning when there is none. A rich description is the
    // caller's own markup (its links open on a click): whatever it holds of outside texts must be escaped already.
    static void showInformationPopup(const QString &title, const QString &description, bool isSuccess = true,
                                     QQuickWindow *window = nullptr, bool richDescription = false);

    // Operating system and product texts (any thread).
    static QString getOsProduct();
    static QString getAppProductToken();

    // Text exchanged with the SIP core is UTF-8 (any thread).
    static std::string toCoreString(const QString &str);
    static QString fromCoreString(const std::string &str);
    // The key that orders a name as the user's language orders names, the order of the contacts' search
    // (talvio::MagicSearch::collationKey, of the process's LC_COLLATE): two keys compared byte by byte give the order
    // of their names. Any thread; a list makes the key of each row once, where it makes the row, not at each compare.
    static QByteArray collationKey(const QString &name);

    // An address as the log shows it (any thread): without its user information (a user name and password typed into
    // it), query and fragment (a token), as the SIP core's log shows the addresses it reaches.
    static QString addressForLog(const QString &address);

    // A shared pointer whose last release hands the object to its thread's event loop.
    template <class T, class... Args> static std::shared_ptr<T> makeQObject_ptr(Args &&...args) {
        T *obj = new T(std::forward<Args>(args)...);
        try {
            return std::shared_ptr<T>(obj, [](T *o) { deleteLaterWhileRunning(o); });
        } catch (...) {
            obj->deleteLater();
            throw;
        }
    }
};
