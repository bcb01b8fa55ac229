#pragma once

#include <QObject>
#include <QString>

#include "bridge/TalvioEnums.hpp"

// QML singleton "EnumsToStringCpp": display texts of the call enums.
class EnumsToString : public QObject {
    Q_OBJECT

public:
    explicit EnumsToString(QObject *parent = nullptr);

    // "Outgoing" / "Incoming" (translated, context "QObject"); empty for any other value.
    Q_INVOKABLE QString dirToString(const TalvioEnums::CallDir &data);
    // "Success", "Aborted", ... (untranslated); empty for any other value.
    Q_INVOKABLE QString statusToString(const TalvioEnums::CallStatus &data);
};
