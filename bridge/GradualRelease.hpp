#pragma once

#include <QList>
#include <QObject>
#include <QSharedPointer>

// Lets go of references a slice at a time from the event loop of the calling thread, so that thousands of objects
// released together (the rows of a conversation scrolled far back, closed) hold neither that thread nor, through
// the models they release in turn, the SIP-core thread for long: what is posted meanwhile (the first page of the
// next conversation) runs between the slices. Without an event loop to run them (no application object), they are
// let go at once.
void releaseGradually(QList<QSharedPointer<QObject>> references);

// How many references a slice lets go of.
constexpr int GradualReleaseSlice = 50;
