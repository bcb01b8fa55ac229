#pragma once

#include <QString>

// Logging mix-in carried by every core, model, list and helper class as its last base.
// A class writes its lines with its template: qDebug().noquote() << log().arg("text")
// gives "[ClassName]: text".
class AbstractObject {
public:
    // The class's own name, a fixed literal ("App", "CoreModel", ...).
    virtual QString getClassName() const = 0;
    // "[ClassName]: %1": the placeholder is left for the caller's QString::arg.
    virtual QString log() const;

protected:
    // Objects are never destroyed through an AbstractObject pointer.
    ~AbstractObject() = default;
};

// Declares getClassName in the class body (place it among the class's members).
#define DECLARE_ABSTRACT_OBJECT                                                                                        \
public:                                                                                                                \
    QString getClassName() const override;                                                                             \
                                                                                                                       \
private:

// Defines getClassName in the class's source file, returning the class name as written.
#define DEFINE_ABSTRACT_OBJECT(CLASS)                                                                                  \
    QString CLASS::getClassName() const { return QStringLiteral(#CLASS); }

// The class's template filled with the calling function's signature, as the thread checks expect.
#define sFunctionName log().arg(QString::fromUtf8(Q_FUNC_INFO))
