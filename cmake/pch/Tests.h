// Precompiled for every test program: the widget set, GoogleTest and Qt Test.
#pragma once
#include "cmake/pch/Ui.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include "tests/support/QtPrinters.h"
