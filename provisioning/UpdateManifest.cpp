#include "provisioning/UpdateManifest.hpp"

#include "updatecommon/Installation.hpp"
#include "updatecommon/Verification.hpp"

#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QUrl>
#include <QVersionNumber>
#include <cmath>

namespace {
constexpr double MaxInstallerBytes = 1073741824.0;
constexpr int MaxSignatureBytes = 1024;

const QRegularExpression &versionPattern() {
    static const QRegularExpression pattern(QStringLiteral("^[0-9]{1,6}(?:\\.[0-9]{1,6}){2,3}$"));
    return pattern;
}

const QRegularExpression &digestPattern() {
    static const QRegularExpression pattern(QStringLiteral("^[0-9a-f]{64}$"));
    return pattern;
}

QString jsonString(const QJsonObject &object, const QString &key) {
    const QJsonValue value = object.value(key);
    return value.isString() ? value.toString() : QString();
}

} // namespace

ManifestParseResult parseUpdateManifest(const QByteArray &body, const QString &runningVersion,
                                        UpdateManifest &manifest) {
    if (body.size() > MaxUpdateManifestBytes) return ManifestParseResult::Invalid;
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(body, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject()) return ManifestParseResult::Invalid;
    const QJsonObject object = document.object();
    if (object.value(QStringLiteral("schemaVersion")).toInt(0) != 1) return ManifestParseResult::Invalid;
    if (jsonString(object, QStringLiteral("product")) != QLatin1String("Brevane PBX"))
        return ManifestParseResult::Invalid;
    if (jsonString(object, QStringLiteral("platform")) != QLatin1String(update::Platform))
        return ManifestParseResult::Invalid;

    const QString version = jsonString(object, QStringLiteral("version")).trimmed();
    const QString download = jsonString(object, QStringLiteral("downloadUrl")).trimmed();
    const QString sha256 = jsonString(object, QStringLiteral("sha256")).trimmed().toLower();
    const QString signature = jsonString(object, QStringLiteral("signature")).trimmed();
    const QString notes = jsonString(object, QStringLiteral("releaseNotes"));
    const QJsonValue sizeValue = object.value(QStringLiteral("size"));
    const double size = sizeValue.isDouble() ? sizeValue.toDouble() : -1.0;

    if (!versionPattern().match(version).hasMatch()) return ManifestParseResult::Invalid;
    if (!versionPattern().match(runningVersion).hasMatch()) return ManifestParseResult::Invalid;
    if (!digestPattern().match(sha256).hasMatch()) return ManifestParseResult::Invalid;
    const QUrl url(download, QUrl::TolerantMode);
    if (!url.isValid() || url.scheme() != QLatin1String("https") || url.host(QUrl::FullyDecoded).isEmpty() ||
        !url.userInfo().isEmpty())
        return ManifestParseResult::Invalid;
    if (!std::isfinite(size) || size <= 0 || size > MaxInstallerBytes || std::floor(size) != size)
        return ManifestParseResult::Invalid;
    const auto signatureBytes = update::decodeBase64(signature.toStdString());
    if (!signatureBytes || signatureBytes->size() > MaxSignatureBytes) return ManifestParseResult::Invalid;

    // Versions are compared with trailing zero numbers dropped: 2.0.70.0 is 2.0.70, not a newer version to offer
    // again and again.
    const int order = QVersionNumber::compare(QVersionNumber::fromString(version).normalized(),
                                              QVersionNumber::fromString(runningVersion).normalized());
    if (order <= 0) return ManifestParseResult::UpToDate;
    manifest.version = version;
    manifest.downloadUrl = download;
    manifest.sha256 = sha256;
    manifest.signature = signature;
    manifest.releaseNotes = notes;
    manifest.size = static_cast<qint64>(size);
    return ManifestParseResult::UpdateAvailable;
}
