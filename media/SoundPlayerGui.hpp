#pragma once

#include "bridge/AbstractObject.hpp"
#include "media/SoundPlayerCore.hpp"

#include <QObject>
#include <QSharedPointer>

// QML handle of a sound file player: it makes its own player core and relays the core's announcements.
class SoundPlayerGui : public QObject, public AbstractObject {
    Q_OBJECT
    Q_PROPERTY(SoundPlayerCore *core READ getCore CONSTANT)
    Q_PROPERTY(QString source READ getSource WRITE setSource NOTIFY sourceChanged)

public:
    explicit SoundPlayerGui(QObject *parent = nullptr);
    ~SoundPlayerGui() override;

    SoundPlayerCore *getCore() const { return mCore.get(); }
    QString getSource() const;
    void setSource(const QString &source);

    QSharedPointer<SoundPlayerCore> mCore;

Q_SIGNALS:
    void sourceChanged();
    void stopped();
    void positionChanged();
    void errorChanged(QString error);
    void eofReached();

    DECLARE_ABSTRACT_OBJECT
};
