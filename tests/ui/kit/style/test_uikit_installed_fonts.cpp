// On a machine where the Inter faces the application carries are installed unchanged (the files the
// build took them from), the built-in copies are not registered a second time: the font database
// would read every glyph of each copy at start. The kit's weights still draw Inter.

#include "ui/kit/style/FontConstants.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QtTest>

class TestInstalledFonts : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void installedFacesAreNotRegisteredAgain()
    {
        if (!QFontDatabase::families().contains(QStringLiteral("Inter")))
            QSKIP("the Inter faces are not installed on this machine");
        QCOMPARE(FontConstants::registerBundledFaces(), 4);
        // Application fonts get the ids 0, 1, ... in the order they are added: none was added.
        for (int id = 0; id < 4; ++id)
            QVERIFY2(QFontDatabase::applicationFontFamilies(id).isEmpty(), qPrintable(QString::number(id)));
    }

    void weightsDrawInter_data()
    {
        QTest::addColumn<QString>("face");
        QTest::addColumn<int>("weight");
        QTest::newRow("light") << QStringLiteral("Inter-Light") << int(QFont::Light);
        QTest::newRow("regular") << QStringLiteral("Inter-Regular") << int(QFont::Normal);
        QTest::newRow("medium") << QStringLiteral("Inter-Medium") << int(QFont::Medium);
        QTest::newRow("semibold") << QStringLiteral("Inter-SemiBold") << int(QFont::DemiBold);
    }
    void weightsDrawInter()
    {
        QFETCH(QString, face);
        QFETCH(int, weight);
        const QFontInfo info(FontConstants::named(face, 16));
        QCOMPARE(info.family(), QStringLiteral("Inter"));
        QCOMPARE(info.weight(), weight);
    }
};

QTEST_MAIN(TestInstalledFonts)
#include "test_uikit_installed_fonts.moc"
