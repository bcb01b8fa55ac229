/*
 * Reads a JSON catalogue once, at construction, into two maps: entries by category for count and
 * path, and the same entries by keyword for search. Image paths are put together at each call from
 * the current iconsPath and iconsType, so both may be set after loading. A category missing from
 * the catalogue counts as empty.
 */
#include "chat/EmojiModel.hpp"

#include <QFile>
#include <QJsonDocument>

EmojiModel::EmojiModel(QObject *parent) : EmojiModel(QStringLiteral(":/data/emoji/emoji.json"), parent) {}

EmojiModel::EmojiModel(const QString &catalogue, QObject *parent) : QObject(parent) { load(catalogue); }

void EmojiModel::load(const QString &catalogue) {
    QFile file(catalogue);
    QByteArray bytes;
    // A file that cannot be opened or parsed leaves both maps empty.
    if (file.open(QIODevice::ReadOnly)) bytes = file.readAll();
    const QJsonObject root = QJsonDocument::fromJson(bytes).object();
    for (auto it = root.constBegin(); it != root.constEnd(); ++it) {
        const QJsonArray entries = it.value().toArray();
        mCategoryTable.insert(it.key(), entries);
        for (const QJsonValue &value : entries) {
            const QJsonObject entry = value.toObject();
            for (const QJsonValue &keyword : entry.value(QStringLiteral("keywords")).toArray())
                mKeywordIndex[keyword.toString()].append(entry);
        }
    }
}

QString EmojiModel::iconPath(const QJsonObject &entry, int skinTone) const {
    const QJsonArray types = entry.value(QStringLiteral("types")).toArray();
    if (entry.contains(QStringLiteral("types")) && skinTone != -1) {
        // With five types, tones 0 to 4 pick one; 5 or -2 gives an empty path.
        if (skinTone < 0 || skinTone >= types.size()) return QString();
        return mIconsPath + types.at(skinTone).toString() + mIconsType;
    }
    return mIconsPath + entry.value(QStringLiteral("code")).toString() + mIconsType;
}

int EmojiModel::count(const QString &category) { return int(mCategoryTable.value(category).size()); }

QString EmojiModel::path(const QString &category, int index, int skinTone) {
    const QJsonArray entries = mCategoryTable.value(category);
    if (index < 0 || index >= entries.size()) return QString();
    return iconPath(entries.at(index).toObject(), skinTone);
}

QStringList EmojiModel::search(const QString &text, int skinTone) {
    QStringList paths;
    bool matched = false;
    // The keys are sorted, so those sharing a prefix stand together: for "smi" the scan starts at
    // "smile", takes "smirk" and stops at "snow".
    for (auto it = mKeywordIndex.lowerBound(text); it != mKeywordIndex.constEnd(); ++it) {
        if (!it.key().startsWith(text)) {
            if (matched) break;
            continue;
        }
        matched = true;
        for (const QJsonObject &entry : it.value()) {
            const QString candidate = iconPath(entry, skinTone);
            // An emoji found under several keywords is listed once.
            if (!candidate.isEmpty() && !paths.contains(candidate)) paths.append(candidate);
        }
    }
    return paths;
}
