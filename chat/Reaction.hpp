/*
 * Holds the reactions of a message as plain values and offers them to QML as a list narrowed by
 * text. Reaction is the value, EmojiList the row source, and EmojiProxy the side QML reads and
 * writes, through its reactions and filter properties. The proxy holds its list by shared pointer,
 * and filterAcceptsRow decides row by row what stays visible.
 */
#pragma once

#include "bridge/AbstractObject.hpp"
#include "bridge/proxy/AbstractListProxy.hpp"
#include "bridge/proxy/LimitProxy.hpp"

#include <QList>
#include <QMetaType>
#include <QSharedPointer>
#include <QString>

// One reaction to a message: its text and the address of who sent it.
class Reaction {
    Q_GADGET
    Q_PROPERTY(QString body READ getBody WRITE setBody)
    Q_PROPERTY(QString address READ getAddress WRITE setAddress)

public:
    // QMetaType needs a default constructor to build an empty value, so this one has to stay
    // beside the other.
    Reaction() = default;
    Reaction(const QString &body, const QString &address) : mBody(body), mAddress(address) {}

    QString getBody() const { return mBody; }
    void setBody(const QString &body) { mBody = body; }
    QString getAddress() const { return mAddress; }
    void setAddress(const QString &address) { mAddress = address; }

    // Both fields count, compared exactly: the same body from two addresses makes two different
    // reactions.
    bool operator==(const Reaction &other) const { return mBody == other.mBody && mAddress == other.mAddress; }
    bool operator!=(const Reaction &other) const { return !(*this == other); }

private:
    QString mBody;
    QString mAddress;
};
Q_DECLARE_METATYPE(Reaction)

// The reactions of a message, one row per reaction.
class EmojiList : public AbstractListProxy<Reaction>, public AbstractObject {
    Q_OBJECT
public:
    static QSharedPointer<EmojiList> create();
    explicit EmojiList(QObject *parent = nullptr);
    ~EmojiList() override;

    // Returned by value, so a caller that edits the result leaves the rows of this list as they
    // are.
    QList<Reaction> getList() const { return mList; }

    DECLARE_ABSTRACT_OBJECT
};

// The reactions whose body contains the filter (all of them with an empty filter); QML creates it.
class EmojiProxy : public LimitProxy, public AbstractObject {
    Q_OBJECT
    Q_PROPERTY(QList<Reaction> reactions READ getReactions WRITE setReactions NOTIFY reactionsChanged)
    Q_PROPERTY(QString filter READ getFilter WRITE setFilter NOTIFY filterChanged)

public:
    explicit EmojiProxy(QObject *parent = nullptr);
    ~EmojiProxy() override;

    bool filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const override;

    QList<Reaction> getReactions() const;
    void setReactions(const QList<Reaction> &reactions);
    QString getFilter() const { return mFilter; }
    void setFilter(const QString &filter);

Q_SIGNALS:
    void reactionsChanged();
    void filterChanged();

private:
    QString mFilter;
    QSharedPointer<EmojiList> mList;

    DECLARE_ABSTRACT_OBJECT
};
