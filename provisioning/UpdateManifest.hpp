#pragma once
// The update manifest that the update server offers, and its reader. Plain Qt Core: the update manager reads the
// manifest with it, and so does its fuzz target.
//
// {"schemaVersion": 1, "product": "Brevane PBX", "platform": "linux-x64", "version": "2.0.71",
//  "downloadUrl": "https://...", "sha256": "<64 hex>", "size": <bytes>, "signature": "<base64>", "releaseNotes": "..."}
// where "signature" is the publisher's detached signature of the package (see updatecommon/Verification.hpp).

#include <QByteArray>
#include <QString>

enum class ManifestParseResult { Invalid = 0, UpToDate = 1, UpdateAvailable = 2 };

struct UpdateManifest {
    QString version;
    QString downloadUrl;
    QString sha256;
    QString signature;
    QString releaseNotes;
    qint64 size = 0;
};

// The largest manifest that is read.
inline constexpr qint64 MaxUpdateManifestBytes = 1048576;

// Reads the manifest: Invalid for anything but a manifest of this product and platform with a version, an https
// download address without user information, a SHA-256, a size (1 byte to 1 GiB) and a signature in base64; UpToDate
// when its version is not newer than the running one; UpdateAvailable, with the manifest filled, otherwise.
ManifestParseResult parseUpdateManifest(const QByteArray &body, const QString &runningVersion,
                                        UpdateManifest &manifest);
