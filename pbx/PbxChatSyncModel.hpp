#pragma once

#include <QObject>
#include <QTimer>

class PbxChatSyncModel : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool available READ isAvailable NOTIFY availableChanged)
    Q_PROPERTY(bool loading READ isLoading NOTIFY loadingChanged)
    Q_PROPERTY(QString errorMessage READ getErrorMessage NOTIFY errorMessageChanged)

public:
    explicit PbxChatSyncModel(QObject *parent = nullptr);
    ~PbxChatSyncModel() override;

    bool isAvailable() const;
    bool isLoading() const;
    QString getErrorMessage() const;

    Q_INVOKABLE void refresh();

    void onCoreStartedChanged(bool started);
    void onDefaultAccountChanged();
    QTimer mTimer;

signals:
    void availableChanged();
    void loadingChanged();
    void errorMessageChanged();

private:
    void reset();

    bool mCoreStarted = false;
    quint64 mGeneration = 0;
    bool mAvailable = false;
    bool mLoading = false;
    QString mErrorMessage;
};
