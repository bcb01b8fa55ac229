#pragma once

#include <QLoggingCategory>

class QQmlEngine;
class QQuickWindow;

// The QML documents that the engine loads (each compiled from source, since the program runs without the disk
// cache), in the order asked, and the main window's first frame, logged under the category
// "brevane.qml.documents": off unless the logging rules switch it on (QT_LOGGING_RULES="brevane.qml.documents=true",
// on the console with --verbose). scripts/bench-start lists from them the documents compiled before the first frame.
Q_DECLARE_LOGGING_CATEGORY(lcQmlDocuments)

// Follows the engine's documents when the category is on.
void traceQmlDocuments(QQmlEngine *engine);
// Logs the window's first frame when the category is on.
void traceFirstFrame(QQuickWindow *window);
