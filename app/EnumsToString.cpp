/*
 * Gives QML the display texts of call directions and statuses by forwarding to
 * TalvioEnums::toString.
 */
#include "app/EnumsToString.hpp"

EnumsToString::EnumsToString(QObject *parent) : QObject(parent) {}

QString EnumsToString::dirToString(const TalvioEnums::CallDir &data) { return TalvioEnums::toString(data); }

QString EnumsToString::statusToString(const TalvioEnums::CallStatus &data) { return TalvioEnums::toString(data); }
