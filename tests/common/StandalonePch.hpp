#pragma once

// Headers of the tests that are programs of their own, compiled once per test folder.

#include <QObject>
#include <QString>
#include <QTemporaryDir>
#include <QTest>
#include <QtTest>

#include "TestWaits.hpp"

#include <memory>
#include <string>
