#pragma once

#include <QAbstractListModel>
#include <QTimer>

class PbxRecordingModel : public QAbstractListModel {
    Q_OBJECT
    Q_PROPERTY(bool available READ isAvailable NOTIFY availableChanged)
    Q_PROPERTY(bool loading READ isLoading NOTIFY loadingChanged)
    Q_PROPERTY(QString errorMessage READ getErrorMessage NOTIFY errorMessageChanged)

public:
    explicit PbxRecordingModel(QObject *parent = nullptr);
    ~PbxRecordingModel() override;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QHash<int, QByteArray> roleNames() const override;

    bool isAvailable() const;
    bool isLoading() const;
    QString getErrorMessage() const;

    Q_INVOKABLE void refresh();

    void onCoreStartedChanged(bool started);
    void reloadConfiguration();
    QTimer autoAiTimer;
    QTimer refreshTimer;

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
