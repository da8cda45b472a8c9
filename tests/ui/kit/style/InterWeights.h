#pragma once

// The four Inter faces the kit uses, each drawn as Inter at its weight: rows and check shared by
// the tests with and without an installed Inter.
#include "ui/kit/style/FontConstants.h"

#include <QFontInfo>
#include <QtTest>

namespace interweights {

inline void addRows()
{
    QTest::addColumn<QString>("face");
    QTest::addColumn<int>("weight");
    QTest::newRow("light") << QStringLiteral("Inter-Light") << int(QFont::Light);
    QTest::newRow("regular") << QStringLiteral("Inter-Regular") << int(QFont::Normal);
    QTest::newRow("medium") << QStringLiteral("Inter-Medium") << int(QFont::Medium);
    QTest::newRow("semibold") << QStringLiteral("Inter-SemiBold") << int(QFont::DemiBold);
}

inline void check()
{
    QFETCH(QString, face);
    QFETCH(int, weight);
    const QFontInfo info(FontConstants::named(face, 16));
    QCOMPARE(info.family(), QStringLiteral("Inter"));
    QCOMPARE(info.weight(), weight);
}

} // namespace interweights
