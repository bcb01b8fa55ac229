#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QObject>
#include <QString>
#include <QStringList>

// The emoji catalogue of the emoji picker (":/data/emoji/emoji.json"): how many emojis a category holds, the image
// path of one of them (in a skin tone), and the image paths of those with a keyword starting with a text.
class EmojiModel : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString iconsPath READ getIconsPath WRITE setIconsPath)
    Q_PROPERTY(QString iconsType READ getIconsType WRITE setIconsType)

public:
    explicit EmojiModel(QObject *parent = nullptr);
    // A catalogue read from another resource or file (tests).
    explicit EmojiModel(const QString &catalogue, QObject *parent = nullptr);

    QString getIconsPath() const { return mIconsPath; }
    void setIconsPath(const QString &path) { mIconsPath = path; }
    QString getIconsType() const { return mIconsType; }
    void setIconsType(const QString &type) { mIconsType = type; }

public Q_SLOTS:
    int count(const QString &category);
    // The icon path of one entry; empty for an index outside the category or a tone outside the entry's forms.
    QString path(const QString &category, int index, int skinTone = -1);
    QStringList search(const QString &text, int skinTone = -1);

private:
    void load(const QString &catalogue);
    QString iconPath(const QJsonObject &entry, int skinTone) const;

    QString mIconsPath;
    QString mIconsType;
    QMap<QString, QJsonArray> mCategoryTable;
    QMap<QString, QList<QJsonObject>> mKeywordIndex;
};
