// ZRTP decoy tokens, random index, file checksum and the downloadable codec entry.
#include "utils/Utils.hpp"

#include <QCryptographicHash>
#include <QDebug>
#include <QFile>
#include <QRandomGenerator>
#include <QSet>
#include <cstdlib>

namespace {
const char *const TokenAlphabetId = QT_TRANSLATE_NOOP("Utils", "call_zrtp_token_verification_possible_characters");
const char *const DefaultTokenAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
} // namespace

QStringList Utils::generateSecurityLettersArray(int arraySize, int correctIndex, const QString &correctCode) {
    QString alphabet = tr(TokenAlphabetId);
    // Without a catalogue the lookup gives the identifier back, which is no alphabet.
    if (alphabet.isEmpty() || alphabet == QLatin1String(TokenAlphabetId))
        alphabet = QString::fromLatin1(DefaultTokenAlphabet);
    const qsizetype length = alphabet.size();
    // Distinct two-character tokens that can serve as decoys; once they are all used no further decoy can be
    // drawn, and the list ends there instead of drawing forever.
    qsizetype decoysLeft = length * length;
    if (correctCode.size() == 2 && alphabet.contains(correctCode[0]) && alphabet.contains(correctCode[1])) --decoysLeft;

    QStringList tokens;
    QSet<QString> used;
    for (int i = 0; i < arraySize; ++i) {
        if (i == correctIndex) {
            tokens.append(correctCode);
            continue;
        }
        if (decoysLeft <= 0) {
            qWarning().noquote() << QStringLiteral("[Utils] Only %1 distinct tokens can be drawn, %2 asked.")
                                            .arg(tokens.size())
                                            .arg(arraySize);
            break;
        }
        QString token;
        do {
            token = QString(alphabet[std::rand() % length]) + alphabet[std::rand() % length];
        } while (used.contains(token) || token == correctCode || tokens.contains(token));
        used.insert(token);
        --decoysLeft;
        tokens.append(token);
    }
    return tokens;
}

int Utils::getRandomIndex(int size) {
    return int((quint64(QRandomGenerator::global()->generate()) * quint64(quint32(size))) >> 32);
}

QString Utils::getFileChecksum(const QString &filePath) {
    QFile file(filePath);
    if (!file.open(QIODevice::ReadOnly)) return QString();
    QCryptographicHash hash(QCryptographicHash::Sha256);
    if (!hash.addData(&file)) return QString();
    return QString::fromLatin1(hash.result().toHex());
}
